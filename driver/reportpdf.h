// The report of a run printed to PDF (report.pdf beside index.html) by a
// headless Chromium, started without a shell, with a profile of its own in
// the working directory that is removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace karvo {

// The Chromium program: $KARVO_CHROMIUM when set (even to a path that does
// not exist: a way to say there is none), otherwise chromium or
// chromium-browser found on PATH; empty when there is none.
std::string findChromium();

// The file: URL of an absolute path, every byte but letters, digits and
// "/-_.~" percent-encoded.
std::string fileUrl(const std::filesystem::path& path);

inline constexpr const char* kReportPdfName = "report.pdf";

struct PdfOutcome {
    bool printed = false;
    std::string message;  // what to tell the user, one line
};

// Prints workdir/index.html to workdir/report.pdf with `chromium`.
PdfOutcome printReportToPdf(const std::filesystem::path& workdir, const std::string& chromium);

}  // namespace karvo
