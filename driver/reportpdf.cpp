/*
 * Finds a browser and has it print the report page of a working directory, then judges the result
 * by what is on disk. findChromium gives a program path or an empty string; printReportToPdf
 * accepts either, turns the page's path into an address with fileUrl and starts the browser
 * through runQuietly. A missing browser or page is reported as a message in PdfOutcome, and
 * printed becomes true only when the run ended with code 0 and left a PDF that is not empty.
 */
#include "driver/reportpdf.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "driver/programrun.h"

namespace fs = std::filesystem;

namespace karvo {

namespace {

constexpr int kPrintSeconds = 180;

// The file type is tested as well because a directory can also pass the X_OK test.
bool executable(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::string fileUrl(const fs::path& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes above 127: an
    // é in UTF-8 (C3 A9) becomes %C3%A9, and a space %20.
    for (unsigned char c : path.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string findChromium() {
    if (const char* chosen = std::getenv("KARVO_CHROMIUM")) return executable(chosen) ? std::string(chosen) : std::string();
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    // The name is the outer loop, so a chromium in the last directory of PATH is taken before a
    // chromium-browser in the first.
    for (const char* name : {"chromium", "chromium-browser"}) {
        std::size_t start = 0;
        // For "/a:/b" start takes the values 0 and 3, then 6, which is past the length 5 and ends
        // the loop.
        while (start <= dirs.size()) {
            std::size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            const std::string dir = dirs.substr(start, end - start);
            if (!dir.empty() && executable(fs::path(dir) / name)) return (fs::path(dir) / name).string();
            start = end + 1;
        }
    }
    return {};
}

PdfOutcome printReportToPdf(const fs::path& workdir, const std::string& chromium) {
    PdfOutcome outcome;
    const fs::path report = workdir / "index.html";
    const fs::path pdf = workdir / kReportPdfName;
    std::error_code ec;
    if (chromium.empty()) {
        outcome.message = "karvo: --pdf needs Chromium (Debian package chromium), which is not installed; the "
                          "report is " + report.string() + " (print it from a browser)";
        return outcome;
    }
    if (!fs::is_regular_file(report, ec)) {
        outcome.message = "karvo: no report to print: " + report.string() + " was not written";
        return outcome;
    }
    // An earlier PDF has to go first, or the test for a written file below could accept it after a
    // run that printed nothing.
    fs::remove(pdf, ec);
    // The browser's profile and log stay inside the working directory.
    const fs::path profile = workdir / ".chromium-profile";
    const fs::path log = workdir / "chromium.log";
    fs::remove_all(profile, ec);
    std::vector<std::string> args = {"--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile.string(),
                                     "--no-pdf-header-footer",
                                     "--print-to-pdf=" + pdf.string()};
    // As root the browser refuses to start inside its sandbox.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back(fileUrl(fs::absolute(report, ec)));
    const int code = runQuietly(chromium, args, log, kPrintSeconds);
    fs::remove_all(profile, ec);
    const bool written = fs::is_regular_file(pdf, ec) && fs::file_size(pdf, ec) > 0;
    if (code == 0 && written) {
        // The log is removed only on success; after a failure the message points the user to it.
        fs::remove(log, ec);
        outcome.printed = true;
        outcome.message = "Report:   " + pdf.string() + " (PDF)";
        return outcome;
    }
    outcome.message = "karvo: Chromium (" + chromium + ") did not print the report" +
                      (code == kTimedOut ? std::string(" within ") + std::to_string(kPrintSeconds) + " s"
                                         : " (code " + std::to_string(code) + ")") +
                      "; its messages are in " + log.string();
    return outcome;
}

}  // namespace karvo
