// The results of a completed run as data: results.json (the run, the arch and
// every load case with its detailed lines joint by joint) and one
// lines-NN.csv per load case (one row per joint and detailed line).  Both are
// built from the exchange files of the working directory with the same line
// computations as the listing, so every value is the double the listing
// prints from.
//
// The figures of the in-process assessments (the capacity of a case, its
// exact rupture coefficient, a moving-load sweep) are not in the exchange
// files: whoever computes them hands them to the writer in ResultsExtras and
// they appear as optional members of the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stability/thrustline.h"

namespace karvo {

// What the run was started with that the exchange files do not keep.
struct ResultsRunInfo {
    std::string dataFile;   // the data file as named on the command line
    int linesPerPage = 58;
};

// A hinge of a collapse mechanism: joint number as printed in the listing
// (left joints negative, crown 0) and the face where it opens.
struct HingeFigure {
    std::int32_t joint = 0;
    bool atIntrados = true;
};

// The capacity of one load case.
struct CapacityFigures {
    std::optional<double> lambdaT;          // collapse load factor of the static theorem
    std::vector<HingeFigure> hinges;        // hinges of the collapse mechanism
    std::optional<ThrustLine> collapseLine;  // the line of thrust at collapse
    std::optional<double> lambdaC;          // load factor that brings FM to 1
    std::optional<double> gfs;              // geometric factor of safety
    std::string note;                       // why a figure is missing, or a remark
};

// The rupture coefficient of one case found by an exact search, with its line.
struct ExactFigures {
    std::optional<double> fm;
    std::optional<ThrustLine> line;
    std::string note;
};

// One position of a moving load.
struct SweepPoint {
    double position = 0.0;              // abscissa of the load's reference point
    std::vector<double> axles;          // abscissas of the axles on the arch
    std::optional<double> fm;
    std::optional<double> lambdaT;
    std::optional<double> lambdaC;
    std::string hinges;                 // of the mechanism at lambdaT, as the tables print them
    std::string error;                  // the error number and message of a position that stopped
};

// A vehicle moved across the arch, one analysis per position.
struct SweepFigures {
    std::string description;
    std::vector<SweepPoint> points;
    int worstPoint = -1;                // index into points of the smallest FM, -1 when none
    int criticalCollapse = -1;          // index of the smallest lambdaT, -1 when none
    int criticalCrushing = -1;          // index of the smallest lambdaC, -1 when none
    std::string note;
};

struct ResultsExtras {
    // Index = load case number - 1; missing or shorter vectors leave the
    // member out of the cases concerned.
    std::vector<std::optional<CapacityFigures>> capacity;
    std::vector<std::optional<ExactFigures>> exact;
    std::optional<SweepFigures> sweep;
};

inline constexpr const char* kResultsJsonName = "results.json";

// "lines-07.csv" for case 7 (three digits from case 100 on).
std::string linesCsvName(int caseNumber);

// Reads the exchange files of the completed run in `workdir` (3, 9, 8, 2 and
// 1.TMP), computes every detailed line of every case and writes results.json
// and the lines-NN.csv files there, each whole under a temporary name and
// then renamed.  An unreadable exchange file is an InputError naming it; a
// file that cannot be written is an InputError too.  Nothing is left under
// the final names when it fails.
void writeResultsData(const std::filesystem::path& workdir, const ResultsRunInfo& info,
                      const ResultsExtras& extras = {});

struct ResRun;
struct CaseDetail;

// The writer's working state: the run as its exchange files are read and the
// detailed lines of one case, about 0.8 MB that writeResultsData allocates and
// clears on every call.  A caller that writes one run after another (the fuzz
// target of the writer) keeps one and passes it: each call still starts from
// a state as cleared as a new one, without allocating it again.
struct ResultsWriterWork {
    ResultsWriterWork();
    ~ResultsWriterWork();
    std::unique_ptr<ResRun> run;
    std::unique_ptr<CaseDetail> detail;
};

void writeResultsData(const std::filesystem::path& workdir, const ResultsRunInfo& info,
                      const ResultsExtras& extras, ResultsWriterWork& work);

// Makes the state as new again in place, releasing the strings and lists the
// last run left in it, so that it holds the same memory after every run.
void clearResultsWriterWork(ResultsWriterWork& work);

// Checks a text written as results.json: a JSON document (so every number
// in it is finite) in which every reason of a "missing" member explains a
// null member of its object.  `why` says what is wrong when it is not.  For
// the tests and the fuzz targets.
bool checkResultsJsonText(std::string_view text, std::string& why);

// Removes results.json, the lines-NN.csv files and their temporaries, so
// that a run that stops early leaves none of an earlier run.
void removeResultsData(const std::filesystem::path& workdir);

}  // namespace karvo
