// A small linear-programme interface for the assessment.  The solver behind
// it is COIN-OR CLP (lpsolver.cpp is the only file that sees it), so that the
// rest of the code and its tests do not depend on the library.
//
//   maximise (or minimise)  c . x
//   subject to              rowLower <= A x <= rowUpper
//                           columnLower <= x <= columnUpper
//
// Bounds of +-kLpInfinity or beyond mean "none".  Rows are added one at a
// time as sparse (column, coefficient) lists.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace karvo {

inline constexpr double kLpInfinity = 1e30;

struct LinearProgramme {
    std::vector<double> objective;    // one per column
    std::vector<double> columnLower;  // one per column
    std::vector<double> columnUpper;  // one per column
    // Rows in compressed form: the entries of row r are rowStart[r] ..
    // rowStart[r + 1] - 1 of rowIndex / rowValue.
    std::vector<int> rowStart{0};
    std::vector<int> rowIndex;
    std::vector<double> rowValue;
    std::vector<double> rowLower;
    std::vector<double> rowUpper;
    bool maximise = true;

    int columns() const { return static_cast<int>(objective.size()); }
    int rows() const { return static_cast<int>(rowLower.size()); }
    // Adds a column; returns its index.
    int addColumn(double cost, double lower, double upper);
    // Adds the row lower <= sum coefficient * x[column] <= upper; returns its index.
    int addRow(const std::vector<std::pair<int, double>>& entries, double lower, double upper);
    int addRow(std::initializer_list<std::pair<int, double>> entries, double lower, double upper);
};

enum class LpStatus { optimal, infeasible, unbounded, failed };

struct LpSolution {
    LpStatus status = LpStatus::failed;
    double objective = 0.0;
    std::vector<double> x;            // column values
    std::vector<double> rowActivity;  // A x
    // The dual value of each row: its rate of change of the objective with
    // the row's active bound (0 for a row whose bounds are not reached).
    std::vector<double> rowDual;
};

// Solves with the dual simplex from scratch (no state is kept between calls,
// so calls on several threads at once are independent).  Deterministic: the
// same programme gives the same solution bit for bit.
LpSolution solveLinearProgramme(const LinearProgramme& lp);

}  // namespace karvo
