/*
 * Builds an ArchProblem in one pass over a data file or text, and combines its load cases in
 * memory. Both entry points open a reader under a guard and hand it to one shared routine, which
 * follows the order of the data: geometry, then case count and density, then the cases. The arch
 * is built before the first case because the combination takes it and the density from the same
 * ArchProblem. A failure on the way leaves the problem partly filled.
 */
#include "loads/archproblem.h"

#include <memory>

#include "geometry/geometrylisting.h"

namespace karvo {

namespace {

// Closes the data file however the reading ends.
struct DataReaderGuard {
    DataReader& reader;
    ~DataReaderGuard() { closeDataFile(reader); }
};

// Pages of the listing archgeo writes for the arch: the title page and the
// geometry sections laid out without a file, for the page number they reach.
std::int16_t geometryListingPages(const ArchData& arch, const RunHeader& header) {
    auto frame = std::make_unique<RunFrame>();
    setListingTitles(*frame, header);
    frame->linesPerPage = 58;
    frame->pageNumber = 0;
    writeTitlePage(*frame);
    writeGeometryListing(*frame, arch);
    return frame->pageNumber;
}

void readProblem(DataReader& reader, ArchProblem& problem) {
    problem.arch = ArchData{};
    problem.geometry = GeometryFile{};
    problem.header = RunHeader{};
    problem.masonryDensity = 0.0;
    problem.loadCases.clear();

    readGeometrySections(reader, problem.header, problem.arch);
    problem.geometryLines = reader.lineNumber;
    runGeometryPhase(problem.arch, problem.geometry);
    const std::int16_t pages = geometryListingPages(problem.arch, problem.header);

    std::int16_t count = 0;
    readLoadCaseCount(reader, count, problem.masonryDensity);
    auto block = std::make_unique<LoadCaseBlock>();
    auto efforts = std::make_unique<EffortsBlock>();
    for (int i = 0; i < count; ++i) {
        // The reference serves this turn only: the next emplace_back may move the elements.
        LoadCase& loadCase = problem.loadCases.emplace_back();
        readLoadCase(reader, loadCase);
        combineLoadCase(problem, loadCase, *block, efforts.get(), i + 1);
    }
    completeRunHeader(problem.arch, pages, count, problem.header);
}

}  // namespace

void readArchProblem(const std::string& dataFileName, ArchProblem& problem) {
    DataReader reader;
    // Declared before the opening, so that the close also runs when openDataFile throws.
    DataReaderGuard guard{reader};
    openDataFile(reader, dataFileName);
    readProblem(reader, problem);
}

void readArchProblemText(std::string_view text, const std::string& name, ArchProblem& problem) {
    DataReader reader;
    DataReaderGuard guard{reader};
    openDataText(reader, text, name);
    readProblem(reader, problem);
}

void combineLoadCase(const ArchProblem& problem, const LoadCase& loadCase, LoadCaseBlock& block,
                     EffortsBlock* efforts, int caseNumber) {
    // The case is matched by address, so an equal copy of a listed case keeps the number 0.
    if (caseNumber == 0) {
        for (std::size_t i = 0; i < problem.loadCases.size(); ++i) {
            if (&problem.loadCases[i] == &loadCase) caseNumber = static_cast<int>(i) + 1;
        }
    }
    auto subLoads = std::make_unique<std::array<SubVoussoirLoads, 2>>();
    computeLoadCase(problem.arch, problem.masonryDensity, loadCase, *subLoads, block);
    if (efforts != nullptr) {
        // Must follow computeLoadCase, which fills the subLoads and block read here.
        makeEffortsBlock(problem.arch, problem.masonryDensity, loadCase, *subLoads, block, *efforts);
    }
    checkLoadCaseFinite(block, efforts, caseNumber);
}

}  // namespace karvo
