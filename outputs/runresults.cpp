/*
 * Steps through a completed run one case at a time, with the position kept in a ResRun that the
 * caller owns. Opening comes first; each successful readNextCase then replaces the current case,
 * from which computeCaseDetail derives the joint tables without changing the run, and closing ends
 * the sequence.
 */
#include "outputs/runresults.h"

#include "frame/errors.h"

namespace karvo {

void openRunResults(ResRun& run, const std::filesystem::path& workdir) {
    readRunHeader(run.header, true, (workdir / kRunHeaderFileName).string());
    readGeometryFile(run.geometry, (workdir / kGeometryFileName).string());
    openBinaryFile(run.loadCaseFile, (workdir / kLoadCaseFileName).string());
    openBinaryFile(run.resultsFile, (workdir / kResultsFileName).string());
    openBinaryFile(run.effortsFile, (workdir / kEffortsFileName).string());
    run.caseNumber = 0;
}

bool readNextCase(ResRun& run) {
    if (run.caseNumber >= run.header.loadCaseCount) return false;
    // One block is taken from each of the three files, so they advance in step and the loads,
    // results and efforts belong to the same case.
    readLoadCaseBlock(run.loadCaseFile, run.loads);
    readCaseResults(run.resultsFile, run.results);
    readEffortsBlock(run.effortsFile, run.efforts);
    run.caseNumber += 1;
    return true;
}

void closeRunResults(ResRun& run) {
    closeBinaryFile(run.loadCaseFile);
    closeBinaryFile(run.resultsFile);
    closeBinaryFile(run.effortsFile);
}

void computeCaseDetail(const ResRun& run, CaseDetail& detail) {
    detail.symmetric = usesSymmetricReport(run);
    detail.sequence = detailedLineSequence(run.results, detail.symmetric);
    const GeometryFile& g = run.geometry;
    // Entries of detail.tables past sequence.count are not touched here, so readers must stop at
    // that count.
    for (int i = 0; i < detail.sequence.count; ++i) {
        const DetailedLine& l = detail.sequence.lines[static_cast<std::size_t>(i)];
        LineTable& table = detail.tables[static_cast<std::size_t>(i)];
        computeLineTable(g, run.loads, detail.symmetric, g.jointCount[kRight], g.jointCount[kLeft], l.rho, l.H,
                         l.V, l.weakJointParameter, table);
        if (table.stopped) throw table.error;
    }
}

std::string lineName(const DetailedLine& line) {
    if (line.criterion == LineCriterion::optimal) return "optimal";
    std::string name = line.name1;
    // A name2 made of blanks counts as no second name, so ZMAX stands without a star.
    if (std::string_view(line.name2).find_first_not_of(" ") != std::string_view::npos) name += std::string("*") + line.name2;
    return line.criterion == LineCriterion::compression ? "compression " + name : name;
}

}  // namespace karvo
