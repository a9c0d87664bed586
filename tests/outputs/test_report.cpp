// The report of a run: index.html with the arch data, the table of the cases
// (and the capacity figures when there are some), one section per case, the
// links to the files of the run; read in headless Chromium with every picture
// loaded, and printed to PDF with one page per case after the summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "driver/reportpdf.h"
#include "frame/binarystream.h"
#include "frame/exchangefiles.h"
#include "outputs/runreport.h"
#include "stability/thrustline.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;
namespace fs = std::filesystem;

namespace {

// The tests open files such as run/3.TMP by relative path from the scratch directory, so the
// examples are reached through the source root instead.
const std::string kSource = KARVO_SOURCE_DIR;

// Counts matches that do not overlap: each search resumes just past the previous match, so "aa" is
// found twice in "aaaa". `what` must not be empty, because the search moves on by its length.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(RunReport, TheReportOfARunHoldsTheArchTheCasesAndTheLinks) {
    ScratchDir dir;
    const std::string example = kSource + "/examples/dissymmetric_loads.dat";
    // An assertion and not an expectation, since everything below reads files that this run
    // writes. Both output streams go to out.txt, which becomes the failure message.
    ASSERT_EQ(runCommand(programPath("karvo") + " " + example + " --workdir run > out.txt 2>&1"), 0)
        << dir.read("out.txt");
    // The work directory is given as the relative "run", yet the program has to print the full
    // path of the report.
    EXPECT_NE(dir.read("out.txt").find("Report:   " + (dir.path() / "run/index.html").string()), std::string::npos)
        << dir.read("out.txt");
    const std::string page = dir.read("run/index.html");
    // The header is read back from the run's own 3.TMP, so the expected date and reference number
    // follow the data file and are not written out a second time here.
    RunHeader header;
    readRunHeader(header, true, "run/3.TMP");
    EXPECT_NE(page.find("<h1>PONT DE LA COTE - VOUTE DISSYMETRIQUE</h1>"), std::string::npos);
    EXPECT_NE(page.find("CHARGEMENTS DISSYMETRIQUES"), std::string::npos);
    const auto& d = header.dateDigits;
    // The six digits are joined in pairs: 0, 1, 0, 2, 9, 5 would give "01-02-95".
    const std::string date = std::to_string(d[0]) + std::to_string(d[1]) + "-" + std::to_string(d[2]) +
                             std::to_string(d[3]) + "-" + std::to_string(d[4]) + std::to_string(d[5]);
    EXPECT_NE(page.find("<tr><th>Date</th><td>" + date + "</td></tr>"), std::string::npos) << date;
    EXPECT_NE(page.find("<tr><th>Reference</th><td>" + std::to_string(header.referenceNumber) + "</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><th>Masonry density</th><td>22</td></tr>"), std::string::npos);
    EXPECT_NE(page.find("<tr><th>Masonry strength of the joints</th><td>800 to 1000 (dissymmetric)</td></tr>"),
              std::string::npos);
    // One row per case in the table, one section per case, its picture in it.
    EXPECT_NE(page.find("<td class=\"fm\">1.2756</td><td>stable, with a margin of FM"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"fm\">0.8740</td><td>certainly unstable"), std::string::npos);
    // The tag is searched without its closing bracket, so a section may carry further attributes
    // and still be counted.
    EXPECT_EQ(count(page, "<section class=\"case\""), 3);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_NE(page.find("<img src=\"case-0" + std::to_string(c) + ".svg\""), std::string::npos) << c;
    }
    // The literal is split after the UTF-8 multiplication sign because a hex escape takes in every
    // hex digit that follows it; joined up, the 1 of "1.5" would be read as part of \x97.
    EXPECT_NE(page.find("right concentrated 1: F = 80 \xC3\x97" "1.5"), std::string::npos);
    EXPECT_NE(page.find("Reaction, left springing"), std::string::npos);
    // The links: the data file, relative to the report, and the files of the run.
    for (const char* file : {"listing.txt", "0.TMP", "7.TMP"}) {
        EXPECT_NE(page.find("<a href=\"" + std::string(file) + "\">"), std::string::npos) << file;
    }
    const std::size_t data = page.find("(data file)");
    ASSERT_NE(data, std::string::npos);
    // The label comes after its link, so the search goes backwards from it to the nearest link
    // opening. The 9 is the length of that opening text, which leaves the target between there and
    // the next quote.
    const std::size_t href = page.rfind("<a href=\"", data);
    const std::string target = page.substr(href + 9, page.find('"', href + 9) - href - 9);
    // The target is resolved from run/, where the page lies, and compared as a file and not as
    // text, so a path that climbs with ".." still matches the example.
    EXPECT_TRUE(fs::equivalent(dir.path() / "run" / target, example)) << target;
    // The tags are left open so that they match with any attributes. The test is on plain text:
    // even a namespace address in an inline drawing would fail it.
    for (const char* external : {"http://", "https://", "<script", "@import", "<link"}) {
        EXPECT_EQ(page.find(external), std::string::npos) << "the page works offline: " << external;
    }
    EXPECT_NE(page.find("@media print"), std::string::npos);
    EXPECT_NE(page.find("break-before: page"), std::string::npos);
}

// One run is analysed once, then archplot rebuilds index.html from it after each change of
// run/capacity.csv. The steps depend on their order: each one replaces the file left by the step
// before, and the page must be read again after each rebuild.
TEST(RunReport, CapacityFiguresJoinTheTableOfTheCases) {
    ScratchDir dir;
    const std::string example = kSource + "/examples/dissymmetric_loads.dat";
    ASSERT_EQ(runCommand(programPath("karvo") + " " + example + " --workdir run > out.txt 2>&1"), 0);
    // Figures keyed by case: new columns of the table, empty for a case without a row.
    dir.write("run/capacity.csv", "case,collapse factor,mechanism\n2,1.84,\"hinges R3, L6, R10\"\n3,0.91,four hinges\n");
    // archplot is started inside run/ and works on the files it finds there. The change of
    // directory belongs to the command alone, so the test's own relative paths still start at the
    // scratch directory.
    ASSERT_EQ(runCommand("cd run && " + programPath("archplot") + " --data " + example), 0);
    std::string page = dir.read("run/index.html");
    EXPECT_NE(page.find("<th>collapse factor</th><th>mechanism</th>"), std::string::npos);
    EXPECT_NE(page.find("<td>1.84</td><td>hinges R3, L6, R10</td>"), std::string::npos) << "quoted field kept whole";
    EXPECT_NE(page.find("<td>0.91</td><td>four hinges</td>"), std::string::npos);
    // Case 1 has no row in the file, so its verdict is followed by one empty cell for each of the
    // two added columns.
    EXPECT_NE(page.find("unstable in traction: no line of thrust stays inside the arch</td><td></td><td></td>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"capacity.csv\">"), std::string::npos);
    // The capacity command's own file: its title and FM are not repeated,
    // its figures (17 digits in the file) are shown with 5.
    BinaryReader resultsFile;
    openBinaryFile(resultsFile, "run/1.TMP");
    auto results = std::make_unique<ResultsFile>();
    // The records are read in sequence into the same object: the first call only passes over case
    // 1, and the second leaves the results of case 2, whose FM is needed below.
    readCaseResults(resultsFile, *results);
    readCaseResults(resultsFile, *results);
    closeBinaryFile(resultsFile);
    char fm[64];
    // Seventeen significant digits bring a double back unchanged, so the FM written in the file
    // agrees with the one in 1.TMP and the figures are accepted as belonging to this run.
    std::snprintf(fm, sizeof fm, "%.17g", results->fm);
    const std::string capacity = std::string("case,title,FM,lambdaT,hinges,lambdaC,gfs,note\n") +
                                 "1,POIDS PROPRE,0,,,,,\"no line of thrust inside the arch\"\n"
                                 "2,POIDS PROPRE ET REMBLAIS," + fm + ",1.8400000000000001,R3 L6 R10 C0,2.5,1.3,\n";
    dir.write("run/capacity.csv", capacity);
    ASSERT_EQ(runCommand("cd run && " + programPath("archplot")), 0);
    page = dir.read("run/index.html");
    // lambdaT comes directly after the verdict, which shows that the title and FM columns of the
    // file were left out.
    EXPECT_NE(page.find("<th>Verdict</th><th>lambdaT</th><th>hinges</th><th>lambdaC</th><th>gfs</th><th>note</th></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<td>1.84</td><td>R3 L6 R10 C0</td><td>2.5</td><td>1.3</td><td></td>"), std::string::npos);
    EXPECT_NE(page.find("<td></td><td></td><td></td><td></td><td>no line of thrust inside the arch</td>"),
              std::string::npos);
    // Figures of another run (another FM, or a case this run has not) are
    // named and not shown.
    for (const std::string& other : {capacity.substr(0, capacity.find(fm)) + "1.3,1.84,,,,\n",
                                     capacity + "7,X,1,2,,,,\n"}) {
        // The first variant cuts the file just before the FM of case 2 and puts 1.3 in its place.
        // The second keeps both matching rows and adds a case 7 to a run of three; that one
        // foreign row is enough for the whole table to be withheld.
        dir.write("run/capacity.csv", other);
        ASSERT_EQ(runCommand("cd run && " + programPath("archplot")), 0);
        page = dir.read("run/index.html");
        EXPECT_NE(page.find("does not belong to this run"), std::string::npos) << other;
        EXPECT_EQ(page.find("<th>lambdaT</th>"), std::string::npos) << other;
    }
    // Figures of another shape are shown as a table of their own.
    dir.write("run/capacity.csv", "factor,mechanism\r\n1.5,sway\r\n");
    ASSERT_EQ(runCommand("cd run && " + programPath("archplot")), 0);
    page = dir.read("run/index.html");
    EXPECT_NE(page.find("<h2>Capacity</h2>"), std::string::npos);
    // The file has no case column to join on and ends its lines with CR LF; the carriage return
    // must not end up in the last cell.
    EXPECT_NE(page.find("<tr><td>1.5</td><td>sway</td></tr>"), std::string::npos);
    // This call of archplot had no --data, unlike the first one, and the rebuilt page keeps
    // nothing from the earlier page.
    EXPECT_EQ(page.find("(data file)"), std::string::npos) << "no data file named, none linked";
    // Without the file, no capacity at all.
    fs::remove("run/capacity.csv");
    ASSERT_EQ(runCommand("cd run && " + programPath("archplot")), 0);
    // The first letter is left out so that the heading "Capacity" and the file name "capacity.csv"
    // are both caught.
    EXPECT_EQ(dir.read("run/index.html").find("apacity"), std::string::npos);
}

TEST(RunReport, CsvFieldsAndRows) {
    ScratchDir dir;
    // Covers a doubled quote inside a quoted field, a comma inside quotes, an empty last field, a
    // blank line, and a last row without a line end.
    dir.write("a.csv", "case,\"say \"\"hi\"\"\",x\n1,\"a,b\",\n\n2,c,d");
    CsvTable t;
    ASSERT_TRUE(readCsvTable("a.csv", t));
    ASSERT_EQ(t.header.size(), 3u);
    EXPECT_EQ(t.header[1], "say \"hi\"");
    ASSERT_EQ(t.rows.size(), 2u) << "the empty line is no row";
    EXPECT_EQ(t.rows[0][1], "a,b");
    EXPECT_EQ(t.rows[0][2], "");
    EXPECT_EQ(t.rows[1][2], "d");
    EXPECT_FALSE(readCsvTable("missing.csv", t));
    dir.write("empty.csv", "");
    // A file without even a header line is reported like a missing one.
    EXPECT_FALSE(readCsvTable("empty.csv", t));
}

TEST(RunReport, FileUrlsAndAMissingChromium) {
    // Slashes stay as they are, while the space and each byte of the UTF-8 letter are escaped
    // separately: C3 A9 becomes %C3%A9.
    EXPECT_EQ(fileUrl("/tmp/a b/r\xC3\xA9sultats/index.html"), "file:///tmp/a%20b/r%C3%A9sultats/index.html");
    ScratchDir dir;
    const std::string example = kSource + "/examples/semicircle.dat";
    // The variable is set for this one command only. The analysis must still finish and print its
    // results; just the PDF step fails, which gives exit code 3.
    const int code = runCommand("KARVO_CHROMIUM=" + (dir.path() / "no-such-browser").string() + " " +
                                programPath("karvo") + " " + example + " --workdir run --pdf > out.txt 2>&1");
    EXPECT_EQ(code, 3);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("--pdf needs Chromium"), std::string::npos) << out;
    EXPECT_NE(out.find("Most unfavourable case"), std::string::npos) << "the results stand";
    EXPECT_FALSE(dir.exists("run/report.pdf"));
}

// Runs headless Chromium with `args` on `url`, its profile in the current
// directory; returns its exit code.
int chromium(const std::string& args, const std::string& url, const std::string& output) {
    // A test may call this more than once, so the old profile is dropped and no cached state
    // passes from one page load to the next.
    fs::remove_all("profile");
    // A browser that hangs is stopped after 120 seconds; timeout then returns a nonzero code,
    // which the caller sees as a failure.
    std::string command = "timeout 120 /usr/bin/chromium --headless --disable-gpu --no-first-run "
                          "--disable-background-networking --disable-component-update --disable-sync "
                          "--user-data-dir=" + (fs::current_path() / "profile").string() + " " + args;
    // Chromium does not start as root with its sandbox on, as happens in many containers.
    if (geteuid() == 0) command += " --no-sandbox";
    // The messages go to their own file, so `output` holds only what the browser prints, here the
    // dumped page.
    return runCommand(command + " '" + url + "' > " + output + " 2> chromium.log");
}

// A page that opens the report in a frame and writes into its own text how
// many pictures the report has and which failed to load.
const char* const kCheckPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>check</title></head><body>"
    "<pre id=\"out\">pending</pre><iframe id=\"f\" src=\"PAGE\" width=\"1100\" height=\"800\"></iframe><script>"
    "document.getElementById('f').addEventListener('load', function() {"
    "  var d = this.contentDocument; if (!d) { document.getElementById('out').textContent = 'no access'; return; }"
    "  var imgs = d.images, bad = [];"
    "  for (var i = 0; i < imgs.length; i++) if (!imgs[i].complete || imgs[i].naturalWidth === 0) bad.push(imgs[i].getAttribute('src'));"
    "  document.getElementById('out').textContent = 'images ' + imgs.length + ' broken [' + bad.join(' ') + '] scripts ' + d.scripts.length;"
    "});</script></body></html>";

// Returns the sentence the check page wrote about `page`, or a text naming what failed, so that
// callers can compare the whole result with one string.
std::string checkReport(ScratchDir& dir, const std::string& page) {
    std::string check = kCheckPage;
    check.replace(check.find("PAGE"), 4, page);
    // Written beside index.html because the frame names the report by a relative address.
    dir.write("run/check.html", check);
    // Without the file access flag, pages opened from disk cannot read each other, and the script
    // would report "no access". The dump is taken from the live document, so it includes the text
    // the script wrote.
    if (chromium("--allow-file-access-from-files --dump-dom", fileUrl(dir.path() / "run/check.html"), "dom.txt") != 0) {
        return "chromium failed: " + dir.read("chromium.log");
    }
    const std::string dom = dir.read("dom.txt");
    const std::size_t at = dom.find("<pre id=\"out\">");
    // The 14 is the length of the opening tag searched for; the text runs from there to the next
    // tag. It would still read "pending" if the script had not finished.
    return at == std::string::npos ? "no result" : dom.substr(at + 14, dom.find('<', at + 14) - at - 14);
}

TEST(RunReport, RendersInHeadlessChromiumAndPrintsOnePagePerCaseAfterTheSummary) {
    // A machine without the browser or pdfinfo skips the test and does not fail it.
    if (access("/usr/bin/chromium", X_OK) != 0) {
        GTEST_SKIP() << "/usr/bin/chromium is not installed (Debian package chromium; .ci/run installs it)";
    }
    if (access("/usr/bin/pdfinfo", X_OK) != 0) {
        GTEST_SKIP() << "/usr/bin/pdfinfo is not installed (Debian package poppler-utils)";
    }
    ScratchDir dir;
    const std::string example = kSource + "/examples/semicircle.dat";
    ASSERT_EQ(runCommand("KARVO_CHROMIUM=/usr/bin/chromium " + programPath("karvo") + " " + example +
                         " --workdir run --pdf > out.txt 2>&1"),
              0)
        << dir.read("out.txt");
    RunHeader header;
    readRunHeader(header, true, "run/3.TMP");
    // The check below moves the picture of case 2, so the example needs at least two cases.
    ASSERT_GT(header.loadCaseCount, 1);
    EXPECT_NE(dir.read("out.txt").find("run/report.pdf (PDF)"), std::string::npos) << dir.read("out.txt");
    EXPECT_FALSE(dir.exists("run/.chromium-profile")) << "the browser's profile is removed";

    // Every picture of the report loads; the report runs no script.
    EXPECT_EQ(checkReport(dir, "index.html"),
              "images " + std::to_string(header.loadCaseCount) + " broken [] scripts 0");
    // The check sees a picture that does not load.
    fs::rename("run/case-02.svg", "run/moved.svg");
    // The total stays the same because the image element is still in the page; only its file is
    // gone.
    EXPECT_EQ(checkReport(dir, "index.html"),
              "images " + std::to_string(header.loadCaseCount) + " broken [case-02.svg] scripts 0");
    fs::rename("run/moved.svg", "run/case-02.svg");

    ASSERT_EQ(runCommand("pdfinfo run/report.pdf > info.txt 2>&1"), 0) << dir.read("info.txt");
    const std::string info = dir.read("info.txt");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The 6 is the length of "Pages:"; stoi skips the blanks after it and stops at the line end.
    // With three cases the count would have to be 4, so a case that ran over onto a second page
    // would show here.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), header.loadCaseCount + 1) << info;
}

}  // namespace
