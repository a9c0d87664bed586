// The linear-programme interface on COIN-OR CLP.
#include "assessment/lpsolver.h"

#include <coin/ClpFactorization.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>

#include <algorithm>

namespace karvo {

int LinearProgramme::addColumn(double cost, double lower, double upper) {
    objective.push_back(cost);
    columnLower.push_back(lower);
    columnUpper.push_back(upper);
    return columns() - 1;
}

int LinearProgramme::addRow(const std::vector<std::pair<int, double>>& entries, double lower, double upper) {
    for (const auto& [column, value] : entries) {
        rowIndex.push_back(column);
        rowValue.push_back(value);
    }
    rowStart.push_back(static_cast<int>(rowIndex.size()));
    rowLower.push_back(lower);
    rowUpper.push_back(upper);
    return rows() - 1;
}

int LinearProgramme::addRow(std::initializer_list<std::pair<int, double>> entries, double lower, double upper) {
    return addRow(std::vector<std::pair<int, double>>(entries), lower, upper);
}

namespace {

LpStatus statusOf(const ClpSimplex& model) {
    switch (model.status()) {
        case 0: return LpStatus::optimal;
        case 1: return LpStatus::infeasible;
        case 2: return LpStatus::unbounded;
        default: return LpStatus::failed;
    }
}

// The solver sizes the work areas of every factorization from a guess of at
// least 20,000 entries for L and twice that for U, whatever the size of the
// programme: about 1 MB allocated and released by every solve, and held per
// thread by the allocator.  The programmes here have a few hundred to a few
// thousand rows and three or four columns: a basis holds the slacks of the
// rows and at most four columns, and the factors use about the elements of
// the basis: at most 1.2 times (elements + rows) for U and 0.9 times for L,
// measured over the examples, the benchmark arches and their sweeps.  The
// areas are scaled down to 2 x elements + rows + 500 entries for L (twice
// that for U): two to three times that use, and far above the size (about
// the number of rows) below which the solver fails.  Only memory changes: on
// the examples and the benchmark arches every figure stays the same to the
// last bit.
void fitFactorizationAreas(ClpSimplex& model) {
    const double wanted = 2.0 * static_cast<double>(model.getNumElements()) + model.numberRows() + 500.0;
    model.factorization()->areaFactor(std::min(1.0, wanted / 20000.0));
}

// Loads the columns, rows and objective of `lp` into a fresh model.
void loadProgramme(ClpSimplex& model, const LinearProgramme& lp) {
    const int n = lp.columns();
    const int m = lp.rows();
    std::vector<int> lengths(static_cast<std::size_t>(m));
    for (int r = 0; r < m; ++r) lengths[static_cast<std::size_t>(r)] = lp.rowStart[r + 1] - lp.rowStart[r];
    // Row-ordered matrix: CLP takes it as given.
    CoinPackedMatrix matrix(false, n, m, static_cast<CoinBigIndex>(lp.rowIndex.size()), lp.rowValue.data(),
                            lp.rowIndex.data(), lp.rowStart.data(), lengths.data());
    model.setLogLevel(0);
    std::vector<double> cost(lp.objective);
    model.loadProblem(matrix, lp.columnLower.data(), lp.columnUpper.data(), cost.data(), lp.rowLower.data(),
                      lp.rowUpper.data());
    model.setOptimizationDirection(lp.maximise ? -1.0 : 1.0);
    fitFactorizationAreas(model);
}

}  // namespace

LpSolution solveLinearProgramme(const LinearProgramme& lp) {
    LpSolution solution;
    const int n = lp.columns();
    const int m = lp.rows();
    ClpSimplex model;
    loadProgramme(model, lp);
    model.dual();
    const ClpSimplex* solved = &model;
    // The dual simplex can declare a feasible programme infeasible (seen on
    // joints shrunk to thin bands, where its ratio tests stall on rows of
    // nearly equal slopes), and the searches above trust that verdict: a
    // programme without an optimum is solved again by the primal simplex on
    // a fresh model, whose verdict stands.
    ClpSimplex again;
    if (statusOf(model) != LpStatus::optimal) {
        loadProgramme(again, lp);
        again.primal();
        solved = &again;
    }
    solution.status = statusOf(*solved);
    if (solution.status == LpStatus::optimal) {
        solution.objective = solved->objectiveValue();
        const double* x = solved->primalColumnSolution();
        solution.x.assign(x, x + n);
        const double* activity = solved->primalRowSolution();
        solution.rowActivity.assign(activity, activity + m);
        const double* dual = solved->dualRowSolution();
        solution.rowDual.assign(dual, dual + m);
    }
    return solution;
}

struct GrowingSolverState {
    ClpSimplex model;
    // Rows queued since the last solve, in CLP's compressed row form.
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> columns;
    std::vector<double> values;
    std::vector<double> lower;
    std::vector<double> upper;
};

GrowingProgramme::GrowingProgramme() = default;
GrowingProgramme::GrowingProgramme(GrowingProgramme&&) noexcept = default;
GrowingProgramme& GrowingProgramme::operator=(GrowingProgramme&&) noexcept = default;
GrowingProgramme::~GrowingProgramme() = default;

void startGrowingProgramme(GrowingProgramme& programme, const LinearProgramme& lp, double tolerance) {
    programme.state = std::make_unique<GrowingSolverState>();
    ClpSimplex& model = programme.state->model;
    loadProgramme(model, lp);
    model.setPrimalTolerance(tolerance);
    model.setDualTolerance(tolerance);
    // The caller's rows come scaled; the solver's own scaling of a programme
    // that grows by rows changed from one solve to the next and left scaled
    // optima that were not optima of the rows themselves.
    model.scaling(0);
}

void addGrowingRow(GrowingProgramme& programme, std::span<const int> columns, std::span<const double> values,
                   double lower, double upper) {
    GrowingSolverState& s = *programme.state;
    s.columns.insert(s.columns.end(), columns.begin(), columns.end());
    s.values.insert(s.values.end(), values.begin(), values.end());
    s.starts.push_back(static_cast<CoinBigIndex>(s.columns.size()));
    s.lower.push_back(lower);
    s.upper.push_back(upper);
}

void solveGrowingProgramme(GrowingProgramme& programme, LpSolution& solution, bool fromSlackBasis) {
    GrowingSolverState& s = *programme.state;
    ClpSimplex& model = s.model;
    if (!s.lower.empty()) {
        model.addRows(static_cast<int>(s.lower.size()), s.lower.data(), s.upper.data(), s.starts.data(),
                      s.columns.data(), s.values.data());
        s.starts.assign(1, 0);
        s.columns.clear();
        s.values.clear();
        s.lower.clear();
        s.upper.clear();
    }
    if (fromSlackBasis) model.allSlackBasis(true);
    fitFactorizationAreas(model);
    model.dual(0);
    solution.status = statusOf(model);
    if (solution.status != LpStatus::optimal) return;
    solution.objective = model.objectiveValue();
    const double* x = model.primalColumnSolution();
    solution.x.assign(x, x + model.numberColumns());
    const double* activity = model.primalRowSolution();
    solution.rowActivity.assign(activity, activity + model.numberRows());
}

int growingRowCount(const GrowingProgramme& programme) {
    return programme.state->model.numberRows() + static_cast<int>(programme.state->lower.size());
}

}  // namespace karvo
