// The linear-programme interface: optimum, infeasibility, unboundedness.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assessment/lpsolver.h"

namespace karvo {
namespace {

TEST(LinearProgramme, SolvesSmallProgrammesAndTellsTheirStatus) {
    // max 3x + 2y, x + y <= 4, x + 3y <= 6, x <= 3: optimum at (3, 1), 11.
    LinearProgramme lp;
    const int x = lp.addColumn(3.0, 0.0, 3.0);
    const int y = lp.addColumn(2.0, 0.0, kLpInfinity);
    lp.addRow({{x, 1.0}, {y, 1.0}}, -kLpInfinity, 4.0);
    lp.addRow({{x, 1.0}, {y, 3.0}}, -kLpInfinity, 6.0);
    LpSolution s = solveLinearProgramme(lp);
    ASSERT_EQ(s.status, LpStatus::optimal);
    EXPECT_NEAR(s.objective, 11.0, 1e-12);
    EXPECT_NEAR(s.x[0], 3.0, 1e-12);
    EXPECT_NEAR(s.x[1], 1.0, 1e-12);
    EXPECT_NEAR(s.rowActivity[1], 6.0, 1e-12);

    lp.maximise = false;  // min 3x + 2y: the origin
    s = solveLinearProgramme(lp);
    ASSERT_EQ(s.status, LpStatus::optimal);
    EXPECT_NEAR(s.objective, 0.0, 1e-12);

    LinearProgramme empty;  // x >= 2 and x <= 1
    const int e = empty.addColumn(1.0, -kLpInfinity, kLpInfinity);
    empty.addRow({{e, 1.0}}, 2.0, kLpInfinity);
    empty.addRow({{e, 1.0}}, -kLpInfinity, 1.0);
    EXPECT_EQ(solveLinearProgramme(empty).status, LpStatus::infeasible);

    LinearProgramme open;  // max x with x >= 1 only
    const int o = open.addColumn(1.0, -kLpInfinity, kLpInfinity);
    open.addRow({{o, 1.0}}, 1.0, kLpInfinity);
    EXPECT_EQ(solveLinearProgramme(open).status, LpStatus::unbounded);
}


// Tall programmes like the static theorem's (four dense columns, from two to
// a few thousand rows), on the work areas the solver is given for their
// size: each solves to an optimum that a dual certificate proves.
//   max x1 + x2 + x3 + x4,  sum_j w_rj x_j <= 1 (w in [0.5, 1.5]),  x >= 0
TEST(LinearProgramme, TallProgrammesSolveToAProvenOptimum) {
    for (const int rows : {2, 50, 400, 1500, 4000}) {
        SCOPED_TRACE(rows);
        LinearProgramme lp;
        for (int j = 0; j < 4; ++j) lp.addColumn(1.0, 0.0, kLpInfinity);
        std::vector<std::vector<double>> w;
        for (int r = 0; r < rows; ++r) {
            std::vector<double> row;
            for (int j = 0; j < 4; ++j) row.push_back(1.0 + 0.5 * std::sin(1.7 * r + 2.3 * j + 0.1 * r * j));
            lp.addRow({{0, row[0]}, {1, row[1]}, {2, row[2]}, {3, row[3]}}, -kLpInfinity, 1.0);
            w.push_back(row);
        }
        const LpSolution s = solveLinearProgramme(lp);
        ASSERT_EQ(s.status, LpStatus::optimal);
        for (int r = 0; r < rows; ++r) EXPECT_LE(s.rowActivity[static_cast<std::size_t>(r)], 1.0 + 1e-9);
        // Dual: y >= 0 with W^T y >= 1 for every column and sum y = the optimum.
        double dualObjective = 0;
        std::vector<double> reduced(4, 0.0);
        for (int r = 0; r < rows; ++r) {
            const double y = std::fabs(s.rowDual[static_cast<std::size_t>(r)]);
            dualObjective += y;
            for (int j = 0; j < 4; ++j) reduced[static_cast<std::size_t>(j)] += w[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] * y;
        }
        for (double v : reduced) EXPECT_GE(v, 1.0 - 1e-9);
        EXPECT_NEAR(dualObjective, s.objective, 1e-9 * s.objective);
        EXPECT_GT(s.objective, 0.5);
    }
}

TEST(LinearProgramme, GrowingProgrammeSolvesAgainAfterNewRows) {
    // min r over cuts r >= a x + b of the convex x^2 - 2x, added one by one
    // at the current point (Kelley's cutting planes): each solve is the
    // optimum of the rows so far, and the optimum rises towards -1 at x = 1.
    LinearProgramme lp;
    lp.maximise = false;
    lp.addColumn(0.0, -3.0, 3.0);           // x
    lp.addColumn(1.0, -kLpInfinity, kLpInfinity);  // r
    GrowingProgramme programme;
    startGrowingProgramme(programme, lp, 1e-12);
    LpSolution s;
    solveGrowingProgramme(programme, s);
    EXPECT_EQ(s.status, LpStatus::unbounded);
    double x = 3.0, previous = -kLpInfinity;
    static constexpr int columns[] = {0, 1};
    for (int k = 0; k < 40; ++k) {
        // tangent at x: r >= (2x - 2) y - x^2  <=>  (2x - 2) y - r <= x^2
        const double values[] = {2 * x - 2, -1.0};
        addGrowingRow(programme, columns, values, -kLpInfinity, x * x);
        if (k == 0) {
            x = -3.0;
            continue;
        }
        solveGrowingProgramme(programme, s);
        ASSERT_EQ(s.status, LpStatus::optimal);
        EXPECT_GE(s.objective, previous - 1e-12);
        previous = s.objective;
        x = s.x[0];
    }
    EXPECT_EQ(growingRowCount(programme), 40);
    EXPECT_NEAR(x, 1.0, 1e-6);
    EXPECT_NEAR(s.objective, -1.0, 1e-10);
    // The same rows solved from the slack basis give the same optimum.
    LpSolution again;
    solveGrowingProgramme(programme, again, true);
    ASSERT_EQ(again.status, LpStatus::optimal);
    EXPECT_NEAR(again.objective, s.objective, 1e-12);

    addGrowingRow(programme, columns, std::vector<double>{1.0, 0.0}, 5.0, kLpInfinity);  // x >= 5 > 3
    solveGrowingProgramme(programme, s);
    EXPECT_EQ(s.status, LpStatus::infeasible);
}

}  // namespace
}  // namespace karvo
