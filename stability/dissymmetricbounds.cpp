// The thrust bounds of the dissymmetric traction domain at one crown height
// without trying every pair of joints.
//
// Each joint end point p of the whole-arch frame, at crown height Z, is the
// line u_p(h) = (G_p + h d_p) / x_p of the (H, V) plane: the vertical thrust
// at which a line of horizontal thrust h passes through p is -u_p(h).  The
// thrust of the line through two points is the abscissa where their two lines
// cross.  Each tracker of the bounds takes the largest (lower trackers) or the
// smallest non-negative (upper trackers) crossing of one family of pairs.
//
// Two screens find the few pairs that can reach the extremes; both then run
// those pairs, in the order of the loop over every pair, through the same
// one-pair updates (stability/boundpairs.h), so that the trackers that make
// the bounds end on the same pair as the full loop, with the same bits, ties
// included: a tracker ends on the last pair of its extreme thrust, and every
// pair of that thrust is listed.
//
// The sweeps (at the end of this file) look for the extremes of all trackers
// together, with one walk over the lines of each family ordered by slope or
// by value at no thrust.  Where they cannot decide, the windows take each
// tracker apart:
//
// Two lines cross inside a window [lo, hi] exactly when their order at lo
// and their order at hi differ, and beyond lo exactly when their order at lo
// differs from the order of their slopes.  So, once a thrust t0 reached by
// some pair is known, the pairs that can reach the extreme are found by
// sorting the lines at the ends of a window and listing the inversions
// between the two orders.  The window is widened by a proven bound of the
// rounding of the thrusts num / det of the pairs, and the pairs of nearly
// parallel lines (where that bound would not hold) are listed apart.
//
// Where neither can start (no thrust found to start from, an abscissa at
// zero, a value that is not finite, more listed pairs than the lists hold),
// the loop over every pair is used.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

#include "stability/boundpairs.h"
#include "stability/thrustline.h"

namespace karvo {

namespace {

using namespace boundpairs;

constexpr int kMaxLines = kBoundsLines;  // the points of one family
constexpr int kWords = (kMaxLines + 63) / 64;
constexpr int kMaxListed = 2048;                    // pairs of one tracker
constexpr int kShortList = 256;                     // a list this short is not narrowed further
constexpr double kUnit = 0x1p-53;                   // unit roundoff of a double
constexpr double kSmallestAbscissa = 1e-12;
constexpr std::int16_t kEmptyTracker = -2;          // hint: the tracker took no pair at the last height

// The lines of one family: points of colour 0 and colour 1; the pairs of the
// family are the pairs of lines of different colours.
struct Family {
    int count = 0;
    std::array<double, kMaxLines> slope;
    std::array<double, kMaxLines> intercept;
    std::array<std::int16_t, kMaxLines> position;
    std::array<std::uint8_t, kMaxLines> colour;
    double slopeMax = 0.0;
    double interceptMax = 0.0;
    double abscissaMin = 1e300;
    bool usable = true;
};

// The lines of the end points of one kind on one side, computed once for
// the two families they belong to.
struct Group {
    int from = 0;
    int count = 0;
    std::array<double, kMaxLines / 2> slope;
    std::array<double, kMaxLines / 2> intercept;
    double slopeMax = 0.0;
    double interceptMax = 0.0;
    double abscissaMin = 1e300;
    bool usable = true;
};

// Two points at a time: the same divisions, lane by lane.  The largest
// |slope| and |value at 0| and the smallest |abscissa| do not depend on the
// order they are taken in, nor does the trap (a sum of zeros, or not a
// number); with a value that is not finite the group is not used at all.
void makeGroup(Group& g, int from, int to, const double* x, const double* d, const double* gm) {
    g.from = from;
    g.count = std::max(0, to - from);
    const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d zero = _mm_setzero_pd();
    __m128d trap = zero;  // not 0 once a slope or an intercept is not finite
    __m128d slopeMax = zero, interceptMax = zero, abscissaMin = _mm_set1_pd(1e300);
    int i = 0;
    for (; i + 1 < g.count; i += 2) {
        const __m128d xs = _mm_loadu_pd(x + from + i);
        const __m128d s = _mm_div_pd(_mm_loadu_pd(d + from + i), xs);
        const __m128d c = _mm_div_pd(_mm_loadu_pd(gm + from + i), xs);
        _mm_storeu_pd(g.slope.data() + i, s);
        _mm_storeu_pd(g.intercept.data() + i, c);
        trap = _mm_add_pd(trap, _mm_add_pd(_mm_mul_pd(s, zero), _mm_mul_pd(c, zero)));
        slopeMax = _mm_max_pd(slopeMax, _mm_and_pd(s, noSign));
        interceptMax = _mm_max_pd(interceptMax, _mm_and_pd(c, noSign));
        abscissaMin = _mm_min_pd(abscissaMin, _mm_and_pd(xs, noSign));
    }
    double lanes[4][2];
    _mm_storeu_pd(lanes[0], trap);
    _mm_storeu_pd(lanes[1], slopeMax);
    _mm_storeu_pd(lanes[2], interceptMax);
    _mm_storeu_pd(lanes[3], abscissaMin);
    double t = lanes[0][0] + lanes[0][1];
    g.slopeMax = std::max(lanes[1][0], lanes[1][1]);
    g.interceptMax = std::max(lanes[2][0], lanes[2][1]);
    g.abscissaMin = std::min(lanes[3][0], lanes[3][1]);
    for (; i < g.count; ++i) {
        const double sv = d[from + i] / x[from + i];
        const double cv = gm[from + i] / x[from + i];
        g.slope[i] = sv;
        g.intercept[i] = cv;
        t = t + (sv * 0.0 + cv * 0.0);
        g.slopeMax = std::max(g.slopeMax, std::fabs(sv));
        g.interceptMax = std::max(g.interceptMax, std::fabs(cv));
        g.abscissaMin = std::min(g.abscissaMin, std::fabs(x[from + i]));
    }
    g.usable = t == 0.0 && g.abscissaMin >= kSmallestAbscissa;
}

void addLines(Family& f, const Group& g, std::uint8_t colour) {
    const int base = f.count;
    for (int i = 0; i < g.count; ++i) {
        f.slope[base + i] = g.slope[i];
        f.intercept[base + i] = g.intercept[i];
        f.position[base + i] = static_cast<std::int16_t>(g.from + i);
        f.colour[base + i] = colour;
    }
    f.count += g.count;
    f.slopeMax = std::max(f.slopeMax, g.slopeMax);
    f.interceptMax = std::max(f.interceptMax, g.interceptMax);
    f.abscissaMin = std::min(f.abscissaMin, g.abscissaMin);
    f.usable = f.usable && g.usable;
}

// The rounding bounds of one family.  Slopes closer than `sigma` make a pair
// of nearly parallel lines, listed apart.  For every other pair the computed
// thrust fl(num / det) lies within alpha + beta |H| of the exact crossing H of
// the two lines.  The nearly parallel pairs hold the collinear ones, whose
// degenerate thrusts (0 and 1e10) are thereby always examined.  `tau(h)` bounds the error of a computed line value at h
// together with the perturbation of the order by the packed sort keys.
struct Margins {
    double sigma = 0.0;
    double alpha = 0.0;
    double beta = 0.0;
    double band = 0.0;  // slope difference below which a pair is listed as nearly parallel
    double slopeMax = 0.0;
    double interceptMax = 0.0;

    explicit Margins(const Family& f) : Margins(f.slopeMax, f.interceptMax, f.abscissaMin) {}
    Margins(double largestSlope, double largestIntercept, double abscissaMin)
        : slopeMax(largestSlope), interceptMax(largestIntercept) {
        // Wide enough to hold every pair collinear with the crown point
        // (|det| < 1e-10: |det| = |x1 x2| times the slope difference).
        sigma = std::max(1e-6 * std::max(1.0, slopeMax), 2e-10 / (abscissaMin * abscissaMin));
        const double reduced = sigma - 8 * kUnit * slopeMax;
        alpha = 8 * kUnit * interceptMax / reduced;
        beta = 8 * kUnit * slopeMax / reduced + 4 * kUnit;
        band = sigma + 4096 * kUnit * slopeMax;
    }
    double tau(double h) const { return 4096 * kUnit * (interceptMax + std::fabs(h) * slopeMax); }
    // How far beyond a needed crossing h the order of the lines is taken, so
    // that two lines of slopes at least sigma apart are ordered right there.
    double widening(double h) const {
        double w = 0.0;
        for (int k = 0; k < 3; ++k) w = 2.5 * tau(std::fabs(h) + w + 1.0) / sigma;
        return w;
    }
    // The window of the exact crossings of the pairs whose computed thrust is
    // >= t (lower trackers, t >= 0) ...
    double lowerStart(double t) const {
        const double need = t * (1 - beta) - alpha / (1 - beta);
        return need - widening(need);
    }
    // ... or lies in [0, t] (upper trackers).
    double upperStart() const {
        const double need = -alpha / (1 - beta);
        return need - widening(need);
    }
    double upperEnd(double t) const {
        const double need = (t * (1 + beta) + alpha) / (1 - beta);
        return need + widening(need);
    }
};

// Sort keys: the order-preserving image of a double with the line in the low
// bits (the low bits of the value are given up: `tau` allows for it).
inline std::uint64_t sortKey(double v, int line) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
    return (bits & ~std::uint64_t{511}) | static_cast<std::uint64_t>(line);
}

// `order` = the lines by increasing `key`.  The order of the same lines at
// the last crown height (hint `slot`) is nearly this one: an insertion sort
// from it costs little; when it would cost much, a full sort.
void sortKeys(int count, const double* key, std::int16_t* order, BoundsHints& hints, int slot) {
    std::array<std::uint64_t, kMaxLines> keys;
    auto& remembered = hints.orders[slot];
    bool sorted = false;
    if (hints.orderCount[slot] == count) {
        for (int k = 0; k < count; ++k) keys[k] = sortKey(key[remembered[k]], remembered[k]);
        int budget = 8 * count;
        int k = 1;
        for (; k < count && budget > 0; ++k) {
            const std::uint64_t v = keys[k];
            int m = k;
            for (; m > 0 && keys[m - 1] > v; --m) keys[m] = keys[m - 1];
            keys[m] = v;
            budget -= k - m;
        }
        sorted = k == count;
    }
    if (!sorted) {
        for (int i = 0; i < count; ++i) keys[i] = sortKey(key[i], i);
        std::sort(keys.begin(), keys.begin() + count);
    }
    for (int i = 0; i < count; ++i) order[i] = remembered[i] = static_cast<std::int16_t>(keys[i] & 511);
    hints.orderCount[slot] = static_cast<std::int16_t>(count);
}

void sortLines(const Family& f, const double* key, std::array<std::int16_t, kMaxLines>& order, BoundsHints& hints,
               int slot) {
    sortKeys(f.count, key, order.data(), hints, slot);
}

void valuesAt(const Family& f, double h, std::array<double, kMaxLines>& v) {
    for (int i = 0; i < f.count; ++i) v[i] = f.intercept[i] + h * f.slope[i];
}

// The pairs listed for one tracker: keys a * 1024 + b of the positions.
struct PairList {
    int count = 0;
    bool overflow = false;
    std::array<std::int32_t, kMaxListed> key;

    void add(int a, int b) {
        if (count == kMaxListed) {
            overflow = true;
            return;
        }
        key[count++] = a * 1024 + b;
    }
    // In the order of the loop over every pair, each pair once.
    void arrange() {
        std::sort(key.begin(), key.begin() + count);
        count = static_cast<int>(std::unique(key.begin(), key.begin() + count) - key.begin());
    }
};

// Where the pairs of a family go.  Across the crown: colour 0 is the left
// point; the pair is (left, right).  On one side: colour 0 is the intrados
// point of position p, colour 1 the extrados point of position q; p < q is a
// pair of trackers 2 (intrados first), p > q of trackers 3 (extrados first).
struct Route {
    bool across = true;
    PairList* lowerAcross = nullptr;
    PairList* upperAcross = nullptr;
    PairList* lower2 = nullptr;
    PairList* upper2 = nullptr;
    PairList* lower3 = nullptr;
    PairList* upper3 = nullptr;
    int only = -1;  // on one side: 0 only the pairs of trackers 2, 1 only those of trackers 3

    bool full() const {
        for (const PairList* l : {lowerAcross, upperAcross, lower2, upper2, lower3, upper3}) {
            if (l != nullptr && l->overflow) return true;
        }
        return false;
    }
    void add(const Family& f, int i, int j, bool toLower, bool toUpper) const {
        if (f.colour[i] == 1) std::swap(i, j);
        const int p = f.position[i], q = f.position[j];
        if (across) {
            if (toLower && lowerAcross) lowerAcross->add(p, q);
            if (toUpper && upperAcross) upperAcross->add(p, q);
            return;
        }
        if (p == q) return;
        const int t = p < q ? 0 : 1;
        if (only >= 0 && t != only) return;
        const int a = std::min(p, q), b = std::max(p, q);
        if (toLower) (t == 0 ? lower2 : lower3)->add(a, b);
        if (toUpper) (t == 0 ? upper2 : upper3)->add(a, b);
    }
};

// The pairs of lines of different colours ordered one way by `first` and the
// other way by the ranks `second` (second[i] = place of line i in the other
// order).
//
// A pair inverted this way is met when its second line q comes in the first
// order; `reporter` = 0 or 1 lists only the pairs whose q has that colour
// (-1: every pair).  For a pair of an intrados line and an extrados line
// crossing inside the window this is the sign of the difference of their
// slopes, which sends a same-side pair to a lower or to an upper tracker.
//
// On one side, `later` (when given) keeps to one tracker: later[c][i] holds
// the lines of colour c at positions after position i (lines i and n + i of
// the family are the intrados and extrados points of its position i), in
// the places of the second order; trackers 2 pair an intrados point with an
// extrados point after it, trackers 3 with one before it.
using PlaceSet = std::array<std::uint64_t, kWords>;
struct LaterLines {
    std::array<std::array<PlaceSet, kMaxLines / 2>, 2> later;
};

// Made when first needed: most listings find no inversion at all.
struct LazyLaterLines {
    const Family& f;
    const std::array<std::int16_t, kMaxLines>& placeInSecond;
    LaterLines* sets;  // the store, given when the listing keeps to one tracker
    bool made = false;

    const LaterLines& get() {
        if (made) return *sets;
        made = true;
        const int n = f.count / 2;
        for (int c = 0; c < 2; ++c) {
            PlaceSet acc{};
            for (int i = n - 1; i >= 0; --i) {
                sets->later[c][i] = acc;
                const int place = placeInSecond[c * n + i];
                acc[place >> 6] |= std::uint64_t{1} << (place & 63);
            }
        }
        return *sets;
    }
};

void listInversions(const Family& f, const std::array<std::int16_t, kMaxLines>& first,
                    const std::array<std::int16_t, kMaxLines>& placeInSecond,
                    const std::array<std::int16_t, kMaxLines>& second, const Route& route, bool toLower,
                    bool toUpper, int reporter = -1, LaterLines* sets = nullptr, int tracker = 0) {
    std::array<std::array<std::uint64_t, kWords>, 2> seen{};
    std::array<int, 2> highest{-1, -1};  // the highest place seen of each colour
    LazyLaterLines later{f, placeInSecond, sets};
    const int n = f.count / 2;
    for (int k = 0; k < f.count; ++k) {
        const int q = first[k];
        const int rank = placeInSecond[q];
        const int colour = f.colour[q];
        if ((reporter < 0 || colour == reporter) && highest[1 - colour] > rank) {
            const auto& other = seen[1 - colour];
            // Trackers 2 want the extrados point after an intrados point q
            // (or the intrados point before an extrados point q), trackers 3
            // the other way round.
            const PlaceSet* keep = nullptr;
            bool keepLater = true;
            if (sets != nullptr) {
                keep = &later.get().later[1 - colour][q % n];
                keepLater = (colour == 0) == (tracker == 0);
            }
            // Lines met before q (smaller first key) that are after it in the second order.
            const int from = rank + 1;
            const int last = highest[1 - colour] >> 6;
            for (int w = from >> 6; w <= last; ++w) {
                std::uint64_t bits = other[w];
                if (keep != nullptr) bits &= keepLater ? (*keep)[w] : ~(*keep)[w];
                if (w == from >> 6) bits &= ~std::uint64_t{0} << (from & 63);
                if (bits == 0) continue;
                while (bits != 0) {
                    const int r = w * 64 + std::countr_zero(bits);
                    bits &= bits - 1;
                    route.add(f, q, second[r], toLower, toUpper);
                }
                if (route.full()) return;  // the lists are made again on a narrower window
            }
        }
        seen[colour][rank >> 6] |= std::uint64_t{1} << (rank & 63);
        highest[colour] = std::max(highest[colour], rank);
    }
}

// The pairs of lines of different colours whose slopes lie within the band.
void listNearlyParallel(const Family& f, const std::array<std::int16_t, kMaxLines>& bySlope, double band,
                        const Route& route) {
    for (int k = 0; k < f.count; ++k) {
        const int i = bySlope[k];
        for (int m = k + 1; m < f.count; ++m) {
            const int j = bySlope[m];
            if (f.slope[j] - f.slope[i] > band) break;
            if (f.colour[i] != f.colour[j]) route.add(f, i, j, true, true);
        }
    }
}

void placesOf(int count, const std::array<std::int16_t, kMaxLines>& order, std::array<std::int16_t, kMaxLines>& place) {
    for (int k = 0; k < count; ++k) place[order[k]] = static_cast<std::int16_t>(k);
}

// A first thrust of a tracker: the pairs of lines of different colours that
// are neighbours in `order` (the order at which the extreme is looked for).
template <typename Visit>
void neighbourPairs(const Family& f, const std::array<std::int16_t, kMaxLines>& order, Visit visit) {
    std::array<int, 2> last{-1, -1};
    for (int k = 0; k < f.count; ++k) {
        const int i = order[k];
        const int c = f.colour[i];
        if (last[1 - c] >= 0) visit(last[1 - c], i);
        last[c] = i;
    }
    last = {-1, -1};
    for (int k = f.count - 1; k >= 0; --k) {
        const int i = order[k];
        const int c = f.colour[i];
        if (last[1 - c] >= 0) visit(last[1 - c], i);
        last[c] = i;
    }
}

// The order at the end of the window of an upper tracker whose smallest
// thrust found so far is t: at the end of [0, t] widened, or the slope order
// (every crossing beyond the start) when no thrust below the start value of
// the tracker was found.
const std::array<std::int16_t, kMaxLines>& upperWindowEnd(const Family& f, const Margins& m, double t,
                                                           const std::array<std::int16_t, kMaxLines>& bySlope,
                                                           std::array<std::int16_t, kMaxLines>& atEnd,
                                                           BoundsHints& hints, int slot) {
    if (!(t < kUpperStart)) return bySlope;
    std::array<double, kMaxLines> values;
    valuesAt(f, m.upperEnd(t), values);
    sortLines(f, values.data(), atEnd, hints, slot);
    return atEnd;
}

struct StartPair {
    int a = -1;
    int b = -1;
    double h = 0.0;
};

struct Screen {
    const PairData& pd;
    int crown;
    int nt;

    // The one-pair update of a listed pair of one tracker.
    enum class Kind { lowerAcross, upperAcross, lower2, upper2, lower3, upper3 };
    void update(Kind kind, int a, int b, LowerTracker* lower, UpperTracker* upper) const {
        const bool aRight = a > crown;
        switch (kind) {
            case Kind::lowerAcross: intradosAcross(pd, a, b, *lower); break;
            case Kind::upperAcross: extradosAcross(pd, a, b, *upper); break;
            case Kind::lower2:
            case Kind::upper2:
                if (aRight) intradosThenExtrados<true>(pd, a, b, lower, upper);
                else intradosThenExtrados<false>(pd, a, b, lower, upper);
                break;
            case Kind::lower3:
            case Kind::upper3:
                if (aRight) extradosThenIntrados<true>(pd, a, b, lower, upper);
                else extradosThenIntrados<false>(pd, a, b, lower, upper);
                break;
        }
    }
    static Kind kindOf(int k) {
        constexpr Kind kinds[6] = {Kind::lowerAcross, Kind::upperAcross, Kind::lower2,
                                   Kind::upper2,      Kind::lower3,      Kind::upper3};
        return kinds[k];
    }
    // The thrust the pair (a, b) gives tracker k (even: lower, odd: upper),
    // by the one-pair update on an empty tracker; false when it gives none.
    bool thrustOf(int k, int a, int b, double& h) const {
        LowerTracker l;
        UpperTracker u;
        const bool isLower = k % 2 == 0;
        update(kindOf(k), a, b, isLower ? &l : nullptr, isLower ? nullptr : &u);
        h = isLower ? l.h : u.h;
        return isLower ? l.filled : u.h < kUpperStart;
    }
    bool inRange(int k, int a, int b) const {
        if (a < 0 || b >= nt || a >= b) return false;
        if (k < 2) return a < crown && b > crown;
        return b < crown || a > crown;
    }
    void offer(int k, int a, int b, StartPair& best) const {
        double h;
        if (!inRange(k, a, b) || !thrustOf(k, a, b, h)) return;
        if (best.a < 0 || (k % 2 == 0 ? h > best.h : h < best.h)) best = {a, b, h};
    }
    void climb(int k, StartPair& best) const {
        for (int step = 0; step < 4 * nt; ++step) {
            const StartPair from = best;
            for (int da = -1; da <= 1; ++da) {
                for (int db = -1; db <= 1; ++db) {
                    if (da != 0 || db != 0) offer(k, from.a + da, from.b + db, best);
                }
            }
            if (best.a == from.a && best.b == from.b) return;
        }
    }
    // Returns the key of the pair the tracker ends on (-1: none).
    int run(Kind kind, PairList& list, LowerTracker* lower, UpperTracker* upper) const {
        list.arrange();
        int winner = -1;
        for (int k = 0; k < list.count; ++k) {
            const double before = lower ? lower->h : upper->h;
            const double beforeV = lower ? lower->v : upper->v;
            const bool wasFilled = lower ? lower->filled : true;
            update(kind, list.key[k] >> 10, list.key[k] & 1023, lower, upper);
            const double after = lower ? lower->h : upper->h;
            const double afterV = lower ? lower->v : upper->v;
            if (std::bit_cast<std::uint64_t>(after) != std::bit_cast<std::uint64_t>(before) ||
                std::bit_cast<std::uint64_t>(afterV) != std::bit_cast<std::uint64_t>(beforeV) ||
                (lower && !wasFilled && lower->filled)) {
                winner = list.key[k];
            }
        }
        return winner;
    }
};

// The bounds from the windows of every tracker (the fallback of the sweeps).
DissymmetricBounds boundsByWindows(const DissymmetricWork& d, int leftJointCount, double z, BoundsPath* path,
                                   const Screen& screen, Family (&across)[2], Family (&side)[2]) {
    const int crown = leftJointCount - 1;
    using Kind = Screen::Kind;

    const Margins mAcrossI(across[0]), mAcrossE(across[1]);
    const Margins mSide[2] = {Margins(side[0]), Margins(side[1])};

    // Orders by slope (the order beyond every crossing) and at the start of
    // the windows of the upper trackers.
    std::array<std::int16_t, kMaxLines> slopeI, slopeE, startE, slopeS[2], startS[2];
    std::array<double, kMaxLines> values;
    BoundsHints& hints = d.boundsHints;
    sortLines(across[0], across[0].slope.data(), slopeI, hints, 0);
    sortLines(across[1], across[1].slope.data(), slopeE, hints, 1);
    valuesAt(across[1], mAcrossE.upperStart(), values);
    sortLines(across[1], values.data(), startE, hints, 2);
    for (int s = 0; s < 2; ++s) {
        sortLines(side[s], side[s].slope.data(), slopeS[s], hints, 3 + s);
        valuesAt(side[s], mSide[s].upperStart(), values);
        sortLines(side[s], values.data(), startS[s], hints, 5 + s);
    }

    // First thrusts, from neighbouring lines: beyond the last crossing the
    // lines run in slope order, just after the start of an upper window in
    // the order there.  From the best of them a climb over the neighbouring
    // pairs of joints (the thrust of a pair varies smoothly along the arch)
    // comes close to the extreme, which keeps the windows narrow.  A tracker
    // that finds none starts from no thrust (lower) or looks at every
    // crossing beyond the start (upper).
    const Kind kinds[6] = {Kind::lowerAcross, Kind::upperAcross, Kind::lower2, Kind::upper2, Kind::lower3, Kind::upper3};
    std::array<LowerTracker, 3> lower{};
    std::array<UpperTracker, 3> upper{};
    {
        std::array<StartPair, 6> start{};
        // The pairs remembered from the last height first; the neighbours
        // only when one of them no longer gives its tracker a thrust.
        for (int k = 0; k < 6; ++k) screen.offer(k, hints.pairs[k][0], hints.pairs[k][1], start[k]);
        bool hinted = true;
        for (int k = 0; k < 6; ++k) hinted = hinted && (start[k].a >= 0 || hints.pairs[k][0] == kEmptyTracker);
        if (!hinted) {
            auto pairOf = [](const Family& f, int i, int j) {
                if (f.colour[i] == 1) std::swap(i, j);
                return std::pair<int, int>{f.position[i], f.position[j]};
            };
            neighbourPairs(across[0], slopeI, [&](int i, int j) {
                const auto [a, b] = pairOf(across[0], i, j);
                screen.offer(0, a, b, start[0]);
            });
            auto offerExtrados = [&](int i, int j) {
                const auto [a, b] = pairOf(across[1], i, j);
                screen.offer(1, a, b, start[1]);
            };
            neighbourPairs(across[1], startE, offerExtrados);
            neighbourPairs(across[1], slopeE, offerExtrados);
            for (int s = 0; s < 2; ++s) {
                auto visit = [&](int i, int j) {
                    const auto [p, q] = pairOf(side[s], i, j);
                    if (p < q) {
                        screen.offer(2, p, q, start[2]);
                        screen.offer(3, p, q, start[3]);
                    } else if (p > q) {
                        screen.offer(4, q, p, start[4]);
                        screen.offer(5, q, p, start[5]);
                    }
                };
                neighbourPairs(side[s], slopeS[s], visit);
                neighbourPairs(side[s], startS[s], visit);
            }
        }
        for (int k = 0; k < 6; ++k) {
            if (start[k].a < 0) continue;
            screen.climb(k, start[k]);
            if (k % 2 == 0) {
                lower[k / 2].filled = true;
                lower[k / 2].h = start[k].h;
            } else {
                upper[k / 2].h = start[k].h;
            }
        }
    }

    // The pairs that can reach the extremes.  When a list overflows, the
    // pairs it holds (all of them crossings inside the window) bring the
    // tracker closer to its extreme, and the lists are made again on the
    // narrower window.
    PairList lists[6];
    Route acrossRoute;
    acrossRoute.lowerAcross = &lists[0];
    acrossRoute.upperAcross = &lists[1];
    Route sideRoute;
    sideRoute.across = false;
    sideRoute.lower2 = &lists[2];
    sideRoute.upper2 = &lists[3];
    sideRoute.lower3 = &lists[4];
    sideRoute.upper3 = &lists[5];
    constexpr int kAttempts = 4;
    LaterLines bySlopeSets, atEndSets;
    for (int attempt = 0;; ++attempt) {
        for (PairList& l : lists) l = PairList{};
        std::array<std::int16_t, kMaxLines> order, place, atEnd;
        // Intrados across: crossings beyond the start of the lower window.
        {
            const Family& f = across[0];
            valuesAt(f, mAcrossI.lowerStart(lower[0].h), values);
            sortLines(f, values.data(), order, hints, 7);
            placesOf(f.count, slopeI, place);
            Route route = acrossRoute;
            route.upperAcross = nullptr;
            listInversions(f, order, place, slopeI, route, true, false);
            listNearlyParallel(f, slopeI, mAcrossI.band, route);
        }
        // Extrados across: crossings inside the upper window.
        {
            const Family& f = across[1];
            const auto& end = upperWindowEnd(f, mAcrossE, upper[0].h, slopeE, atEnd, hints, 8);
            placesOf(f.count, end, place);
            Route route = acrossRoute;
            route.lowerAcross = nullptr;
            listInversions(f, startE, place, end, route, false, true);
            listNearlyParallel(f, slopeE, mAcrossE.band, route);
        }
        // One side: the windows of trackers 2 and 3, each listed apart (the
        // pairs of one tracker are not told from those of the other by the
        // orders of their lines).
        for (int s = 0; s < 2; ++s) {
            const Family& f = side[s];
            const Margins& m = mSide[s];
            // Colour 0 is the intrados line.  On the left a pair goes to a
            // lower tracker when the intrados line has the smaller slope,
            // on the right when it has the larger one; a crossing pair has
            // the line of the smaller slope above at the start of the window.
            const int lowerReporter = s == 0 ? 0 : 1;
            std::array<std::int16_t, kMaxLines> slopePlace;
            placesOf(f.count, slopeS[s], slopePlace);
            for (int t = 0; t < 2; ++t) {
                Route route = sideRoute;
                route.only = t;
                valuesAt(f, m.lowerStart(lower[1 + t].h), values);
                sortLines(f, values.data(), order, hints, 9 + 2 * s + t);
                listInversions(f, order, slopePlace, slopeS[s], route, true, false, lowerReporter, &bySlopeSets, t);
                const auto& end = upperWindowEnd(f, m, upper[1 + t].h, slopeS[s], atEnd, hints, 13 + 2 * s + t);
                placesOf(f.count, end, place);
                listInversions(f, startS[s], place, end, route, false, true, 1 - lowerReporter, &atEndSets, t);
                if (!lower[1 + t].filled || lower[1 + t].h <= 2 * kPairTolerance) {
                    // A pair of the upper kind whose thrust is at most the
                    // pair tolerance gives the lower tracker a thrust of 0:
                    // those count when the lower tracker has nothing above.
                    const auto& low = upperWindowEnd(f, m, kPairTolerance, slopeS[s], atEnd, hints, 17 + 2 * s + t);
                    placesOf(f.count, low, place);
                    listInversions(f, startS[s], place, low, route, true, false, 1 - lowerReporter, &atEndSets, t);
                }
            }
            listNearlyParallel(f, slopeS[s], m.band, sideRoute);
        }
        // A long list (or one that overflowed) is worth a narrower window.
        bool overflow = false;
        bool closer = false;
        for (int k = 0; k < 6; ++k) {
            if (lists[k].overflow) overflow = true;
            if (!lists[k].overflow && (lists[k].count <= kShortList || attempt + 1 == kAttempts)) continue;
            // The best pair listed, then a climb from it.
            StartPair best;
            for (int n = 0; n < lists[k].count; ++n) {
                screen.offer(k, lists[k].key[n] >> 10, lists[k].key[n] & 1023, best);
            }
            if (best.a < 0) continue;
            screen.climb(k, best);
            if (k % 2 == 0 && (!lower[k / 2].filled || best.h > lower[k / 2].h)) {
                lower[k / 2].filled = true;
                lower[k / 2].h = best.h;
                closer = true;
            } else if (k % 2 == 1 && best.h < upper[k / 2].h) {
                upper[k / 2].h = best.h;
                closer = true;
            }
        }
        if (!overflow && !closer) break;
        if (overflow && (!closer || attempt + 1 == kAttempts)) {
            return dissymmetricBoundsReference(d, leftJointCount, z);
        }
    }

    // The listed pairs in loop order through the one-pair updates, each
    // tracker from its start.
    lower = {};
    upper = {};
    for (int k = 0; k < 6; ++k) {
        const int winner =
            screen.run(kinds[k], lists[k], k % 2 == 0 ? &lower[k / 2] : nullptr, k % 2 == 1 ? &upper[k / 2] : nullptr);
        hints.pairs[k] = {static_cast<std::int16_t>(winner < 0 ? kEmptyTracker : winner >> 10),
                           static_cast<std::int16_t>(winner < 0 ? kEmptyTracker : winner & 1023)};
    }
    if (path != nullptr) *path = BoundsPath::windows;
    return combineTrackers(lower, upper, crown);
}


// The sweeps.  HMIN is the largest candidate of the three lower trackers
// together, HMAX the smallest of the three upper ones: a tracker whose own
// extreme does not reach the bound takes no part in it.  Once some pair gives
// a lower candidate T > 0, the only pairs that matter on the lower side are
// those whose computed thrust may be >= T, whatever their tracker; once some
// pair gives an upper candidate W, on the upper side those whose computed
// thrust may lie in [0, W].  Both sets are found by one walk over the lines
// of each family:
//
// - two lines of slopes s_i < s_j cross beyond h exactly when line i is above
//   line j at h.  Walking the lines by increasing slope, the pairs crossing
//   beyond h are those where a line meets an earlier line of the other colour
//   above it at h;
// - two lines with u_i(0) < u_j(0) (the values at no thrust, G / x, which do
//   not depend on the crown height) cross in [0, h] exactly when line i is
//   above line j at h: the same walk by increasing value at 0.
//
// A pair of lines whose slopes, or values at 0, lie within their rounding of
// each other may be out of order in the walk: those are listed apart, by the
// neighbours within that distance in the orders.  A same-side pair is a lower
// or an upper candidate by the sign of its determinant x_in x_ex (s_in -
// s_ex): on the left (both abscissas negative) a lower one has the intrados
// line of the smaller slope, on the right of the larger.  Pairs of slopes at
// least sigma apart have that sign right and a computed thrust within alpha +
// beta |H| of their exact crossing (Margins); the others are among the nearly
// parallel pairs.  The listed pairs then go through the one-pair updates in
// pair order, each tracker from its start, as in the windows.
//
// A walk that meets more crossings than it lists gives, from the earlier line
// highest above each line that met one, a better candidate: the walks start
// again from it (a Newton step on the envelope of the lines).  When no
// candidate can be found, or the lists stay full, the windows decide.

constexpr int kReportersListed = 16;  // lines of one walk whose crossings are listed
constexpr int kSweepAttempts = 8;
constexpr double kNoCandidate = 1e300;

struct SweepMargins {
    double alpha = 0.0;
    double beta = 0.0;
    double band = 0.0;   // slope difference of the nearly parallel pairs
    double kappa = 0.0;  // difference of the values at 0 of the pairs listed apart for the upper walk
    double slopeMax = 0.0;
    double interceptMax = 0.0;

    SweepMargins() = default;
    SweepMargins(double largestSlope, double largestIntercept, double abscissaMin)
        : slopeMax(largestSlope), interceptMax(largestIntercept) {
        const Margins m(largestSlope, largestIntercept, abscissaMin);
        alpha = m.alpha;
        beta = m.beta;
        band = m.band;
        // A pair of computed thrust >= 0 crosses exactly at or above -alpha /
        // (1 - beta); two lines crossing in [-that, 0] have values at 0 at
        // most that times their slope difference apart.  The sort keys give
        // up the low 9 bits of the values (4096 units of roundoff cover them
        // with the rounding of G / x).
        const double below = 2 * alpha / (1 - beta);
        kappa = 2 * below * slopeMax + 4096 * kUnit * interceptMax;
    }
    // Bound of the error of a computed line value c + h s.
    double tau(double h) const { return 8 * kUnit * (interceptMax + std::fabs(h) * slopeMax); }
    // The lowest exact crossing of a pair whose computed thrust is >= t.
    double lowerStart(double t) const {
        const double e = t - alpha;
        const double need = e >= 0 ? e / (1 + beta) : e / (1 - beta);
        return need - (8 * kUnit * (std::fabs(need) + std::fabs(t) + alpha) + alpha / 16);
    }
    // The highest exact crossing of a pair whose computed thrust is <= t (t >= 0).
    double upperEnd(double t) const {
        const double need = (t + alpha) / (1 - beta);
        return need + 8 * kUnit * (need + t + alpha) + alpha / 16;
    }
};

// Where the pairs of a family go: across the crown colour 0 is the left
// line and the family feeds one tracker (lists[0] for the intrados, lists[1]
// for the extrados); on one side colour 0 is the intrados line of position
// p, colour 1 the extrados line of position q, p < q a pair of trackers 2
// (lists 2 and 3), p > q of trackers 3 (lists 4 and 5).
struct SweepFamily {
    bool across = true;
    int acrossList = 0;

    // The tracker and the pair (a, b) of the points at positions pi (colour
    // ci) and pj; false for two points of one position.
    bool pairOf(int pi, int ci, int pj, bool lowerSide, int& k, int& a, int& b) const {
        if (ci == 1) std::swap(pi, pj);
        if (across) {
            k = acrossList;
            a = pi;
            b = pj;
            return true;
        }
        if (pi == pj) return false;
        k = (pi < pj ? 2 : 4) + (lowerSide ? 0 : 1);
        a = std::min(pi, pj);
        b = std::max(pi, pj);
        return true;
    }
    void list(int pi, int ci, int pj, bool toLower, bool toUpper, PairList* lists) const {
        int k, a, b;
        if (across) {
            if (pairOf(pi, ci, pj, true, k, a, b)) lists[k].add(a, b);
            return;
        }
        if (toLower && pairOf(pi, ci, pj, true, k, a, b)) lists[k].add(a, b);
        if (toUpper && pairOf(pi, ci, pj, false, k, a, b)) lists[k].add(a, b);
    }
};

// The lines of a family (two groups) laid out in one order, by slope or by
// value at 0, so that the walks read them one after the other.
struct Ordered {
    int count = 0;
    std::array<double, kMaxLines> slope;
    std::array<double, kMaxLines> intercept;
    std::array<std::int16_t, kMaxLines> position;
    std::array<std::uint8_t, kMaxLines> colour;
    // Largest value at the last walk's crown thrust of the lines of each
    // colour up to each place.
    std::array<std::array<double, kMaxLines>, 2> highest;
};

// The two groups' lines (colour 0 and colour 1), each in its order, merged
// by slope or by value at 0.
void merge(const Group& g0, const std::int16_t* o0, const Group& g1, const std::int16_t* o1, bool bySlope,
           Ordered& out) {
    const double* k0 = bySlope ? g0.slope.data() : g0.intercept.data();
    const double* k1 = bySlope ? g1.slope.data() : g1.intercept.data();
    int i0 = 0, i1 = 0, k = 0;
    auto put = [&](const Group& g, int i, std::uint8_t colour) {
        out.slope[k] = g.slope[i];
        out.intercept[k] = g.intercept[i];
        out.position[k] = static_cast<std::int16_t>(g.from + i);
        out.colour[k] = colour;
        ++k;
    };
    while (i0 < g0.count && i1 < g1.count) {
        if (k1[o1[i1]] < k0[o0[i0]]) put(g1, o1[i1++], 1);
        else put(g0, o0[i0++], 0);
    }
    while (i0 < g0.count) put(g0, o0[i0++], 0);
    while (i1 < g1.count) put(g1, o1[i1++], 1);
    out.count = k;
}

// The lines of a family (the lines of g0, colour 0, numbered first, then
// those of g1) by increasing value at 0, laid out for the walks.  The values
// at 0 do not depend on the crown height: the layout of the last height
// (`layout`, with the order of its lines in hint `slot`) is taken again when
// its lines still have the same values at 0, bit for bit, and only the
// slopes are gathered.  Else each group is sorted by its packed keys and the
// two are merged, and that layout is kept for the next height.
void orderByIntercept(const Group& g0, const Group& g1, BoundsHints& hints, int slot,
                      BoundsHints::InterceptLayout& layout, Ordered& out) {
    const int n0 = g0.count, n = g0.count + g1.count;
    auto& order = hints.orders[slot];
    out.count = n;
    if (layout.count == n && layout.firstCount == n0 && layout.firstFrom == g0.from && layout.secondFrom == g1.from &&
        hints.orderCount[slot] == n) {
        std::array<double, kMaxLines> slope, intercept;
        std::copy(g0.slope.begin(), g0.slope.begin() + n0, slope.begin());
        std::copy(g1.slope.begin(), g1.slope.begin() + g1.count, slope.begin() + n0);
        std::copy(g0.intercept.begin(), g0.intercept.begin() + n0, intercept.begin());
        std::copy(g1.intercept.begin(), g1.intercept.begin() + g1.count, intercept.begin() + n0);
        std::uint64_t differ = 0;
        for (int k = 0; k < n; ++k) {
            const int i = order[k];
            out.slope[k] = slope[i];
            differ |= std::bit_cast<std::uint64_t>(intercept[i]) ^ std::bit_cast<std::uint64_t>(layout.intercept[k]);
        }
        if (differ == 0) {
            std::copy(layout.intercept.begin(), layout.intercept.begin() + n, out.intercept.begin());
            std::copy(layout.position.begin(), layout.position.begin() + n, out.position.begin());
            std::copy(layout.colour.begin(), layout.colour.begin() + n, out.colour.begin());
            return;
        }
    }
    std::array<std::array<std::int16_t, kMaxLines / 2>, 2> byGroup;
    const Group* groups[2] = {&g0, &g1};
    for (int c = 0; c < 2; ++c) {
        const Group& g = *groups[c];
        std::array<std::uint64_t, kMaxLines / 2> keys;
        for (int i = 0; i < g.count; ++i) keys[i] = sortKey(g.intercept[i], i);
        std::sort(keys.begin(), keys.begin() + g.count);
        for (int k = 0; k < g.count; ++k) byGroup[c][k] = static_cast<std::int16_t>(keys[k] & 511);
    }
    merge(g0, byGroup[0].data(), g1, byGroup[1].data(), false, out);
    for (int k = 0; k < n; ++k) {
        const int p = out.position[k];
        order[k] = static_cast<std::int16_t>(out.colour[k] == 0 ? p - g0.from : n0 + (p - g1.from));
    }
    hints.orderCount[slot] = static_cast<std::int16_t>(n);
    std::copy(out.intercept.begin(), out.intercept.begin() + n, layout.intercept.begin());
    std::copy(out.position.begin(), out.position.begin() + n, layout.position.begin());
    std::copy(out.colour.begin(), out.colour.begin() + n, layout.colour.begin());
    layout.count = static_cast<std::int16_t>(n);
    layout.firstCount = static_cast<std::int16_t>(n0);
    layout.firstFrom = static_cast<std::int16_t>(g0.from);
    layout.secondFrom = static_cast<std::int16_t>(g1.from);
}

// The walk at h: a line of a reporting colour that meets an earlier line of
// the other colour with a value >= its own - slack lists those pairs (for
// at most kReportersListed such lines) and offers the pair with the highest
// earlier line as a candidate.  Returns false when it could not list every
// such pair.
template <typename Candidate>
bool walk(const SweepFamily& sf, Ordered& o, double h, double slack, int reporter, bool lowerSide, PairList* lists,
          Candidate candidate) {
    const bool reports0 = reporter != 1, reports1 = reporter != 0;
    double best0 = -HUGE_VAL, best1 = -HUGE_VAL;
    int at0 = 0, at1 = 0;
    std::array<int, kReportersListed> reported;  // places of the lines that met a crossing
    int reporters = 0;
    for (int k = 0; k < o.count; ++k) {
        const double v = o.intercept[k] + h * o.slope[k];
        if (o.colour[k] == 0) {
            if (reports0 && best1 >= v - slack) {
                candidate(o.position[at1], 1, o.position[k]);
                if (reporters < kReportersListed) reported[reporters] = k;
                ++reporters;
            }
            if (v > best0) {
                best0 = v;
                at0 = k;
            }
        } else {
            if (reports1 && best0 >= v - slack) {
                candidate(o.position[at0], 0, o.position[k]);
                if (reporters < kReportersListed) reported[reporters] = k;
                ++reporters;
            }
            if (v > best1) {
                best1 = v;
                at1 = k;
            }
        }
        o.highest[0][k] = best0;
        o.highest[1][k] = best1;
    }
    if (reporters > kReportersListed) return false;
    // The crossings of the lines that met some: every earlier line of the
    // other colour high enough (its value by the same operations), back to
    // where no earlier line of that colour is.
    for (int r = 0; r < reporters; ++r) {
        const int k = reported[r];
        const int c = o.colour[k];
        const double threshold = (o.intercept[k] + h * o.slope[k]) - slack;
        const auto& highest = o.highest[1 - c];
        for (int m = k - 1; m >= 0 && highest[m] >= threshold; --m) {
            if (o.colour[m] != c && o.intercept[m] + h * o.slope[m] >= threshold) {
                sf.list(o.position[m], o.colour[m], o.position[k], lowerSide, !lowerSide, lists);
            }
        }
    }
    return true;
}

// The pairs of lines of different colours whose keys (sorted) lie within
// `width` of each other, to the lower and upper lists.
void listNeighbours(const SweepFamily& sf, const Ordered& o, const double* key, double width, bool toLower,
                    bool toUpper, PairList* lists) {
    auto from = [&](int k) {
        for (int m = k + 1; m < o.count && !(key[m] - key[k] > width); ++m) {
            if (o.colour[m] != o.colour[k]) sf.list(o.position[k], o.colour[k], o.position[m], toLower, toUpper, lists);
        }
    };
    // Most neighbours are further apart than the width: the differences of
    // eight of them at a time (the same subtractions) tell where to look.
    const __m128d w = _mm_set1_pd(width);
    int k = 0;
    for (; k + 8 < o.count; k += 8) {
        __m128d near = _mm_cmpngt_pd(_mm_sub_pd(_mm_loadu_pd(key + k + 1), _mm_loadu_pd(key + k)), w);
        near = _mm_or_pd(near, _mm_cmpngt_pd(_mm_sub_pd(_mm_loadu_pd(key + k + 3), _mm_loadu_pd(key + k + 2)), w));
        near = _mm_or_pd(near, _mm_cmpngt_pd(_mm_sub_pd(_mm_loadu_pd(key + k + 5), _mm_loadu_pd(key + k + 4)), w));
        near = _mm_or_pd(near, _mm_cmpngt_pd(_mm_sub_pd(_mm_loadu_pd(key + k + 7), _mm_loadu_pd(key + k + 6)), w));
        if (_mm_movemask_pd(near) == 0) continue;
        for (int j = k; j < k + 8; ++j) {
            if (!(key[j + 1] - key[j] > width)) from(j);
        }
    }
    for (; k + 1 < o.count; ++k) {
        if (!(key[k + 1] - key[k] > width)) from(k);
    }
}

// The four groups of lines: 0 left intrados, 1 left extrados, 2 right
// intrados, 3 right extrados.  Families: 0 intrados across (lower tracker
// 1), 1 extrados across (upper tracker 1), 2 the left side, 3 the right side
// (trackers 2 and 3); colour 0 is the first group of each.
struct Groups {
    Group g[4];
};
constexpr int kFamilyGroups[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};

bool boundsBySweeps(const Screen& screen, const Groups& groups, BoundsHints& hints, DissymmetricBounds& out) {
    SweepFamily sf[4];
    for (int n = 0; n < 4; ++n) {
        sf[n].across = n < 2;
        sf[n].acrossList = n;
    }
    SweepMargins m[4];
    for (int n = 0; n < 4; ++n) {
        const Group& a = groups.g[kFamilyGroups[n][0]];
        const Group& b = groups.g[kFamilyGroups[n][1]];
        m[n] = SweepMargins(std::max(a.slopeMax, b.slopeMax), std::max(a.interceptMax, b.interceptMax),
                            std::min(a.abscissaMin, b.abscissaMin));
    }

    // Each group by slope, from its order at the last height; the families
    // merged from them.  By value at 0 (which does not depend on the crown
    // height) each family keeps its order from one height to the next.
    std::array<std::array<std::int16_t, kMaxLines / 2>, 4> bySlope;
    for (int n = 0; n < 4; ++n) {
        const Group& g = groups.g[n];
        sortKeys(g.count, g.slope.data(), bySlope[n].data(), hints, 21 + n);
    }
    Ordered slopeOrder[4], interceptOrder[4];
    for (int n = 0; n < 4; ++n) {
        const int a = kFamilyGroups[n][0], b = kFamilyGroups[n][1];
        merge(groups.g[a], bySlope[a].data(), groups.g[b], bySlope[b].data(), true, slopeOrder[n]);
        if (n > 0) orderByIntercept(groups.g[a], groups.g[b], hints, 24 + n, hints.byIntercept[n - 1], interceptOrder[n]);
    }

    // Which colour meets the crossings it lists: across the crown either;
    // on the left the extrados line (a lower pair has the intrados line of
    // the smaller slope, earlier by slope; an upper pair the intrados line
    // of the larger slope, below at 0), on the right the intrados line.
    const int reporter[4] = {-1, -1, 1, 0};

    PairList lists[6];
    // The pairs listed whatever the thrusts: nearly parallel lines (lower
    // and upper lists), lines of nearly equal values at 0 (upper lists).
    listNeighbours(sf[0], slopeOrder[0], slopeOrder[0].slope.data(), m[0].band, true, false, lists);
    listNeighbours(sf[1], slopeOrder[1], slopeOrder[1].slope.data(), m[1].band, false, true, lists);
    for (int n = 2; n < 4; ++n) {
        listNeighbours(sf[n], slopeOrder[n], slopeOrder[n].slope.data(), m[n].band, true, true, lists);
    }
    for (int n = 1; n < 4; ++n) {
        listNeighbours(sf[n], interceptOrder[n], interceptOrder[n].intercept.data(), m[n].kappa, false, true, lists);
    }
    for (const PairList& l : lists) {
        if (l.overflow) return false;
    }
    std::array<int, 6> fixedCount;
    for (int k = 0; k < 6; ++k) fixedCount[k] = lists[k].count;

    // Candidates from the pairs remembered from the last height.
    double lowerBest = 0.0;  // the largest lower candidate found (0: none)
    double upperBest = kNoCandidate;
    for (int k = 0; k < 6; ++k) {
        StartPair start;
        screen.offer(k, hints.pairs[k][0], hints.pairs[k][1], start);
        if (start.a < 0) continue;
        if (k % 2 == 0) lowerBest = std::max(lowerBest, start.h);
        else upperBest = std::min(upperBest, start.h);
    }

    // Lower side: the pairs whose thrust may reach the window's start.
    bool lowerDone = false;
    {
        double t = lowerBest;
        for (int attempt = 0; attempt < kSweepAttempts && !lowerDone; ++attempt) {
            bool complete = true;
            for (int k : {0, 2, 4}) lists[k].count = fixedCount[k];
            for (int k : {0, 2, 4}) lists[k].overflow = false;
            for (int n : {0, 2, 3}) {
                const double lo = m[n].lowerStart(t);
                auto candidate = [&](int pi, int ci, int pj) {
                    int k, a, b;
                    double h;
                    if (sf[n].pairOf(pi, ci, pj, true, k, a, b) && screen.thrustOf(k, a, b, h)) {
                        lowerBest = std::max(lowerBest, h);
                    }
                };
                complete = walk(sf[n], slopeOrder[n], lo, 2 * m[n].tau(lo), reporter[n], true, lists, candidate) &&
                           complete;
            }
            for (int k : {0, 2, 4}) complete = complete && !lists[k].overflow;
            if (complete && lowerBest > 0.0 && lowerBest >= t) {
                lowerDone = true;
            } else if (lowerBest > t) {
                t = lowerBest;
            } else {
                break;
            }
        }
    }
    if (!lowerDone) return false;

    // Upper side: the pairs whose thrust may lie in [0, the window's end].
    // Without a candidate to start from, the window grows from the lower
    // bound until some pair crosses inside it.
    bool upperDone = false;
    {
        const bool guessed = !(upperBest < kNoCandidate);
        double t = guessed ? 2 * lowerBest : upperBest;
        for (int attempt = 0; attempt < kSweepAttempts && !upperDone; ++attempt) {
            bool complete = true;
            for (int k : {1, 3, 5}) lists[k].count = fixedCount[k];
            for (int k : {1, 3, 5}) lists[k].overflow = false;
            for (int n : {1, 2, 3}) {
                const double hi = m[n].upperEnd(t);
                auto candidate = [&](int pi, int ci, int pj) {
                    int k, a, b;
                    double h;
                    if (sf[n].pairOf(pi, ci, pj, false, k, a, b) && screen.thrustOf(k, a, b, h)) {
                        upperBest = std::min(upperBest, h);
                    }
                };
                complete = walk(sf[n], interceptOrder[n], hi, 2 * m[n].tau(hi), reporter[n], false, lists,
                                candidate) &&
                           complete;
            }
            for (int k : {1, 3, 5}) complete = complete && !lists[k].overflow;
            if (complete && upperBest <= t) {
                upperDone = true;
            } else if (upperBest < t) {
                t = upperBest;
            } else if (complete && !(upperBest < kNoCandidate) && t < kDegenerateThrust) {
                t = 64 * t + 1.0;  // no pair crosses in [0, t] yet
            } else {
                break;
            }
        }
    }
    if (!upperDone) return false;

    // The listed pairs in loop order through the one-pair updates.
    std::array<LowerTracker, 3> lower{};
    std::array<UpperTracker, 3> upper{};
    constexpr Screen::Kind kinds[6] = {Screen::Kind::lowerAcross, Screen::Kind::upperAcross, Screen::Kind::lower2,
                                       Screen::Kind::upper2,      Screen::Kind::lower3,      Screen::Kind::upper3};
    for (int k = 0; k < 6; ++k) {
        const int winner =
            screen.run(kinds[k], lists[k], k % 2 == 0 ? &lower[k / 2] : nullptr, k % 2 == 1 ? &upper[k / 2] : nullptr);
        hints.pairs[k] = {static_cast<std::int16_t>(winner < 0 ? kEmptyTracker : winner >> 10),
                          static_cast<std::int16_t>(winner < 0 ? kEmptyTracker : winner & 1023)};
    }
    out = combineTrackers(lower, upper, screen.crown);
    return true;
}

}  // namespace

DissymmetricBounds dissymmetricBoundsScreened(const DissymmetricWork& d, int leftJointCount, double z,
                                              BoundsPath* path, bool sweeps) {
    if (path != nullptr) *path = BoundsPath::everyPair;
    const int nt = d.positions;
    const int crown = leftJointCount - 1;
    if (!(crown >= 1 && crown < nt)) return dissymmetricBoundsReference(d, leftJointCount, z);
    std::array<double, kCombinedPositions> di;
    std::array<double, kCombinedPositions> de;
    heightsAbove(d, z, di, de);
    const PairData pd{di.data(), de.data(), d.xi.data(), d.xe.data(), d.gi.data(), d.ge.data()};
    const Screen screen{pd, crown, nt};

    // The lines of the end points of each kind on each side.
    Groups groups;
    makeGroup(groups.g[0], 0, crown, d.xi.data(), di.data(), d.gi.data());
    makeGroup(groups.g[1], 0, crown, d.xe.data(), de.data(), d.ge.data());
    makeGroup(groups.g[2], crown + 1, nt, d.xi.data(), di.data(), d.gi.data());
    makeGroup(groups.g[3], crown + 1, nt, d.xe.data(), de.data(), d.ge.data());
    bool usable = true;
    for (const Group& g : groups.g) usable = usable && g.usable;
    if (!usable) return dissymmetricBoundsReference(d, leftJointCount, z);

    // The sweeps read a same-side pair's kind from its slopes, which needs
    // every abscissa of a side to have that side's sign.
    // Every abscissa of n points of two kinds below 0 (or above), two at a time.
    auto allOfSign = [](const double* a, const double* b, int n, bool negative) {
        const __m128d zero = _mm_setzero_pd();
        auto ofSign = [&](__m128d x) { return negative ? _mm_cmplt_pd(x, zero) : _mm_cmplt_pd(zero, x); };
        __m128d all = _mm_castsi128_pd(_mm_set1_epi64x(-1));
        int p = 0;
        for (; p + 1 < n; p += 2) all = _mm_and_pd(all, _mm_and_pd(ofSign(_mm_loadu_pd(a + p)), ofSign(_mm_loadu_pd(b + p))));
        bool same = _mm_movemask_pd(all) == 3;
        for (; p < n; ++p) same = same && (negative ? a[p] < 0 && b[p] < 0 : a[p] > 0 && b[p] > 0);
        return same;
    };
    const bool signs = allOfSign(d.xi.data(), d.xe.data(), crown, true) &&
                       allOfSign(d.xi.data() + crown + 1, d.xe.data() + crown + 1, nt - crown - 1, false);
    DissymmetricBounds result;
    if (sweeps && signs && boundsBySweeps(screen, groups, d.boundsHints, result)) {
        if (path != nullptr) *path = BoundsPath::sweeps;
        return result;
    }

    // The four families of the windows: intrados across the crown (lower
    // tracker 1), extrados across (upper tracker 1), intrados with extrados
    // on the left and on the right (trackers 2 and 3).
    Family across[2], side[2];
    for (int n = 0; n < 4; ++n) {
        Family& f = n < 2 ? across[n] : side[n - 2];
        addLines(f, groups.g[kFamilyGroups[n][0]], 0);
        addLines(f, groups.g[kFamilyGroups[n][1]], 1);
    }
    return boundsByWindows(d, leftJointCount, z, path, screen, across, side);
}

}  // namespace karvo
