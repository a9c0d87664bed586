// The data files of a run (results.json, lines-NN.csv): validated against
// their schema with a real validator, checked against the listing joint by
// joint, and never left behind by a run that did not end normally.  The
// checks on the files' contents are in check_results.py (Python's json and
// csv modules and python3-jsonschema read the files as a user's notebook
// would).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "frame/errors.h"
#include "outputs/linescsv.h"
#include "outputs/resultsjson.h"
#include "tests/tempdir.h"

using namespace karvo;
using karvo::testing::programPath;
using karvo::testing::runCommand;
using karvo::testing::ScratchDir;

namespace fs = std::filesystem;

namespace {

const fs::path kSource(KARVO_SOURCE_DIR);

std::string checker(const std::string& arguments) {
    return "python3 " + (kSource / "tests/outputs/check_results.py").string() + " " + arguments;
}

// Runs karvo on an example into `workdir`; returns its exit code.
int runExample(const std::string& name, const fs::path& workdir) {
    return runCommand(programPath("karvo") + " " + (kSource / "examples" / (name + ".dat")).string() +
                      " --workdir " + workdir.string() + " > " + workdir.string() + ".out 2>&1");
}

std::vector<fs::path> dataFilesIn(const fs::path& workdir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(workdir)) {
        const std::string name = entry.path().filename().string();
        if (name == "lines-notes.csv") continue;  // not a file of karvo's
        if (name.rfind("results.json", 0) == 0 || name.rfind("lines-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

TEST(DataFiles, EveryExampleValidatesAgainstTheSchema) {
    ScratchDir dir("karvo-datafiles");
    std::string files;
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(kSource / "examples")) {
        if (entry.path().extension() != ".dat") continue;
        const std::string name = entry.path().stem().string();
        ASSERT_EQ(runExample(name, dir.path() / name), 0) << name << ": " << dir.read(name + ".out");
        ASSERT_TRUE(dir.exists(name + "/results.json")) << name;
        files += " " + (dir.path() / name / "results.json").string();
        ++examples;
    }
    EXPECT_GE(examples, 8);
    // A run without load cases: the arch and no case, no worst case.
    {
        std::ifstream in(kSource / "examples/semicircle.dat");
        std::string text;
        std::string line;
        for (int n = 0; n < 20 && std::getline(in, line); ++n) text += line + "\n";
        dir.write("nocase.dat", text + "0\n22.\n");
        ASSERT_EQ(runCommand(programPath("karvo") + " nocase.dat --workdir nocase > nocase.out 2>&1"), 0)
            << dir.read("nocase.out");
        EXPECT_NE(dir.read("nocase/results.json").find("\"mostUnfavourable\": null"), std::string::npos);
        files += " " + (dir.path() / "nocase/results.json").string();
    }
    // Also: every member of the schema has a description, and every null of
    // the files has its reason.
    EXPECT_EQ(runCommand(checker("schema " + (kSource / "schema/results.schema.json").string() + files)), 0);
}

// Every joint of every detailed line of a symmetric and of a dissymmetric
// example: N, T, M, inclination, eccentricity, rate and strength of the JSON
// print as the listing's fields; the CSV holds the same doubles, one row per
// joint, under its header.
TEST(DataFiles, JointTablesEqualTheListing) {
    ScratchDir dir("karvo-datafiles");
    for (const char* name : {"parabolic", "dissymmetric", "thicknesses"}) {
        SCOPED_TRACE(name);
        const fs::path workdir = dir.path() / name;
        ASSERT_EQ(runExample(name, workdir), 0) << dir.read(std::string(name) + ".out");
        EXPECT_EQ(runCommand(checker("listing " + workdir.string())), 0);
        EXPECT_EQ(runCommand(checker("csv " + workdir.string())), 0);
    }
}

TEST(DataFiles, ARunStoppedByAnErrorLeavesNoResults) {
    ScratchDir dir("karvo-datafiles");
    const fs::path workdir = dir.path() / "run";
    ASSERT_EQ(runExample("semicircle", workdir), 0);
    ASSERT_TRUE(dir.exists("run/results.json"));
    ASSERT_TRUE(dir.exists("run/lines-04.csv"));
    dir.write("run/lines-notes.csv", "the engineer's own file");
    // The same working directory, then a data file that archgeo stops on
    // (51 intrados pieces: error 103) and one that ends early (code 2).
    dir.write("bad.dat", "T1\nT2\n  7010694\n1.\n1 51 1 1 1\n");
    EXPECT_EQ(runCommand(programPath("karvo") + " bad.dat --workdir run > out.txt 2>&1"), 1);
    EXPECT_TRUE(dataFilesIn(workdir).empty()) << dataFilesIn(workdir).front();
    EXPECT_EQ(dir.read("run/lines-notes.csv"), "the engineer's own file");
    fs::remove(workdir / "lines-notes.csv");
    ASSERT_EQ(runExample("semicircle", workdir), 0);
    dir.write("short.dat", "T1\nT2\n  7010694\n1.\n");
    EXPECT_EQ(runCommand(programPath("karvo") + " short.dat --workdir run > out.txt 2>&1"), 2);
    EXPECT_TRUE(dataFilesIn(workdir).empty()) << dataFilesIn(workdir).front();
}

// The exchange files of a completed run, then a 1.TMP cut short: the writer
// refuses them by name and leaves neither results.json nor a CSV file, not
// even the ones of the cases it could read.
TEST(DataFiles, AnExchangeFileCutShortWritesNothing) {
    ScratchDir dir("karvo-datafiles");
    const fs::path workdir = dir.path() / "run";
    ASSERT_EQ(runExample("semicircle", workdir), 0);
    fs::resize_file(workdir / "1.TMP", fs::file_size(workdir / "1.TMP") - 100);
    std::string message;
    try {
        writeResultsData(workdir, ResultsRunInfo{"semicircle.dat", 58});
    } catch (const InputError& e) {
        message = e.message;
    }
    EXPECT_NE(message.find("1.TMP"), std::string::npos) << message;
    EXPECT_TRUE(dataFilesIn(workdir).empty()) << dataFilesIn(workdir).front();

    // Whole again: the files come back.
    ASSERT_EQ(runExample("semicircle", workdir), 0);
    writeResultsData(workdir, ResultsRunInfo{"semicircle.dat", 58});
    EXPECT_EQ(dataFilesIn(workdir).size(), 5u);
}

// One writer state kept over runs of different arches, one of them refused
// half-way (its 1.TMP cut short): every run writes the files a fresh writer
// writes, byte for byte.
TEST(DataFiles, AWriterStateKeptOverRunsWritesWhatAFreshOneDoes) {
    ScratchDir dir("karvo-datafiles");
    for (const char* name : {"semicircle", "dissymmetric", "cut"}) {
        ASSERT_EQ(runExample(std::string(name) == "cut" ? "elliptical" : name, dir.path() / name), 0) << name;
    }
    fs::resize_file(dir.path() / "cut/1.TMP", fs::file_size(dir.path() / "cut/1.TMP") - 100);
    auto filesOf = [&](const std::string& name) {
        std::string all;
        for (const fs::path& file : dataFilesIn(dir.path() / name)) {
            all += file.filename().string() + "\n" + dir.read(name + "/" + file.filename().string());
        }
        return all;
    };
    ResultsWriterWork work;
    for (const char* name : {"semicircle", "dissymmetric", "cut", "semicircle", "dissymmetric"}) {
        SCOPED_TRACE(name);
        const fs::path workdir = dir.path() / name;
        if (std::string(name) == "cut") {
            EXPECT_THROW(writeResultsData(workdir, ResultsRunInfo{"elliptical.dat", 58}, ResultsExtras{}, work),
                         InputError);
            continue;
        }
        writeResultsData(workdir, ResultsRunInfo{std::string(name) + ".dat", 58});
        const std::string fresh = filesOf(name);
        ASSERT_FALSE(fresh.empty());
        writeResultsData(workdir, ResultsRunInfo{std::string(name) + ".dat", 58}, ResultsExtras{}, work);
        EXPECT_EQ(filesOf(name), fresh);
    }
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The figures of the capacity, of the exact FM and of a sweep go where the
// schema says, only for the cases that have them, and a figure that is not a
// finite number comes out as null.
TEST(DataFiles, OptionalFiguresOfTheAssessmentsFitTheSchema) {
    ScratchDir dir("karvo-datafiles");
    const fs::path workdir = dir.path() / "run";
    ASSERT_EQ(runExample("semicircle", workdir), 0);
    ResultsExtras extras;
    extras.capacity.resize(3);
    CapacityFigures full;
    full.lambdaT = 2.75;
    full.hinges = {{3, true}, {-5, false}, {12, true}};
    full.collapseLine = ThrustLine{6.1, -0.4, 310.5, 0.0};
    full.lambdaC = 1.625;
    full.gfs = 1.875;
    extras.capacity[0] = full;
    CapacityFigures none;
    none.lambdaT = std::numeric_limits<double>::infinity();
    none.note = "the linear programme has no solution";
    extras.capacity[2] = none;
    extras.exact.resize(2);
    extras.exact[1] = ExactFigures{0.96875, ThrustLine{5.9, 0.1, 280.0, -3.5}, ""};
    SweepFigures sweep;
    sweep.description = "axle of 100 across the arch";
    sweep.points = {{-4.0, {-4.0}, 1.5, 2.0, 1.25, "-3I 0E 4I 9E", ""},
                    {0.0, {0.0}, std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt, "", "203 OVERFLOW"},
                    {4.0, {4.0, 2.7}, 1.25, 1.75, 0.5, "", ""}};
    sweep.worstPoint = 2;
    sweep.criticalCollapse = 2;
    extras.sweep = sweep;
    writeResultsData(workdir, ResultsRunInfo{"semicircle.dat", 58}, extras);

    EXPECT_EQ(runCommand(checker("schema " + (kSource / "schema/results.schema.json").string() + " " +
                                 (workdir / "results.json").string())),
              0);
    const std::string json = dir.read("run/results.json");
    EXPECT_EQ(count(json, "\"capacity\""), 2u);
    EXPECT_EQ(count(json, "\"FMexact\""), 1u);
    EXPECT_EQ(count(json, "\"sweep\""), 1u);
    EXPECT_NE(json.find("\"lambdaT\": 2.75"), std::string::npos);
    EXPECT_NE(json.find("\"gfs\": 1.875"), std::string::npos);
    EXPECT_NE(json.find("\"FM\": 0.96875"), std::string::npos);
    EXPECT_NE(json.find("\"worstPoint\": 2"), std::string::npos);
    EXPECT_EQ(json.find("NaN"), std::string::npos);
    EXPECT_EQ(json.find("Infinity"), std::string::npos);
    // The capacity of case 1 comes before the one of case 3.
    EXPECT_LT(json.find("\"lambdaT\": 2.75"), json.find("the linear programme has no solution"));
}

TEST(LinesCsv, FieldsAndNumbers) {
    struct Field {
        const char* text;
        const char* written;
    };
    const Field fields[] = {
        {"ZMAX*HMIN", "ZMAX*HMIN"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
    };
    for (const Field& f : fields) EXPECT_EQ(csvField(f.text), f.written) << f.text;

    struct Number {
        double value;
        const char* written;
    };
    const Number numbers[] = {
        {0.1, "0.10000000000000001"},
        {-2.5, "-2.5"},
        {800.0, "800"},
        {1e30, "1e+30"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    for (const Number& n : numbers) EXPECT_EQ(csvNumber(n.value), n.written) << n.value;
    // 17 significant digits read back as the very double.
    for (const double v : {1.0 / 3.0, 5.213969916365063, -1e-300, 2.2250738585072014e-308}) {
        EXPECT_EQ(std::stod(csvNumber(v)), v);
    }
    EXPECT_EQ(linesCsvName(7), "lines-07.csv");
    EXPECT_EQ(linesCsvName(123), "lines-123.csv");
}

}  // namespace
