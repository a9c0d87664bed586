// An example data file as bare values: each line cut after the last value
// the data reader takes from it (titles after column 40, the identification
// line after column 9), so that a test can edit an example by searching its
// values ("\n4\n22.\n") whatever comments follow them.  The cut is found by
// reading the file with the real reader, not by guessing what a comment is.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "frame/datareader.h"
#include "frame/errors.h"
#include "geometry/halfarch.h"
#include "loads/loadcase.h"

namespace karvo::testing {

inline std::string exampleWithoutComments(const std::string& name) {
    const std::string path = std::string(KARVO_SOURCE_DIR) + "/examples/" + name + ".dat";
    DataReader reader;
    ReadLog log;
    reader.log = &log;
    openDataFile(reader, path);
    auto header = std::make_unique<RunHeader>();
    auto arch = std::make_unique<ArchData>();
    auto loadCase = std::make_unique<LoadCase>();
    readGeometrySections(reader, *header, *arch);
    std::int16_t count = 0;
    double density = 0.0;
    readLoadCaseCount(reader, count, density);
    for (int i = 0; i < count; ++i) readLoadCase(reader, *loadCase);
    closeDataFile(reader);

    std::map<int, std::size_t> fixedEnd;  // last column read on a fixed-column line
    std::map<int, int> values;            // free-form values read from a line
    for (const ReadRecord& r : log.records) {
        if (r.kind == ReadRecord::Kind::FixedLine) fixedEnd[r.line] = std::max<std::size_t>(fixedEnd[r.line], 40);
        if (r.kind == ReadRecord::Kind::FixedField) {
            fixedEnd[r.line] = std::max<std::size_t>(fixedEnd[r.line], static_cast<std::size_t>(r.lastColumn));
        }
        if (r.kind == ReadRecord::Kind::Free) ++values[r.line];
    }
    // The identification line is read as a fixed line too: its fields decide.
    for (const ReadRecord& r : log.records) {
        if (r.kind == ReadRecord::Kind::FixedField) fixedEnd[r.line] = static_cast<std::size_t>(r.lastColumn);
    }
    std::ifstream in(path, std::ios::binary);
    std::string out, line;
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
    for (int n = 1; std::getline(in, line); ++n) {
        if (fixedEnd.count(n) != 0) {
            line = line.substr(0, std::min(line.size(), fixedEnd[n]));
            while (!line.empty() && line.back() == ' ') line.pop_back();
        } else if (values.count(n) != 0) {
            std::size_t i = 0;
            for (int k = 0; k < values[n]; ++k) {
                while (i < line.size() && separator(line[i])) ++i;
                while (i < line.size() && !separator(line[i])) ++i;
            }
            line.erase(i);
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace karvo::testing
