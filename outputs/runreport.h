// The report of a run: index.html beside the pictures, readable offline and
// with no script: the arch data (titles, reference, date, geometry, materials),
// the table of the load cases with FM and the verdict (with the capacity
// figures when a capacity.csv is there), one section per case with its
// picture and key figures, and links to the listing, the recap and the data
// files.  Printed (to paper or to PDF) it gives the summary on the first page
// and one case per page.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/exchangefiles.h"
#include "outputs/casepictures.h"

namespace karvo {

// A small table read from a CSV file of the run: its header and its rows.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
// Reads a CSV file (comma separated, fields optionally in double quotes with
// "" for a quote); false when the file is not there or holds no header.
bool readCsvTable(const std::filesystem::path& file, CsvTable& table);

// One load case of the report.
struct ReportCase {
    CasePicture picture;
    std::string verdict;
    bool loadSymmetric = true;  // one LoadSet for both half-arches
    // Weighting coefficients: self weight, fill, concentrated, distributed, exceptional.
    std::array<double, 5> coefficients{};
};

// The materials of the arch: range of the masonry strength of the joints,
// the lower zone when there is one, the density of the masonry.
struct ReportMaterials {
    double masonryDensity = 0.0;
    double strengthMin = 0.0, strengthMax = 0.0;
    bool lowerZone = false;
    double lowerStrengthMin = 0.0, lowerStrengthMax = 0.0;
    double lowerThicknessMin = 0.0, lowerThicknessMax = 0.0;
};
ReportMaterials reportMaterials(const GeometryFile& geometry, double masonryDensity);

struct RunReport {
    RunHeader header;
    ArchDimensions dimensions;
    ReportMaterials materials;
    double reductionCoefficient = 1.0;
    std::vector<ReportCase> cases;
    std::string dataFileLink;           // the data file, relative to the report when possible
    std::vector<std::string> files;     // files of the run to link, as found beside the report
    bool capacityFound = false;
    CsvTable capacity;                  // capacity.csv when present
};

// The report page.
std::string reportHtml(const RunReport& report);

// The files beside the report that it links, in this order when present:
// listing.txt, 0.TMP, 7.TMP, results.json, lines-NN.csv, capacity.csv, sweep.csv.
std::vector<std::string> reportFiles(const std::filesystem::path& workdir);

// Reads 3.TMP, 9.TMP, 8.TMP, 2.TMP and 1.TMP of the current directory and
// writes the pictures (case-01.svg, ...) and the report index.html there.
// `dataFile` is the data file of the run (empty when not known).  Missing or
// short files end with an input error naming the file.
void writeRunReport(const std::string& dataFile);

}  // namespace karvo
