// The exact figures of the capacity of a load case: FMexact of the case as
// given with its optimal line, and lambdaCexact, the factor on the live loads
// at which FMexact falls to 1 (the exact twin of lambdaC: crushing judged on
// the best line of thrust rather than on the line the chain's search finds).
#pragma once

#include <string>

#include "assessment/capacitycase.h"
#include "assessment/fmexact.h"

namespace karvo {

// The error of a sample whose linear programme gave no answer (no error
// number of the suite: the search of lambdaCexact stops on it).
inline constexpr int kExactSolverFailed = -1;

// FMexact of the case with its live coefficients multiplied by `lam` (its
// combination error, if any, in the sample); the combined loads are left in
// work.block.
FmSample exactFmWithLiveFactor(const ArchProblem& problem, const LoadCase& loadCase, double lam, int caseNumber,
                               CapacityWork& work, ExactFM* exact = nullptr);

// Fills c.FMexact, c.exactLine and c.lambdaCexact for a case whose capacity
// `c` holds (nothing when the case itself stopped with an error).  The search
// of lambdaCexact is the search of lambdaC (the same bracket below the
// collapse factor, the same precision) on FMexact.
void addExactCapacity(const ArchProblem& problem, const LoadCase& loadCase, CapacityWork& work, CaseCapacity& c);

// FMexact for a table beside FM: "2.505", or "2.505 (+3.7 %)" when it
// differs from FM by more than 0.1 % of FM.
std::string exactBesideFm(double fm, double fmExact, int decimals);

}  // namespace karvo
