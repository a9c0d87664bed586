// The linear-programme interface on COIN-OR CLP.
#include "assessment/lpsolver.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>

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

LpSolution solveLinearProgramme(const LinearProgramme& lp) {
    LpSolution solution;
    const int n = lp.columns();
    const int m = lp.rows();
    std::vector<int> lengths(static_cast<std::size_t>(m));
    for (int r = 0; r < m; ++r) lengths[static_cast<std::size_t>(r)] = lp.rowStart[r + 1] - lp.rowStart[r];
    // Row-ordered matrix: CLP takes it as given.
    CoinPackedMatrix matrix(false, n, m, static_cast<CoinBigIndex>(lp.rowIndex.size()), lp.rowValue.data(),
                            lp.rowIndex.data(), lp.rowStart.data(), lengths.data());
    ClpSimplex model;
    model.setLogLevel(0);
    std::vector<double> cost(lp.objective);
    model.loadProblem(matrix, lp.columnLower.data(), lp.columnUpper.data(), cost.data(), lp.rowLower.data(),
                      lp.rowUpper.data());
    model.setOptimizationDirection(lp.maximise ? -1.0 : 1.0);
    model.dual();
    const int status = model.status();
    if (status == 0) solution.status = LpStatus::optimal;
    else if (status == 1) solution.status = LpStatus::infeasible;
    else if (status == 2) solution.status = LpStatus::unbounded;
    else solution.status = LpStatus::failed;
    if (solution.status == LpStatus::optimal) {
        solution.objective = model.objectiveValue();
        const double* x = model.primalColumnSolution();
        solution.x.assign(x, x + n);
        const double* activity = model.primalRowSolution();
        solution.rowActivity.assign(activity, activity + m);
        const double* dual = model.dualRowSolution();
        solution.rowDual.assign(dual, dual + m);
    }
    return solution;
}

}  // namespace karvo
