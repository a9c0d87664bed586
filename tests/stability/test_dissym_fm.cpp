// The compression criterion and FM of the dissymmetric analysis, and the
// analysis of a case as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "test_dissym_fixture.h"

namespace karvo::test {
namespace {

// Interval of V on which f0 + V f1 >= 0 holds for every (f0, f1) given.
struct Interval {
    double lo = -1e20, hi = 1e20;
    void keepNonNegative(double f0, double f1) {
        if (f1 > 0) lo = std::max(lo, -f0 / f1);
        if (f1 < 0) hi = std::min(hi, -f0 / f1);
    }
};

// N, M and t of every joint but the crown as linear functions of V.
template <class Visit>
void forEachJoint(test::ArchCase& run, double z, double H, Visit visit) {
    for (int side = 0; side < 2; ++side) {
        for (int e = 1; e < run.model.geometry.jointCount[side]; ++e) {
            const JointForces f0 = jointForces(run.model.geometry, run.loadCase.loads[side], Side(side), e, H, 0.0, z);
            const JointForces f1 = jointForces(run.model.geometry, run.loadCase.loads[side], Side(side), e, H, 1.0, z);
            visit(f0.N, f1.N - f0.N, f0.M, f1.M - f0.M, f0.t);
        }
    }
}

std::unique_ptr<test::ArchCase> loadedArch(const CircularArch& a) {
    auto run = quietRun();
    buildCircularArch(*run, a);
    addOneSidedLoad(*run, a, kRight, a.voussoirs / 3, 3.0);
    addOneSidedLoad(*run, a, kLeft, a.voussoirs / 2, 0.5, 0.8);
    dissymmetricLoadMoments(*run);
    return run;
}

TEST(DissymmetricVRanges, RangesAreThoseOfTheJointForces) {
    CircularArch a;
    a.voussoirs = 24;
    a.thickness = 2.0;
    auto run = loadedArch(a);
    const CrownData& c = run->model.crown;
    for (const double f : {0.2, 0.5, 0.8}) {
        for (const double H : {7.0, 10.0, 14.0}) {
            const double z = c.Zext - f * c.t0;
            SCOPED_TRACE(::testing::Message() << "z " << z << " H " << H);
            // Compressed joints: N >= 0.
            Interval compressed;
            // Pressure centre between the end points: N t - 2M >= 0 and N t + 2M >= 0.
            Interval inside;
            forEachJoint(*run, z, H, [&](double n0, double n1, double m0, double m1, double t) {
                compressed.keepNonNegative(n0, n1);
                inside.keepNonNegative(n0 * t - 2 * m0, n1 * t - 2 * m1);
                inside.keepNonNegative(n0 * t + 2 * m0, n1 * t + 2 * m1);
            });
            const VInterval cv = compressiveVRange(*run, H);
            EXPECT_NEAR(cv.lo, compressed.lo, 1e-9 * (1 + std::fabs(cv.lo)));
            EXPECT_NEAR(cv.hi, compressed.hi, 1e-9 * (1 + std::fabs(cv.hi)));
            const VRange vr = vRange(*run, z, H);
            // Where both criteria leave a V the traction range is the
            // inside range (the two differ only for lines in tension).
            if (inside.lo <= inside.hi && compressed.lo <= inside.lo && inside.hi <= compressed.hi) {
                const VInterval tv = tractionVRange(*run, z, H);
                EXPECT_NEAR(tv.lo, inside.lo, 1e-9 * (1 + std::fabs(tv.lo)));
                EXPECT_NEAR(tv.hi, inside.hi, 1e-9 * (1 + std::fabs(tv.hi)));
                EXPECT_NEAR(vr.width, inside.hi - inside.lo, 1e-9 * (1 + std::fabs(vr.width)));
            } else {
                EXPECT_LT(vr.width, 1e-9);
            }
        }
    }
}

// The ranges laid out once per case give the numbers of the joint-by-joint
// walks, bit for bit: arches with halves of different sizes, a joint with
// both end points on one vertical (which bounds nothing) and an end point
// on the vertical through the crown (which the traction range passes over).
TEST(DissymmetricVRanges, TheLanesGiveTheRangesOfTheWalks) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    long compared = 0, mismatches = 0;
    std::string first;
    for (int n = 0; n < 12; ++n) {
        CircularArch a;
        a.voussoirs = 3 + static_cast<int>(unit(random) * 150);
        a.openingDegrees = 40 + 60 * unit(random);
        a.thickness = 0.5 + 2 * unit(random);
        auto run = quietRun();
        buildCircularArch(*run, a);
        addOneSidedLoad(*run, a, kRight, 1 + static_cast<int>(unit(random) * a.voussoirs), 3.0 * unit(random),
                        n % 3 == 0 ? 0.7 : 0.0);
        GeometryFile& g = run->model.geometry;
        if (n % 4 == 1) g.jointCount[kLeft] = static_cast<std::int16_t>(std::max(2, g.jointCount[kLeft] - 2));
        if (n % 4 == 2 && g.jointCount[kRight] > 3) {
            // A joint whose end points are on one vertical, and an end point
            // on the crown's vertical.
            g.jointPoints[kRight][2][2] = g.jointPoints[kRight][2][0];
            g.jointPoints[kLeft][1][2] = 0.0;
        }
        run->model.crown = crownData(g);
        dissymmetricLoadMoments(*run);
        ASSERT_TRUE(run->work.dissym.rangeLanes.usable);
        const CrownData& c = run->model.crown;
        for (int k = 0; k < 300; ++k) {
            const double z = c.Zint - 0.1 * c.t0 + 1.2 * c.t0 * unit(random);
            const double H = std::exp(std::log(1e-2) + std::log(1e5) * unit(random));
            const VRange fast = vRange(*run, z, H);
            const VInterval cv = compressiveVRange(*run, H);
            const VInterval tv = tractionVRange(*run, z, H);
            const double lo = std::max(cv.lo, tv.lo), hi = std::min(cv.hi, tv.hi);
            ++compared;
            if (bits(fast.lo) != bits(lo) || bits(fast.hi) != bits(hi) || bits(fast.width) != bits(hi - lo)) {
                if (mismatches++ == 0) {
                    std::ostringstream out;
                    out.precision(17);
                    out << "arch " << n << " z " << z << " H " << H << ": lanes " << fast.lo << " " << fast.hi
                        << ", walks " << lo << " " << hi;
                    first = out.str();
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << mismatches << " of " << compared << ": " << first;
}

TEST(DissymmetricVRanges, TheBestVerticalThrustIsTheBestLineAtZAndH) {
    CircularArch a;
    a.voussoirs = 24;
    a.thickness = 2.0;
    a.strength = 50;
    auto run = loadedArch(a);
    const CrownData& c = run->model.crown;
    const double z = c.zmid + 0.1 * c.t0;
    const DissymmetricBounds b = dissymmetricBounds(run->model, run->work.dissym, z);
    const double H = (b.hmin + b.hmax) / 2;
    const VRange vr = vRange(*run, z, H);
    ASSERT_GT(vr.width, 0);
    const LineChoice best = bestV(*run, z, H);
    EXPECT_EQ(run->work.results.vIntervalError, 0);
    EXPECT_EQ(best.H, H);
    EXPECT_GE(best.V, vr.lo);
    EXPECT_LE(best.V, vr.hi);
    // No V of a fine survey does better than the search, beyond its
    // precision of 1/75 of the interval's scale.
    const double rho = 2 * (c.zmid - z) / c.t0;
    double surveyed = 1e300;
    for (int k = 0; k <= 400; ++k) {
        const double V = vr.lo + (vr.hi - vr.lo) * k / 400;
        surveyed = std::min(surveyed, evaluateDissymmetricLine(*run, 25, 25, rho, H, V));
    }
    EXPECT_LE(best.rate, surveyed * 1.02);
    EXPECT_EQ(evaluateDissymmetricLine(*run, 25, 25, rho, H, best.V), best.rate);
}

TEST(DissymmetricVRanges, AnEmptyVIntervalStopsTheSearch) {
    CircularArch a;
    a.voussoirs = 24;
    auto run = loadedArch(a);
    const double z = run->model.crown.zmid;
    const DissymmetricBounds b = dissymmetricBounds(run->model, run->work.dissym, z);
    // Below the smallest thrust of the domain no line passes inside every joint.
    run->work.results.vIntervalError = 0;
    bestV(*run, z, b.hmin * 0.5);
    EXPECT_EQ(run->work.results.vIntervalError, 1);
}

// The dissymmetric analysis of the current case.
void analyse(test::ArchCase& run) {
    run.work.results = ResultsFile{};
    analyseDissymmetric(run);
}

TEST(DissymmetricAnalysis, TheOptimalLineIsACompressedLineInsideEveryJoint) {
    CircularArch a;
    a.voussoirs = 30;
    a.thickness = 1.8;
    a.strength = 80;
    auto run = loadedArch(a);
    analyse(*run);
    const ResultsFile& r = run->work.results;
    ASSERT_EQ(r.dissymTractionFound, 1);
    ASSERT_EQ(r.dissymProgress, 6);
    ASSERT_EQ(r.compressionStable, 1);
    ASSERT_EQ(r.vIntervalError, 0);
    EXPECT_EQ(r.phaseReached, 4);
    ASSERT_GT(r.fm, 0);
    const auto& opt = r.optimalLineDissym;
    const CrownData& c = run->model.crown;
    EXPECT_DOUBLE_EQ(opt[1], 2 * (c.zmid - opt[0]) / c.t0);
    EXPECT_GE(opt[0], r.characteristicLines[kRowZmin][0] - c.t0 / 240);
    EXPECT_LE(opt[0], r.characteristicLines[kRowZmax][0] + c.t0 / 240);
    // FM is the inverse of the rate of the optimal line.
    const double rate = evaluateDissymmetricLine(*run, 31, 31, opt[1], opt[2], opt[3]);
    EXPECT_NEAR(r.fm, 1 / rate, 1e-12 * r.fm);
    int joints = 0;
    forEachJoint(*run, c.zmid - opt[1] * c.t0 / 2, opt[2], [&](double n0, double n1, double m0, double m1, double t) {
        const double N = n0 + opt[3] * n1, M = m0 + opt[3] * m1;
        EXPECT_GT(N, 0);
        EXPECT_LE(std::fabs(2 * M / (N * t)), 1 + 1e-9);
        ++joints;
    });
    EXPECT_EQ(joints, 60);
    // The characteristic lines lie in the domain and in order of height.
    for (const int row : {kRowZmax, kRowZmin, kRowHmin, kRowHmax}) {
        const auto& line = r.characteristicLines[row];
        EXPECT_LE(line[2], line[4]) << "row " << row + 1;
    }
    EXPECT_GT(r.characteristicLines[kRowZmax][0], r.characteristicLines[kRowZmin][0]);
    EXPECT_LE(r.characteristicLines[kRowHmin][2], r.characteristicLines[kRowZmax][2]);
    EXPECT_GE(r.characteristicLines[kRowHmax][4], r.characteristicLines[kRowZmin][4]);
}

TEST(DissymmetricAnalysis, OnASymmetricCaseItFindsTheSymmetricLine) {
    // Forced on a symmetric arch under a symmetric load, the analysis of both
    // halves must find no vertical thrust at the crown and the FM of the
    // one-half analysis.  Not to the last digit: the dissymmetric search
    // stops its thrust search at 1/75 of the thrust (the symmetric one at
    // 1/100000), while the compressive thrusts at a crown height span only a
    // few per cent of it, so the line rate it finds at each crown height is
    // coarser and its FM somewhat lower (within 8 % below on these arches,
    // never above).
    struct Case {
        double thickness;
        double pointLoad;
    };
    for (const Case c : {Case{1.5, 0.0}, Case{1.5, 3.0}, Case{2.0, 0.0}, Case{2.0, 3.0}, Case{3.0, 3.0}}) {
        SCOPED_TRACE(::testing::Message() << "t " << c.thickness << " P " << c.pointLoad);
        CircularArch a;
        a.voussoirs = 60;
        a.thickness = c.thickness;
        a.strength = 100;
        if (c.pointLoad > 0) a.pointLoads = {{20, c.pointLoad}};
        auto symmetric = quietRun();
        buildCircularArch(*symmetric, a);
        symmetric->work.results = ResultsFile{};
        analyseSymmetric(*symmetric);
        auto both = quietRun();
        buildCircularArch(*both, a);
        analyse(*both);
        const double fmSym = symmetric->work.results.fm;
        const double fmBoth = both->work.results.fm;
        ASSERT_GT(fmSym, 0);
        EXPECT_EQ(both->work.results.vIntervalError, 0);
        EXPECT_LE(fmBoth, fmSym * (1 + 1e-6));
        EXPECT_GE(fmBoth, fmSym * 0.92);
        const auto& line = both->work.results.optimalLineDissym;
        EXPECT_LE(std::fabs(line[3]), 1e-9 * line[2]);  // V
        EXPECT_NEAR(line[0], symmetric->work.results.optimalLineSym[0], 0.01 * both->model.crown.t0);
        EXPECT_NEAR(line[2], symmetric->work.results.optimalLineSym[2], 0.02 * line[2]);
    }
}

TEST(DissymmetricAnalysis, LimitThicknessOfTheSemicircularArch) {
    // Under self weight alone the continuous semicircular arch needs a
    // thickness of about 0.1075 times its radius; the analysis of both
    // halves must find the same limit as the arch is symmetric (60 voussoirs
    // per half put it between 0.1074 and 0.1076).
    struct Case {
        double thickness;
        int found;
    };
    for (const Case c : {Case{1.2, 1}, Case{1.09, 1}, Case{1.06, 0}, Case{1.0, 0}}) {
        CircularArch a;
        a.voussoirs = 60;
        a.thickness = c.thickness;
        auto run = quietRun();
        buildCircularArch(*run, a);
        analyse(*run);
        EXPECT_EQ(run->work.results.dissymTractionFound, c.found) << "t/R " << c.thickness / a.radius;
        if (c.found == 0) {
            EXPECT_EQ(run->work.results.fm, 0.0);
            EXPECT_EQ(run->work.results.phaseReached, 3);
        } else {
            EXPECT_GT(run->work.results.fm, 0.0);
        }
    }
}

TEST(DissymmetricAnalysis, ADomainReachingTheCrownExtrados) {
    // A thick arch: lines at the crown extrados are inside the domain, so
    // ZMAX is the crown extrados itself, found without bisection.
    CircularArch a;
    a.voussoirs = 40;
    a.thickness = 3.0;
    auto run = loadedArch(a);
    analyse(*run);
    const ResultsFile& r = run->work.results;
    ASSERT_EQ(r.dissymTractionFound, 1);
    EXPECT_EQ(r.characteristicLines[kRowZmax][0], run->model.crown.Zext);
    EXPECT_EQ(r.characteristicLines[kRowZmax][1], -1.0);
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(r.characteristicLines[kRowAboveZmax][column], 0.0);
        EXPECT_EQ(r.characteristicLines[kRowZmaxInside][column], 0.0);
    }
    EXPECT_EQ(r.dissymProgress, 6);
}

TEST(DissymmetricAnalysis, NoLowerBoundOfTheThrustStopsTheSearch) {
    // Outward forces high on the crown voussoirs of a two-voussoir arch: no
    // line through two end points has a positive thrust from below, so the
    // minimum thrust cannot be bounded at the first crown height examined.
    // The search stops there, before any characteristic line: FM = 0.
    CircularArch a;
    a.voussoirs = 1;
    a.openingDegrees = 60;
    auto run = quietRun();
    buildCircularArch(*run, a);
    for (int side = 0; side < 2; ++side) {
        auto& row = run->loadCase.loads[side].appliedLoads[0];
        row[0] += 30.0;
        row[2] += 30.0 * run->model.crown.Zext;
        resolveLoads(*run, Side(side));
    }
    run->loadCase.loadSymmetric = 2;
    run->work.results = ResultsFile{};
    run->work.results.fm = 7.0;                  // left by an earlier case
    run->work.results.optimalLineDissym[0] = 3.0;
    analyseDissymmetric(*run);
    const ResultsFile& r = run->work.results;
    EXPECT_EQ(r.phaseReached, 3);
    EXPECT_EQ(r.dissymTractionFound, 1);
    EXPECT_EQ(r.dissymProgress, 0);
    EXPECT_EQ(r.fm, 0.0);
    EXPECT_EQ(r.optimalLineDissym[0], 3.0);  // the FM search did not run
    for (const auto& line : r.characteristicLines) EXPECT_EQ(line[0], 0.0);
}

TEST(DissymmetricAnalysis, AnFmSearchStoppedOnAnEmptyVIntervalRecordsFmZero) {
    // The FM search run on crown heights above the domain (where no line
    // passes inside every joint): the V search meets an empty interval and
    // the whole search stops; the case must not report the FM of an earlier
    // case nor a safe arch.
    CircularArch a;
    a.voussoirs = 30;
    a.thickness = 1.5;
    a.strength = 100;
    auto run = quietRun();
    buildCircularArch(*run, a);
    addOneSidedLoad(*run, a, kRight, 3, 5.0);
    run->work.results = ResultsFile{};
    dissymmetricLoadMoments(*run);
    dissymmetricDomain(*run);
    const double zmax = run->work.dissym.zmax;
    ASSERT_LT(zmax, run->model.crown.Zext - 0.1);
    run->work.dissym.zmin = zmax + 0.3 * (run->model.crown.Zext - zmax);
    run->work.dissym.zmax = run->model.crown.Zext;
    run->work.results.fm = 5.0;
    run->work.results.optimalLineDissym = {1, 2, 3, 4};
    dissymmetricFM(*run);
    EXPECT_EQ(run->work.results.phaseReached, 4);
    EXPECT_EQ(run->work.results.vIntervalError, 1);
    EXPECT_EQ(run->work.results.fm, 0.0);
    EXPECT_EQ(run->work.results.optimalLineDissym, (std::array<double, 4>{1, 2, 3, 4}));
}

TEST(DissymmetricAnalysis, APointLoadIsWorstNearTheQuarterSpanOfASegmentalArch) {
    // The classic result for a shallow arch: a point load moved from the
    // crown towards a springing lowers FM down to about the quarter of the
    // span (the middle of the half-arch) and raises it again beyond.
    CircularArch a;
    a.voussoirs = 40;
    a.openingDegrees = 45;
    a.thickness = 1.0;
    a.strength = 100;
    const double P = 10.0;
    auto atCrown = quietRun();
    buildCircularArch(*atCrown, a);
    addOneSidedLoad(*atCrown, a, kRight, 1, P / 2);
    addOneSidedLoad(*atCrown, a, kLeft, 1, P / 2);
    analyse(*atCrown);
    ASSERT_GT(atCrown->work.results.fm, 0);
    double previous = atCrown->work.results.fm;
    double lowest = previous;
    int lowestAt = 0;
    for (int voussoir = 1; voussoir <= 40; voussoir += 3) {
        auto run = quietRun();
        buildCircularArch(*run, a);
        addOneSidedLoad(*run, a, kRight, voussoir, P);
        analyse(*run);
        const ResultsFile& r = run->work.results;
        SCOPED_TRACE(voussoir);
        ASSERT_EQ(r.dissymTractionFound, 1);
        ASSERT_EQ(r.vIntervalError, 0);
        ASSERT_GT(r.fm, 0);
        if (voussoir <= 13) {
            EXPECT_LT(r.fm, previous);  // from the crown to a third of the half-arch
        }
        if (voussoir >= 25) {
            EXPECT_GT(r.fm, previous);  // beyond two thirds of it
        }
        if (r.fm < lowest) {
            lowest = r.fm;
            lowestAt = voussoir;
        }
        previous = r.fm;
    }
    // The worst place lies near the middle of the half-arch.
    EXPECT_GE(lowestAt, 14);
    EXPECT_LE(lowestAt, 24);
    EXPECT_LT(lowest, 0.8 * atCrown->work.results.fm);
}

TEST(DissymmetricAnalysis, APointLoadOnOneHalfAndItsPosition) {
    // A point load on the right half-arch of a semicircular arch (unlike a
    // shallow arch, above): placed next to the crown it bends the line most; moved towards the springing
    // it goes more and more directly into the support, the line of the self
    // weight comes back and FM rises towards the unloaded arch's.  The
    // vertical thrust at the crown carries about half of a load placed next
    // to the crown to the other half, and almost nothing of a load near the
    // springing.
    CircularArch a;
    a.voussoirs = 60;
    a.thickness = 1.5;
    a.strength = 100;
    auto unloaded = quietRun();
    buildCircularArch(*unloaded, a);
    analyse(*unloaded);
    const double fmUnloaded = unloaded->work.results.fm;
    ASSERT_GT(fmUnloaded, 0);
    const double P = 3.0;
    double previous = 0.0;
    for (const int voussoir : {1, 9, 17, 25, 33}) {
        auto run = quietRun();
        buildCircularArch(*run, a);
        addOneSidedLoad(*run, a, kRight, voussoir, P);
        analyse(*run);
        const ResultsFile& r = run->work.results;
        SCOPED_TRACE(voussoir);
        ASSERT_EQ(r.dissymTractionFound, 1);
        ASSERT_EQ(r.vIntervalError, 0);
        EXPECT_GT(r.fm, previous);
        if (voussoir == 1) {
            EXPECT_LT(r.fm, 0.6 * fmUnloaded);
            EXPECT_NEAR(r.optimalLineDissym[3], P / 2, 0.05 * P);
        }
        previous = r.fm;
    }
    auto nearSpringing = quietRun();
    buildCircularArch(*nearSpringing, a);
    addOneSidedLoad(*nearSpringing, a, kRight, 59, P);
    analyse(*nearSpringing);
    EXPECT_NEAR(nearSpringing->work.results.optimalLineDissym[3], 0.0, 0.02 * P);
    EXPECT_NEAR(nearSpringing->work.results.fm, fmUnloaded, 0.1 * fmUnloaded);
}

}  // namespace
}  // namespace karvo::test
