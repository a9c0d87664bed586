// The dissymmetric thrust bounds in use against the reference over every
// pair of joints, bit for bit on the six outputs (HMIN, VMIN, its category,
// HMAX, VMAX, its category), on joint sequences made to hit the branches a
// faster computation is likely to get wrong: exact ties between pairs, end
// points collinear with the crown point, determinants a hair either side of
// the pair tolerance, abscissas of 0 or below the abscissa tolerance, load
// moments proportional to the abscissas (numerators of exactly 0), arches
// given at large altitudes, and ordinary random arches.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "test_dissym_fixture.h"

namespace karvo::test {
namespace {



struct Tally {
    long heights = 0;
    long mismatches = 0;
    std::string first;
    // Which kinds of result the sequences produced, so that a generator
    // that stops reaching them shows.
    long lowerCategories[5] = {};
    long upperCategories[5] = {};
    long zeroThrust = 0;        // HMIN of exactly 0 with a category (a degenerate lower candidate)
    long degenerateUpper = 0;   // HMAX at the degenerate thrust 1e10
    long bySweeps = 0;          // heights the sweeps decided (the others fall back)
};

void compareAt(const ArchModel& model, const DissymmetricWork& work, double z, Tally& t, const std::string& where) {
    // The screen (the bounds in use on the larger arches), on these small
    // sequences too.
    BoundsPath path = BoundsPath::everyPair;
    const DissymmetricBounds used = dissymmetricBoundsScreened(work, model.geometry.jointCount[kLeft], z, &path);
    const DissymmetricBounds windows = dissymmetricBoundsScreened(work, model.geometry.jointCount[kLeft], z, nullptr, false);
    const DissymmetricBounds reference = dissymmetricBoundsReference(work, model.geometry.jointCount[kLeft], z);
    ++t.heights;
    if (path == BoundsPath::sweeps) ++t.bySweeps;
    if (!sameBits(windows, reference)) {
        if (t.mismatches == 0) {
            std::ostringstream out;
            out.precision(17);
            out << where << " z " << z << "\n  windows:   " << describe(windows) << "\n  reference: " << describe(reference);
            t.first = out.str();
        }
        ++t.mismatches;
    }
    ++t.lowerCategories[reference.lowerCategory];
    ++t.upperCategories[reference.upperCategory];
    if (reference.lowerCategory != 0 && reference.hmin == 0.0) ++t.zeroThrust;
    if (reference.hmax == 1e10) ++t.degenerateUpper;
    if (!sameBits(used, reference)) {
        if (t.mismatches == 0) {
            std::ostringstream out;
            out.precision(17);
            out << where << " z " << z << "\n  in use:    " << describe(used) << "\n  reference: " << describe(reference);
            t.first = out.str();
        }
        ++t.mismatches;
    }
}

// A combined joint sequence written directly: `left` joints on the left
// (positions 0 .. left - 2 from the springing, abscissas negative), the crown
// at position left - 1, `right` - 1 joints on the right.
struct Sequence {
    std::unique_ptr<ArchModel> model = std::make_unique<ArchModel>();
    std::unique_ptr<DissymmetricWork> work = std::make_unique<DissymmetricWork>();
    int crown = 0;
};

Sequence emptySequence(int left, int right) {
    Sequence s;
    s.model->geometry.jointCount = {static_cast<std::int16_t>(right), static_cast<std::int16_t>(left)};
    s.work->positions = left + right - 1;
    s.crown = left - 1;
    return s;
}

enum class Kind { grid, proportionalMoments, nearTolerance, tinyAbscissas, altitude };

// Values on a coarse dyadic grid make exact ties and exact collinearities
// frequent; the other kinds start from it and push one feature to its edge.
Sequence adversarialSequence(Kind kind, std::mt19937_64& random) {
    std::uniform_int_distribution<int> count(2, 9);
    std::uniform_int_distribution<int> step(0, 16);
    std::uniform_int_distribution<int> signedStep(-8, 8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Sequence s = emptySequence(count(random), count(random));
    DissymmetricWork& w = *s.work;
    const double lift = kind == Kind::altitude ? (unit(random) < 0.5 ? 1e5 : 1e7) : 0.0;
    for (int p = 0; p < w.positions; ++p) {
        const double side = p < s.crown ? -1.0 : 1.0;
        const double distance = p == s.crown ? 0.0 : 0.25 * (1 + std::abs(p - s.crown) + step(random) % 3);
        const double thickness = 0.25 * (1 + step(random) % 4);
        w.xe[p] = side * distance;
        w.xi[p] = side * distance * (unit(random) < 0.3 ? 1.0 : 0.75);
        w.ye[p] = lift + 4.0 - 0.25 * (std::abs(p - s.crown) + step(random) % 2);
        w.yi[p] = w.ye[p] - thickness;
        if (p == s.crown) continue;
        if (kind == Kind::proportionalMoments) {
            // G = c x: the numerators of pairs sharing c vanish exactly.
            const double c = 0.5 * (signedStep(random) % 3);
            w.gi[p] = c * w.xi[p];
            w.ge[p] = c * w.xe[p];
        } else {
            w.gi[p] = 0.5 * signedStep(random);
            w.ge[p] = 0.5 * signedStep(random);
        }
    }
    if (kind == Kind::tinyAbscissas) {
        const double tiny[] = {0.0, -0.0, 1e-21, -1e-21, 1e-19, -1e-19};
        for (int k = 0; k < 3; ++k) {
            const int p = static_cast<int>(unit(random) * w.positions);
            if (p == s.crown) continue;
            const double x = tiny[static_cast<int>(unit(random) * 6)];
            if (unit(random) < 0.5) w.xi[p] = x;
            else w.xe[p] = x;
        }
    }
    return s;
}

// Crown heights on the same grid (heights above a point of 0 exactly), in
// between, and at the crown's own ordinates.
double gridHeight(const Sequence& s, std::mt19937_64& random) {
    std::uniform_int_distribution<int> step(0, 24);
    const DissymmetricWork& w = *s.work;
    return w.yi[s.crown] - 1.0 + 0.25 * step(random) + (step(random) % 5 == 0 ? 0.125 : 0.0);
}

// Moves the intrados point of position b so that the determinant of the pair
// (a, b) at height z, as the bounds compute it, lands near `target`.
void aimDeterminant(DissymmetricWork& w, int a, int b, double z, double target, bool extradosOfB) {
    const double dIa = z - w.yi[a];
    const double xIa = w.xi[a];
    if (xIa == 0.0) return;
    const double xb = extradosOfB ? w.xe[b] : w.xi[b];
    // det = dIa xb - db xIa = target  =>  db = (dIa xb - target) / xIa
    const double db = (dIa * xb - target) / xIa;
    if (extradosOfB) w.ye[b] = z - db;
    else w.yi[b] = z - db;
}

TEST(DissymmetricBoundsReference, AdversarialSequencesGiveTheSameBits) {
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Tally t;
    const Kind kinds[] = {Kind::grid, Kind::proportionalMoments, Kind::nearTolerance, Kind::tinyAbscissas,
                          Kind::altitude};
    for (int n = 0; n < 4000; ++n) {
        const Kind kind = kinds[n % 5];
        Sequence s = adversarialSequence(kind, random);
        const std::string where = "sequence " + std::to_string(n);
        for (int k = 0; k < 12; ++k) {
            const double z = gridHeight(s, random);
            if (kind == Kind::nearTolerance) {
                // Every pair kind: intrados across the crown, intrados with
                // extrados on one side; determinants at, just inside and just
                // outside the tolerance, of both signs.
                const double targets[] = {1e-10, -1e-10, 0.99e-10, -0.99e-10, 1.01e-10, -1.01e-10, 0.0, 5e-11};
                const int a = static_cast<int>(unit(random) * s.crown);
                const int b = s.crown + 1 + static_cast<int>(unit(random) * (s.work->positions - s.crown - 1));
                const int c = unit(random) < 0.5 && a + 1 < s.crown ? a + 1 : a;
                aimDeterminant(*s.work, a, b, z, targets[k % 8], false);
                if (c != a) aimDeterminant(*s.work, a, c, z, targets[(k + 3) % 8], true);
            }
            compareAt(*s.model, *s.work, z, t, where);
        }
    }
    EXPECT_EQ(t.mismatches, 0) << t.mismatches << " of " << t.heights << "\n" << t.first;
    // The sequences reach every category, the degenerate lower candidate of
    // no thrust and the degenerate upper thrust.
    for (int c = 1; c <= 4; ++c) {
        EXPECT_GT(t.lowerCategories[c], 0) << "lower category " << c;
        EXPECT_GT(t.upperCategories[c], 0) << "upper category " << c;
    }
    EXPECT_GT(t.lowerCategories[0], 0) << "no lower bound";
    EXPECT_GT(t.zeroThrust, 0);
    EXPECT_GT(t.degenerateUpper, 0);
    std::printf("adversarial sequences: %ld of %ld heights decided by the sweeps\n", t.bySweeps, t.heights);
    EXPECT_GT(t.bySweeps, 0);
}

// Ordinary arches: circular arches with loads on one half, over the crown
// joint and a little beyond, and the same arch lifted to a large altitude.
TEST(DissymmetricBoundsReference, RandomArchesGiveTheSameBits) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Tally t;
    for (int n = 0; n < 200; ++n) {
        CircularArch arch;
        arch.radius = 2.0 + 18.0 * unit(random);
        arch.thickness = arch.radius * (0.05 + 0.25 * unit(random));
        arch.openingDegrees = 30.0 + 80.0 * unit(random);
        arch.voussoirs = 3 + static_cast<int>(unit(random) * 60);
        auto run = quietRun();
        buildCircularArch(*run, arch);
        if (n % 3 != 0) {
            addOneSidedLoad(*run, arch, unit(random) < 0.5 ? kRight : kLeft,
                            1 + static_cast<int>(unit(random) * arch.voussoirs), halfArchWeight(arch) * unit(random));
        }
        if (n % 4 == 1) {
            for (auto& side : run->model.geometry.jointPoints) {
                for (auto& point : side) {
                    point[1] += 1e6;
                    point[3] += 1e6;
                }
            }
        }
        run->model.crown = crownData(run->model.geometry);
        dissymmetricLoadMoments(*run);
        const CrownData& c = run->model.crown;
        for (int k = 0; k <= 40; ++k) {
            const double z = c.Zint - c.t0 / 10 + k * (c.t0 * 1.15 / 40);
            compareAt(run->model, run->work.dissym, z, t, "arch " + std::to_string(n));
        }
    }
    EXPECT_EQ(t.mismatches, 0) << t.mismatches << " of " << t.heights << "\n" << t.first;
    EXPECT_GE(t.bySweeps, t.heights * 9 / 10) << t.bySweeps << " of " << t.heights;
}

}  // namespace
}  // namespace karvo::test
