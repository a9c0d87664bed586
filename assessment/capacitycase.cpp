// The capacity of one load case: FM, lambdaT, lambdaC and gfs.
#include "assessment/capacitycase.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "frame/console.h"
#include "frame/errors.h"

namespace karvo {

namespace {

// Only blanks are stripped, and only at the end, so leading blanks and tabs stay. For "Truck  "
// the last other character is at index 4 and the first 5 characters are kept; an empty or
// all-blank title gives an empty string.
std::string trimmedTitle(const std::string& title) {
    const std::size_t end = title.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : title.substr(0, end + 1);
}

}  // namespace

// The weights multiply the coefficients the case already has: a coefConcentrated of 1.5 with
// `live` 2 is combined as 3. Each call overwrites work.factored and work.block, so a caller that
// needs the combined loads later must copy them before the next call.
bool combineWeighted(const ArchProblem& problem, const LoadCase& loadCase, double permanent, double live,
                     int caseNumber, CapacityWork& work, FmSample& sample) {
    // `loadCase` must not be work.factored itself: the products would then be written over the
    // coefficients they start from, and a weight of 0 would lose them for the next call.
    work.factored = loadCase;
    work.factored.coefSelfWeight = loadCase.coefSelfWeight * permanent;
    work.factored.coefFill = loadCase.coefFill * permanent;
    work.factored.coefConcentrated = loadCase.coefConcentrated * live;
    work.factored.coefDistributed = loadCase.coefDistributed * live;
    work.factored.coefExceptional = loadCase.coefExceptional * live;
    // Only an ErrorStop becomes an error in `sample`; an exception of another type passes through
    // to the caller.
    try {
        combineLoadCase(problem, work.factored, work.block, nullptr, caseNumber);
        return true;
    } catch (const ErrorStop& stop) {
        sample.error = stop.number;
        sample.explanation = stop.explanation;
        return false;
    }
}

namespace {

// Two decimals for reading only. The verdict picks its wording from the unrounded value, so a
// factor of 0.996 is printed as 1.00 and still described as not carried.
std::string figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// Combination comes first because the analysis reads its loads from work.block. On either error fm
// stays 0, so callers must test `error` before they use it.
FmSample analyseWithLiveFactor(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                               double lam, int caseNumber, CapacityWork& work) {
    FmSample s;
    if (!combineWeighted(problem, loadCase, 1.0, lam, caseNumber, work, s)) return s;
    const CaseOutcome outcome = analyse(model, work.block, work.analysis, caseNumber);
    if (outcome.error != 0) {
        s.error = outcome.error;
        s.explanation = outcome.explanation;
        return s;
    }
    s.fm = work.analysis.results.fm;
    return s;
}

void capacityLimits(const ArchProblem& problem, const LoadCase& loadCase, int caseNumber, CapacityWork& work,
                    CapacityLimits& limits, SplitLoads* splitLoads) {
    // Clears what an earlier case left in a reused object. After an early return both statuses are
    // the default solverFailed, so `stop` has to be looked at before them.
    limits = CapacityLimits{};
    // Permanent and live loads apart (the combination is linear in the
    // coefficients): the case without its live loads, and its live loads alone.
    if (!combineWeighted(problem, loadCase, 1.0, 0.0, caseNumber, work, limits.stop)) return;
    // Holds the loads when the caller wants none back; it must live until both programmes below
    // have run, since `split` points into it.
    std::unique_ptr<SplitLoads> own;
    SplitLoads* split = splitLoads;
    if (split == nullptr) {
        own = std::make_unique<SplitLoads>();
        split = own.get();
    }
    // Copied now because the second combination reuses the same work.block.
    split->permanent = work.block.loads;
    // If this one stops, a caller's `split` holds the new permanent loads but not the live loads
    // of this case.
    if (!combineWeighted(problem, loadCase, 0.0, 1.0, caseNumber, work, limits.stop)) return;
    split->live = work.block.loads;
    limits.collapse = collapseFactor(problem.geometry, *split);
    limits.safety = geometricSafety(problem.geometry, *split);
}

CaseCapacity capacityWithLimits(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                                int caseNumber, const CapacityLimits& limits, CapacityWork& work) {
    CaseCapacity c;
    c.caseNumber = caseNumber;
    c.title = trimmedTitle(loadCase.title);
    // Returns a copy of `c` as filled so far. When the limits are what stopped, that copy already
    // has the FM of the case as given.
    auto stopped = [&](const FmSample& s) {
        c.error = s.error;
        c.explanation = s.explanation;
        return c;
    };

    // The case as given (its coefficients times 1: the same numbers).
    const FmSample given = analyseWithLiveFactor(problem, model, loadCase, 1.0, caseNumber, work);
    // Has to come after the combination with factor 1, which fills work.block, and before the
    // crushing search, which refills it with factored loads.
    c.symmetricAnalysis = useSymmetricAnalysis(problem.geometry, work.block);
    if (given.error != 0) return stopped(given);
    c.fm = given.fm;
    if (limits.stop.error != 0) return stopped(limits.stop);

    c.collapse = limits.collapse;
    c.safety = limits.safety;
    if (c.collapse.status != CollapseStatus::noLiveLoad) {
        // In these two statuses lambdaT is a real end for the search: the collapse factor, or 0
        // when the permanent loads already fail. Otherwise it is no bound, and with solverFailed
        // it is merely the default 0.
        const bool bounded = c.collapse.status == CollapseStatus::found ||
                             c.collapse.status == CollapseStatus::failsUnderPermanent;
        // Each factor tried goes through the same `work`, so afterwards it may hold the last
        // factor analysed instead of the case as given.
        c.crushing = crushingFactor(c.collapse.lambdaT, bounded, [&](double lam) {
            return analyseWithLiveFactor(problem, model, loadCase, lam, caseNumber, work);
        });
    }
    return c;
}

CaseCapacity capacityOfLoadCase(const ArchProblem& problem, const ArchModel& model, const LoadCase& loadCase,
                                int caseNumber, CapacityWork& work, SplitLoads* split) {
    auto limits = std::make_unique<CapacityLimits>();
    capacityLimits(problem, loadCase, caseNumber, work, *limits, split);
    return capacityWithLimits(problem, model, loadCase, caseNumber, *limits, work);
}

// The index counts from 0 and messages count from 1: index 0 is reported as case 1. The caller
// must pass an index that exists in problem.loadCases.
CaseCapacity capacityOfCase(const ArchProblem& problem, const ArchModel& model, int caseIndex, CapacityWork& work) {
    return capacityOfLoadCase(problem, model, problem.loadCases[static_cast<std::size_t>(caseIndex)], caseIndex + 1,
                              work);
}

std::string capacityVerdict(const CaseCapacity& c) {
    if (c.error != 0) return "the analysis stopped with error " + std::to_string(c.error);
    const CollapseFactor& t = c.collapse;
    const CrushingFactor& k = c.crushing;
    std::string v;
    switch (t.status) {
    case CollapseStatus::noLiveLoad:
        v = "no live load to factor";
        if (c.fm >= 1) v += "; stands under its loads with FM " + figure(c.fm);
        else if (c.fm > 0) v += "; crushes under its loads (FM " + figure(c.fm) + ")";
        else v += "; no line of thrust inside the arch under its loads";
        return v;
    case CollapseStatus::failsUnderPermanent:
        return "fails under its permanent loads: no line of thrust stays inside the arch";
    case CollapseStatus::unbounded:
        v = "no mechanism forms however large the live load: its own line of thrust fits inside the arch (as a "
            "load that goes straight into a springing)";
        break;
    case CollapseStatus::solverFailed:
        v = "the collapse factor could not be computed";
        break;
    case CollapseStatus::found:
        if (t.lambdaT >= 1) v = "carries " + figure(t.lambdaT) + " times its live load before a mechanism forms";
        else v = "a mechanism forms at " + figure(t.lambdaT) + " times its live load: it does not carry it";
        break;
    }
    switch (k.status) {
    case CrushingStatus::found: v += "; crushing governs at " + figure(k.lambdaC); break;
    case CrushingStatus::crushesUnderPermanent: v += "; crushes under its permanent loads"; break;
    case CrushingStatus::carriedToCollapse: v += "; no crushing before that"; break;
    case CrushingStatus::notComputed: break;
    case CrushingStatus::analysisError: v += "; the crushing factor could not be computed"; break;
    }
    return v;
}

// An error is reported alone, because the other results were not computed. Otherwise notes are
// gathered in the order collapse, crushing, monotony, safety and joined with "; ".
std::string capacityNote(const CaseCapacity& c) {
    std::vector<std::string> notes;
    if (c.error != 0) {
        // The explanation lines of the check, as one sentence.
        std::string n = "error " + std::to_string(c.error);
        bool first = true;
        for (const std::string& line : c.explanation) {
            const std::size_t from = line.find_first_not_of(' ');
            // Blank lines are skipped, which also guarantees that the search for the last
            // non-blank below succeeds. Lines "  A", "" and "B " under error 12 give "error 12: A
            // B".
            if (from == std::string::npos) continue;
            n += (first ? ": " : " ") + cp437ToUtf8(line.substr(from, line.find_last_not_of(' ') + 1 - from));
            first = false;
        }
        return n;
    }
    switch (c.collapse.status) {
    case CollapseStatus::found: break;
    case CollapseStatus::noLiveLoad: notes.push_back("no live load: lambdaT and lambdaC do not apply"); break;
    case CollapseStatus::failsUnderPermanent:
        notes.push_back("no line of thrust inside the joints under the permanent loads: lambdaT = 0");
        break;
    case CollapseStatus::unbounded:
        // The 1e6 is written out here and must follow kUnboundedFactor if that changes.
        notes.push_back("lambdaT unbounded: no mechanism up to 1e6 times the live load");
        break;
    case CollapseStatus::solverFailed:
        notes.push_back("lambdaT: the linear programme gave no answer that checks out");
        break;
    }
    const CrushingFactor& k = c.crushing;
    // Shared by the messages below; each is copied into `notes` before the next is formatted.
    // snprintf cuts a message at 159 characters, so a longer wording needs a larger buffer.
    char text[160];
    switch (k.status) {
    case CrushingStatus::found:
    case CrushingStatus::notComputed: break;
    case CrushingStatus::crushesUnderPermanent:
        std::snprintf(text, sizeof text, "FM = %.4g < 1 under the permanent loads alone: lambdaC = 0", k.fmUpper);
        notes.push_back(text);
        break;
    case CrushingStatus::carriedToCollapse:
        std::snprintf(text, sizeof text, "FM >= 1 up to the end of the search at %.6g times the live load", k.lambdaC);
        notes.push_back(text);
        break;
    case CrushingStatus::analysisError:
        std::snprintf(text, sizeof text, "lambdaC: the analysis at %.6g times the live load stopped with error %d",
                      k.errorFactor, k.error.error);
        notes.push_back(text);
        break;
    }
    // Separate from the status switch, so this remark can follow another crushing note. `monotone`
    // starts as true, so a search that never ran adds nothing.
    if (!k.monotone) {
        std::snprintf(text, sizeof text,
                      "FM is not monotone in the live load: FM >= 1 again at %.6g times it; lambdaC is its first "
                      "fall below 1",
                      k.fmAgainAt);
        notes.push_back(text);
    }
    switch (c.safety.status) {
    case SafetyStatus::found: break;
    case SafetyStatus::noLineInside:
        notes.push_back("gfs: no line of thrust inside the joints under the loads of the case");
        break;
    // The 1000 repeats kLargestSafety as text and has to change with it.
    case SafetyStatus::unbounded: notes.push_back("gfs above 1000: a line of thrust follows the joints' midpoints"); break;
    case SafetyStatus::solverFailed: notes.push_back("gfs: the linear programme gave no answer that checks out"); break;
    }
    std::string joined;
    for (const std::string& n : notes) joined += (joined.empty() ? "" : "; ") + n;
    return joined;
}

}  // namespace karvo
