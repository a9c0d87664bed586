// Fixtures of the detailed-results tests: a scratch working directory, an
// archres run whose listing goes to a file of that directory, and small
// arches built directly as the exchange records archres reads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame/explanation.h"
#include "results/listing.h"
#include "tests/tempdir.h"

namespace karvo::restest {

using ScratchDir = karvo::testing::ScratchDir;

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines of a listing without their CR LF.
inline std::vector<std::string> splitLines(const std::string& text) { return textLines(text); }

// Index of the first line at or after `from` that equals `line`, or -1.
inline int findLine(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)] == line) return i;
    }
    return -1;
}

// Index of the first line at or after `from` that starts with `prefix`, or -1.
inline int findPrefix(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) return i;
    }
    return -1;
}

inline int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// A run whose listing is LISTING.TXT in the current directory, with a case title.
inline std::unique_ptr<ResRun> listingRun(int linesPerPage = 58) {
    auto run = std::make_unique<ResRun>();
    run->frame.linesPerPage = static_cast<std::int16_t>(linesPerPage);
    run->frame.title1 = std::string("ARCHE D'ESSAI") + std::string(27, ' ');
    run->frame.title2 = std::string(40, ' ');
    run->loads.title = std::string("CAS D'ESSAI") + std::string(29, ' ');
    openTextFile(run->frame.listing, "LISTING.TXT");
    return run;
}

inline std::vector<std::string> finishListing(ResRun& run) {
    closeTextFile(run.frame.listing);
    return splitLines(readFile("LISTING.TXT"));
}

// A flat slab of unit thickness between levels 1 and 2 (mid-height 1.5),
// vertical joints at x = 0, 1, 2, ... on both sides, masonry strength 10,
// and for each side the vertical weight of each voussoir, applied at the
// voussoir's middle.  The 8.TMP tables are filled as the load computation
// does: running sums oriented (sigma H, -V, -M) and resolved on the joints.
inline void buildSlab(ResRun& run, int jointsRight, int jointsLeft, const std::vector<double>& weightsRight,
                      const std::vector<double>& weightsLeft) {
    GeometryFile& g = run.geometry;
    g = GeometryFile{};
    const int counts[2] = {jointsRight, jointsLeft};
    for (int side = 0; side < 2; ++side) {
        g.jointCount[side] = static_cast<std::int16_t>(counts[side]);
        for (int n = 0; n < counts[side]; ++n) {
            const double x = n;
            g.jointThickness[side][n] = 1.0;
            g.jointMid[side][n] = {x, 1.5};
            g.jointNormal[side][n] = {1.0, 0.0};
            g.jointPoints[side][n] = {x, 2.0, x, 1.0};
            g.masonryStrength[side][n] = 10.0;
        }
    }
    g.archSymmetry = 1;
    g.strengthSymmetry = 1;
    g.strengthSymmetryAgain = 1;
    const std::vector<double>* weights[2] = {&weightsRight, &weightsLeft};
    for (int side = 0; side < 2; ++side) {
        const double sigma = side == kRight ? 1.0 : -1.0;
        VoussoirLoads& l = run.loads.loads[side];
        l = VoussoirLoads{};
        double v = 0, m = 0;
        for (std::size_t c = 1; c <= weights[side]->size(); ++c) {
            const double w = (*weights[side])[c - 1];
            const double xm = static_cast<double>(c) - 0.5;
            l.appliedLoads[c - 1] = {0.0, w, w * xm};
            v += w;
            m += w * xm;
            const double xj = static_cast<double>(c);
            l.cumulatedLoads[c - 1] = {sigma * 0.0, -v, -m};
            // Vertical joint: N = H_c = 0, T = -sigma V_c, M = V_c x - M_c.
            l.jointEfforts[c - 1] = {0.0, -sigma * v, v * xj - m};
        }
    }
}

}  // namespace karvo::restest
