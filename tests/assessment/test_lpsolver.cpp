// The linear-programme interface: optimum, infeasibility, unboundedness.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace karvo
