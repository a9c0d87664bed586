// The search of the crushing factor lambdaC on FM as a function of the
// live-load factor.
#include "assessment/capacity.h"

namespace karvo {

namespace {

// Factors of the bracket analysed before the bisection (fractions of the
// collapse factor): enough to see FM rise again past its first fall below 1.
constexpr int kScanPoints = 5;
constexpr int kMaxBisectionSteps = 60;

}  // namespace

CrushingFactor crushingFactor(double upper, bool upperIsBound, const std::function<FmSample(double)>& fmAt) {
    CrushingFactor r;
    bool stopped = false;
    auto sample = [&](double lam) {
        ++r.analyses;
        FmSample s = fmAt(lam);
        if (s.error != 0) {
            r.status = CrushingStatus::analysisError;
            r.error = s;
            r.errorFactor = lam;
            stopped = true;
        }
        return s;
    };

    const FmSample atZero = sample(0.0);
    if (stopped) return r;
    if (atZero.fm < 1) {
        r.status = CrushingStatus::crushesUnderPermanent;
        r.fmUpper = atZero.fm;
        return r;
    }
    double lo = 0.0, fmLo = atZero.fm;
    double hi = 0.0, fmHi = 0.0;
    bool crossed = false;

    // The bracket: the first factor of the scan where FM falls below 1.  The
    // scan goes on past it (over the fractions of the collapse factor, or one
    // doubling further) to see whether FM rises above 1 again.
    auto visit = [&](double lam) {
        const FmSample s = sample(lam);
        if (stopped) return false;
        if (!crossed) {
            if (s.fm >= 1) {
                lo = lam;
                fmLo = s.fm;
            } else {
                crossed = true;
                hi = lam;
                fmHi = s.fm;
            }
        } else if (s.fm >= 1 && r.monotone) {
            r.monotone = false;
            r.fmAgainAt = lam;
        }
        return true;
    };
    if (upperIsBound) {
        for (int k = 1; k <= kScanPoints; ++k)
            if (!visit(k == kScanPoints ? upper : upper * k / kScanPoints)) return r;
    } else {
        for (double lam = 1.0; lam <= kUnboundedFactor; lam *= 2) {
            const bool wasCrossed = crossed;
            if (!visit(lam)) return r;
            if (wasCrossed) break;
        }
    }
    if (!crossed) {
        r.status = CrushingStatus::carriedToCollapse;
        r.lambdaC = lo;
        r.lower = lo;
        r.fmLower = fmLo;
        return r;
    }

    for (int step = 0; step < kMaxBisectionSteps && hi - lo > kCrushingPrecision * hi; ++step) {
        const double mid = (lo + hi) / 2;
        const FmSample s = sample(mid);
        if (stopped) return r;
        if (s.fm >= 1) {
            lo = mid;
            fmLo = s.fm;
        } else {
            hi = mid;
            fmHi = s.fm;
        }
    }
    r.status = CrushingStatus::found;
    r.lambdaC = lo;
    r.lower = lo;
    r.upper = hi;
    r.fmLower = fmLo;
    r.fmUpper = fmHi;
    return r;
}

}  // namespace karvo
