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
#include <memory>
#include <span>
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

// Solves with the dual simplex from scratch, and a programme it finds without
// an optimum again with the primal simplex (no state is kept between calls,
// so calls on several threads at once are independent).  Deterministic: the
// same programme gives the same solution bit for bit.
LpSolution solveLinearProgramme(const LinearProgramme& lp);

// A programme that grows by rows between solves (cutting planes): the solver
// keeps its last basis, and a solve after new rows restarts the dual simplex
// from the previous optimum (still dual feasible), a few pivots instead of a
// solve from scratch.  One per search, owned by its caller: calls on several
// threads with their own programmes are independent, and the same sequence
// of rows gives the same solutions bit for bit.
struct GrowingSolverState;  // the solver's model, seen only by lpsolver.cpp
struct GrowingProgramme {
    std::unique_ptr<GrowingSolverState> state;
    GrowingProgramme();
    GrowingProgramme(GrowingProgramme&&) noexcept;
    GrowingProgramme& operator=(GrowingProgramme&&) noexcept;
    ~GrowingProgramme();
};

// Loads the columns and rows of `lp`.  `tolerance` is the primal and dual
// feasibility tolerance of the simplex (CLP's default is 1e-7); a cutting
// plane search that certifies its optimum to many digits needs it tighter.
void startGrowingProgramme(GrowingProgramme& programme, const LinearProgramme& lp, double tolerance);
// Queues the row lower <= sum values[i] * x[columns[i]] <= upper for the next solve.
void addGrowingRow(GrowingProgramme& programme, std::span<const int> columns, std::span<const double> values,
                   double lower, double upper);
// Adds the queued rows and solves from the last basis (or, when
// `fromSlackBasis`, from the basis of the rows' slacks, as a first solve).
void solveGrowingProgramme(GrowingProgramme& programme, LpSolution& solution, bool fromSlackBasis = false);
int growingRowCount(const GrowingProgramme& programme);

}  // namespace karvo
