/*
 * Does the work around the chain of programs for the main function of karvo: it checks the page
 * length, names and clears the working directory, and turns the files of a finished run into a
 * UTF-8 listing, data files and a printed table of cases. The functions keep no state between
 * calls; what they share is the working directory. Clearing comes before the chain, the others
 * after it, since they read the files the programs leave there. A failure to write the data files
 * becomes a message and a false result, so that the caller can go on to the summary.
 */
#include "programs/karvodriver.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <cstdio>
#include <memory>

#include "assessment/fmexactcapacity.h"
#include "frame/binarystream.h"
#include "frame/console.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "loads/loadcase.h"
#include "stability/analysis.h"

namespace fs = std::filesystem;

namespace karvo {

// Only two plain digits pass: "058", "+58" and " 58" are refused by length or by character. "58"
// gives 5 * 10 + 8 = 58 and is accepted, as are the limits 40 and 80; "39" is not.
bool validLinesPerPage(const std::string& text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
    int v = (text[0] - '0') * 10 + (text[1] - '0');
    return v >= 40 && v <= 80;
}

fs::path defaultWorkdir(const fs::path& dataFile) {
    fs::path stem = dataFile.stem();
    // Without an extension the stem is the file name itself, and the folder would take the path of
    // the data file. The suffix keeps them apart: bridge.dat gives bridge, but bridge gives
    // bridge.run.
    if (stem.empty() || stem == dataFile.filename()) stem += ".run";
    return dataFile.parent_path() / stem;
}

// Removes by name only, because the directory may be one the user chose and hold other files. A
// file that does not exist is no error, and failures to remove are ignored.
void removeOutputsOfEarlierRun(const fs::path& workdir) {
    static const char* const names[] = {"0.TMP", "1.TMP", "2.TMP", "3.TMP", "7.TMP", "8.TMP", "9.TMP",
                                        "KARVO.TMP", "listing.txt", "index.html", "report.pdf", "chromium.log"};
    std::error_code ec;
    for (const char* n : names) fs::remove(workdir / n, ec);
    removeResultsData(workdir);
    for (const auto& entry : fs::directory_iterator(workdir, ec)) {
        const std::string name = entry.path().filename().string();
        // The pictures are matched by pattern since the earlier run may have had more cases: after
        // 12 cases, a run of 3 would otherwise leave case-04.svg to case-12.svg beside its own.
        if (name.rfind("case-", 0) == 0 && entry.path().extension() == ".svg") fs::remove(entry.path(), ec);
    }
}

std::string listingToText(std::string_view listing) {
    std::string out;
    out.reserve(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
        // Only a CR directly before an LF is dropped; "a\r\nb\rc" becomes "a\nb\rc". A CR that
        // ends the text is kept, which is why writeListingCopy holds such a CR back between
        // blocks.
        if (listing[i] == '\r' && i + 1 < listing.size() && listing[i + 1] == '\n') continue;
        out.push_back(listing[i]);
    }
    return out;
}

void writeListingCopy(const fs::path& workdir) {
    // Block by block, so that a listing of thousands of pages is never held
    // whole.  A CR at the end of a block waits for the next one: it is
    // dropped only when an LF follows it.
    std::ifstream in(workdir / "0.TMP", std::ios::binary);
    std::ofstream out(workdir / "listing.txt", std::ios::binary);
    std::string block;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        block.append(buffer, 0, got);
        // A short read sets the stream's failure state, so the next read gets 0 bytes and ends the
        // loop. A file of exactly 65536 bytes leaves the stream good: a CR at its end is held back
        // and written after the loop.
        const bool last = !in;
        const bool heldBack = !last && block.back() == '\r';
        if (heldBack) block.pop_back();
        // Converting block by block is possible because code page 437 has one byte per character,
        // so no character is split between two blocks.
        out << cp437ToUtf8(listingToText(block));
        block.assign(heldBack ? "\r" : "");
    }
    out << cp437ToUtf8(listingToText(block));
}

}  // namespace karvo

namespace karvo {

bool writeDataFiles(std::ostream& out, const fs::path& workdir, const std::string& dataFile, int linesPerPage,
                    const ResultsExtras& extras) {
    try {
        writeResultsData(workdir, ResultsRunInfo{dataFile, linesPerPage}, extras);
        return true;
    } catch (const InputError& e) {
        out << "karvo: results.json and the CSV files were not written: " << e.message << "\n";
    } catch (const ErrorStop& e) {
        out << "karvo: results.json and the CSV files were not written: error " << e.number << "\n";
        for (const std::string& line : e.explanation) out << "  " << line << "\n";
    }
    return false;
}

namespace {

// FMexact of case c (from 1) for the summary, 18 wide.
std::string exactCell(const ResultsFile& results, const std::vector<CaseExact>& exact, int c) {
    std::string cell = "-";
    // Cases count from 1 and the vector from 0. A case without an entry, with an error or with a
    // failed solver keeps the "-".
    if (c <= static_cast<int>(exact.size())) {
        const CaseExact& e = exact[static_cast<std::size_t>(c - 1)];
        if (e.error == 0 && e.exact.status != ExactStatus::solverFailed) {
            cell = exactBesideFm(results.fm, e.exact.fm, 4);
        }
    }
    // A longer text is left whole rather than cut. With the blank the caller adds, 18 makes the 19
    // characters of the FMexact heading.
    return cell.size() >= 18 ? cell : cell + std::string(18 - cell.size(), ' ');
}

}  // namespace

void printCaseSummary(std::ostream& out, const fs::path& workdir, const std::vector<CaseExact>& exact) {
    RunHeader header;
    readRunHeader(header, true, (workdir / "3.TMP").string());
    BinaryReader loads;
    BinaryReader results;
    openBinaryFile(loads, (workdir / "8.TMP").string());
    openBinaryFile(results, (workdir / "1.TMP").string());
    auto block = std::make_unique<LoadCaseBlock>();
    auto caseResults = std::make_unique<ResultsFile>();
    double worstFM = 1e20;
    int worstCase = 0;
    std::string worstTitle;
    const bool withExact = !exact.empty();
    out << "Case  Title                                     FM           " << (withExact ? "FMexact            " : "")
        << "Verdict\n";
    // The records are read one after the other from both files, so each turn must read exactly one
    // of each, or titles and coefficients would belong to different cases.
    for (int c = 1; c <= header.loadCaseCount; ++c) {
        readLoadCaseBlock(loads, *block);
        readCaseResults(results, *caseResults);
        const bool symmetric = useSymmetricAnalysis(header, block->loadSymmetric);
        char fm[32];
        std::snprintf(fm, sizeof fm, "%-12.5g", caseResults->fm);
        char number[8];
        std::snprintf(number, sizeof number, "%4d", c);
        out << number << "  " << cp437ToUtf8(block->title) << "  " << fm << " ";
        if (withExact) out << exactCell(*caseResults, exact, c) << " ";
        out << caseVerdict(symmetric, *caseResults) << "\n";
        // The strict comparison keeps the first of equal cases: FM 1.2, 0.8, 0.8 names case 2.
        if (caseResults->fm < worstFM) {
            worstFM = caseResults->fm;
            worstCase = c;
            worstTitle = block->title;
        }
    }
    closeBinaryFile(loads);
    closeBinaryFile(results);
    if (worstCase > 0) {
        // Trailing blanks are cut so that the bracket closes right after the title; a title of
        // blanks only gives npos and becomes empty.
        std::size_t end = worstTitle.find_last_not_of(' ');
        worstTitle = end == std::string::npos ? "" : worstTitle.substr(0, end + 1);
        out << "\nMost unfavourable case: " << worstCase << " (" << cp437ToUtf8(worstTitle) << "), FM = " << worstFM
            << "\n";
    } else {
        out << "\nThe data file holds no load case.\n";
    }
    out << "\nListing:  " << (workdir / "0.TMP").string() << "\n"
        << "          " << (workdir / "listing.txt").string() << " (UTF-8 copy)\n"
        << "Recap:    " << (workdir / "7.TMP").string() << "\n";
    if (fs::exists(workdir / kResultsJsonName)) {
        out << "Data:     " << (workdir / kResultsJsonName).string() << ", lines-NN.csv per case\n";
    }
    if (fs::exists(workdir / "index.html")) {
        out << "Report:   " << (workdir / "index.html").string() << " (with the pictures case-NN.svg)\n";
    }
}

}  // namespace karvo
