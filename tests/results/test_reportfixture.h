// Fixtures of the case-report tests: a scratch directory holding the
// listing and the recap of an archres run, a small circular arch loaded by
// its own weight (the line details need real joints), and results records
// filled by hand so that each branch of the report is reached.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/explanation.h"
#include "results/listing.h"
#include "results/report.h"
#include "results/summary.h"
#include "tests/tempdir.h"

namespace karvo::reporttest {

// A scratch working directory for the report tests.
class Scratch : public karvo::testing::ScratchDir {
public:
    Scratch() : karvo::testing::ScratchDir("karvo_report") {}
};

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> splitLines(const std::string& text) { return textLines(text); }

// Index of the first line at or after `from` that contains `text`, or -1.
inline int findText(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    }
    return -1;
}

inline int countText(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The texts appear in this order (each after the previous one).
inline ::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    int at = 0;
    for (const std::string& t : texts) {
        const int found = findText(lines, t, at);
        if (found < 0) return ::testing::AssertionFailure() << "missing (in this order): \"" << t << "\"";
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

inline std::string padded(const std::string& text, std::size_t width = 40) {
    return text.size() >= width ? text.substr(0, width) : text + std::string(width - text.size(), ' ');
}

// A circular half-arch (middle-line radius 10, thickness 1.5, 90 degrees)
// cut into `voussoirs` radial voussoirs, the same on both sides, loaded by
// its own weight with density 1; the 8.TMP tables as the load computation
// fills them.
inline void buildArch(ResRun& run, int voussoirs) {
    const double radius = 10.0, thickness = 1.5;
    const double re = radius + thickness / 2, ri = radius - thickness / 2;
    const double step = 90.0 * kPi / 180 / voussoirs;
    GeometryFile& g = run.geometry;
    g = GeometryFile{};
    const int nj = voussoirs + 1;
    for (int side = 0; side < 2; ++side) {
        g.jointCount[side] = static_cast<std::int16_t>(nj);
        for (int j = 0; j < nj; ++j) {
            const double th = j * step;
            g.jointThickness[side][j] = thickness;
            g.jointMid[side][j] = {radius * std::sin(th), radius * std::cos(th)};
            g.jointNormal[side][j] = {std::cos(th), -std::sin(th)};
            g.jointPoints[side][j] = {re * std::sin(th), re * std::cos(th), ri * std::sin(th), ri * std::cos(th)};
            g.masonryStrength[side][j] = 1000.0;
        }
    }
    g.archSymmetry = 1;
    g.strengthSymmetry = 1;
    g.strengthSymmetryAgain = 1;
    for (int side = 0; side < 2; ++side) {
        const double sigma = side == kRight ? 1.0 : -1.0;
        VoussoirLoads& l = run.loads.loads[side];
        l = VoussoirLoads{};
        double hs = 0, vs = 0, ms = 0;
        for (int c = 1; c < nj; ++c) {
            const double t0 = (c - 1) * step, t1 = c * step;
            const double v = (t1 - t0) / 2 * (re * re - ri * ri);
            const double m = (re * re * re - ri * ri * ri) / 3 * (std::cos(t0) - std::cos(t1));
            l.appliedLoads[c - 1] = {0.0, v, m};
            vs += v;
            ms += m;
            l.cumulatedLoads[c - 1] = {sigma * hs, -vs, -ms};
            const double nx = g.jointNormal[side][c][0], ny = g.jointNormal[side][c][1];
            const double xm = g.jointMid[side][c][0], ym = g.jointMid[side][c][1];
            l.jointEfforts[c - 1] = {nx * hs - ny * vs, -sigma * (nx * vs + ny * hs), hs * ym + vs * xm - ms};
        }
    }
    run.loads.loadSymmetric = 1;
}

// A run on that arch whose listing and recap are files of the current
// directory (LISTING.TXT, RECAP.TXT).
inline std::unique_ptr<ResRun> reportRun(int linesPerPage = 58, int voussoirs = 6) {
    auto run = std::make_unique<ResRun>();
    run->frame.linesPerPage = static_cast<std::int16_t>(linesPerPage);
    run->frame.title1 = padded("ARC D'ESSAI");
    run->frame.title2 = padded("");
    run->loads.title = padded("POIDS PROPRE");
    run->caseNumber = 2;
    buildArch(*run, voussoirs);
    openTextFile(run->frame.listing, "LISTING.TXT");
    openTextFile(run->recap, "RECAP.TXT");
    return run;
}

inline std::vector<std::string> listingLines(ResRun& run) {
    closeTextFile(run.frame.listing);
    return splitLines(readFile("LISTING.TXT"));
}

inline std::vector<std::string> recapLines(ResRun& run) {
    closeTextFile(run.recap);
    return splitLines(readFile("RECAP.TXT"));
}

// Crown data of the fixture arch: extrados 10.75, intrados 9.25.
inline double rhoOf(double z) { return 2 * (10.0 - z) / 1.5; }

// A dissymmetric record that reached every search step: all eight
// characteristic lines split (entries 1 and 4 not at the spindle ends),
// HMIN and HMAX lines of their own, the optimal line with FM 2.5.  Thrusts
// are distinct so that each printed value says which one was taken.
inline ResultsFile fullDissymmetricRecord() {
    ResultsFile r;
    r.phaseReached = 4;
    r.dissymTractionFound = 1;
    r.dissymProgress = 6;
    r.hminStatus = 1;
    r.hmaxStatus = 1;
    r.compressionStable = 1;
    r.vIntervalError = 0;
    const double z[8] = {10.70, 10.69, 10.6875, 9.30, 9.31, 9.305, 10.2, 9.8};
    for (int e = 0; e < 8; ++e) {
        const double base = 40.0 + 10.0 * e;
        r.characteristicLines[static_cast<std::size_t>(e)] = {z[e], rhoOf(z[e]), base, 0.5 * e, base + 3.0, 0.25 * e};
        r.lineStatus[static_cast<std::size_t>(e)] = {1, 1};
    }
    // HMAX: Z, e, Hmin 111, Vmin 2.22, Hmax 555, Vmax 6.66.
    r.characteristicLines[7] = {9.8, rhoOf(9.8), 111.0, 2.22, 555.0, 6.66};
    r.optimalLineDissym = {10.0, 0.0, 75.0, 0.0};
    r.fm = 2.5;
    return r;
}

// A symmetric record with a traction domain (ZMAX and ZMIN inside the
// surveyed interval, not at the spindle ends), compressivity satisfied from
// the start, a separate HMIN line, and FM as given.
inline ResultsFile symmetricRecord(double fm) {
    ResultsFile r;
    r.directStable = 1;
    r.tractionFound = 1;
    r.compressivityCase = 2;
    r.minCompressiveThrust = 0.0;
    r.directLines = {10.5, rhoOf(10.5), 50.0, 9.5, rhoOf(9.5), 90.0};
    r.directWeakJoints = {3, 0, 6, 1000};
    r.tractionLines[0] = {10.61, rhoOf(10.61), 48.0, 70.0};
    r.tractionLines[1] = {9.39, rhoOf(9.39), 60.0, 95.0};
    r.tractionLines[2] = {10.1, rhoOf(10.1), 45.0, 80.0};
    // 21 crown points from the extrados (10.75) to the intrados (9.25):
    // points 3 to 19 inside the domain; ZMAX lies between points 2 and 3,
    // ZMIN between points 19 and 20.
    for (int i = 0; i < 21; ++i) {
        const double zi = 10.75 - 0.075 * i;
        const bool inside = i >= 2 && i <= 18;
        r.tractionDomain[static_cast<std::size_t>(i)] = {zi, 50.0, inside ? 80.0 : 20.0};
    }
    r.optimalLineSym = {10.0, 0.0, 66.0};
    r.fm = fm;
    r.hminStatus = 0;
    r.hmaxStatus = 0;
    r.compressionLines[0] = {10.3, rhoOf(10.3), 52.0, 71.0};
    r.compressionLines[1] = {9.6, rhoOf(9.6), 61.0, 88.0};
    r.compressionLines[2] = {10.2, rhoOf(10.2), 51.0, 0.0};
    r.compressionLines[3] = {9.7, rhoOf(9.7), 89.0, 0.0};
    return r;
}

}  // namespace karvo::reporttest
