// Division of a half-arch into voussoirs and joints.
//
// The intrados is sampled on a fine subdivision: every voussoir spans m
// sub-intervals (m the largest integer with V m < 200), so that the load
// computations can integrate the weight of each voussoir over m slices.
// Joint 0 is the crown (sub-point 1), joint 1 closes the crown sliver
// (sub-point 2), and joint n sits on sub-point 2 + (n - 1) m.
#include <array>
#include <cmath>

#include "geometry/curvepieces.h"

namespace karvo {

namespace {

// Maps a 0-based joint number to its 1-based sub-point. With a factor of 3, joints 0, 1, 2, 3 sit
// on sub-points 1, 2, 5, 8: the crown sliver is one step wide and every later voussoir takes a
// full factor of steps.
int jointSubPoint(int joint, int factor) { return joint == 0 ? 1 : 2 + (joint - 1) * factor; }

// The arc is held in radians, while the piece parameters give angles in degrees, so both angles
// are converted back here.
void storeConstructedCircle(CurvePiece& piece, const CircleArc& arc) {
    piece.treatedCode = piece.type;
    piece.treatedParams = {arc.xc, arc.yc, arc.radius, arc.theta1 / kDegree, arc.theta2 / kDegree, 0.0};
}

// Runs the intrados pieces in list order. Each generator moves k past the last sub-point it wrote,
// so a piece that continues the curve finds its start at k - 1.
void buildIntrados(HalfArchInput& input, HalfArch& arch, int factor) {
    int k = 1;
    for (int i = 0; i < input.intradosCount; ++i) {
        CurvePiece& piece = input.intrados[static_cast<std::size_t>(i)];
        const std::array<double, 6>& q = piece.params;
        // The first voussoir of the first piece is the crown sliver and gets a single step. With a
        // factor of 6, a first piece of 4 voussoirs takes 19 steps, and a later one of 4 takes 24.
        const int steps = i == 0 ? (piece.voussoirCount - 1) * factor + 1 : piece.voussoirCount * factor;
        const int nature = piece.jointNature + 1;
        piece.treatedCode = 0;
        piece.treatedParams = {};
        switch (piece.type) {
        case 1:
            generateCircle(arch, k, steps, nature, {q[0], q[1], q[2], q[3] * kDegree, q[4] * kDegree});
            break;
        case 2:
            generateEllipse(arch, k, steps, nature, q[0], q[1], q[2], q[3], q[4] * kDegree, q[5] * kDegree);
            break;
        case 3:
            generateParabola(arch, k, steps, nature, q[0], q[1], q[2], q[3]);
            break;
        case 4:
            // A pier given by both end points can only open the intrados; type 8 is the one that
            // continues from the previous point.
            if (k > 1) stopWithError(118);
            generatePier(arch, k, steps, nature, {q[0], q[1]}, {q[2], q[3]});
            break;
        case 5: {
            if (k == 1) stopWithError(111);
            // Sub-point k - 1 lies at array index k - 2; the check on k above keeps that index
            // from going negative.
            const std::array<double, 2>& normal = arch.intradosNormal[static_cast<std::size_t>(k - 2)];
            const CircleArc arc = circleTangentThroughPoint(intradosPoint(arch, k - 1), {normal[0], normal[1]},
                                                            {q[0], q[1]}, 1, 109, 110);
            generateCircle(arch, k, steps, nature, arc);
            storeConstructedCircle(piece, arc);
            break;
        }
        case 6: {
            const CircleArc arc = circleHorizontalAtCrown(q[0], {q[1], q[2]});
            generateCircle(arch, k, steps, nature, arc);
            storeConstructedCircle(piece, arc);
            break;
        }
        case 7: {
            const CircleArc arc = circleThroughThreePoints({q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, 1, 106);
            generateCircle(arch, k, steps, nature, arc);
            storeConstructedCircle(piece, arc);
            break;
        }
        case 8:
            if (k == 1) stopWithError(117);
            generatePier(arch, k, steps, nature, intradosPoint(arch, k - 1), {q[0], q[1]});
            break;
        default:
            break;  // unknown types are rejected before the construction
        }
    }
}

}  // namespace

// Sets the counts, then builds intrados, extrados and joint data. The order matters: the extrados
// routines read the sub-point count, the intrados points and the joint directions.
void buildHalfArch(HalfArchInput& input, HalfArch& arch, double reductionCoefficient,
                   std::int16_t& lastPieceFlag) {
    arch = HalfArch{};
    int voussoirs = 0;
    for (int i = 0; i < input.intradosCount; ++i) voussoirs += input.intrados[static_cast<std::size_t>(i)].voussoirCount;
    int factor = 1;
    // Stops at the first factor whose product with the voussoir count reaches the limit; the
    // decrement below steps back to the last one under it. For 30 voussoirs and a limit of 200, it
    // stops at 7 and keeps 6. The cap on passes ends the loop when there are no voussoirs.
    for (int times = 0; times < 200 && voussoirs * factor < kMaxSubPoints; ++times) ++factor;
    factor = factor - 1;
    arch.jointCount = static_cast<std::int16_t>(voussoirs + 1);
    arch.subdivisionFactor = static_cast<std::int16_t>(factor);
    int subPoints = 1;
    for (int i = 0; i < input.intradosCount; ++i) {
        const int count = input.intrados[static_cast<std::size_t>(i)].voussoirCount;
        // Uses the same step counts as buildIntrados, so the total is 2 + (V - 1) * factor, the
        // sub-point of the last joint. For 30 voussoirs and a factor of 6 that is 176.
        subPoints += i == 0 ? (count - 1) * factor + 1 : count * factor;
    }
    arch.subPointCount = static_cast<std::int16_t>(subPoints);
    lastPieceFlag = 0;

    buildIntrados(input, arch, factor);
    const int served = buildExtrados(input, arch, lastPieceFlag);

    const double c = reductionCoefficient;
    for (int n = 0; n < arch.jointCount; ++n) {
        const int s = jointSubPoint(n, factor);
        const PlanePoint in = intradosPoint(arch, s);
        const PlanePoint ex = extradosPoint(arch, s);
        // The coefficient moves the extrados end along the joint towards the fixed intrados point;
        // 1 keeps the full thickness.
        const double xr = in.x + c * (ex.x - in.x);
        const double yr = in.y + c * (ex.y - in.y);
        const double d2 = (in.x - xr) * (in.x - xr) + (in.y - yr) * (in.y - yr);
        // A joint whose extrados lies below and inside its intrados, or that
        // has no length, cannot carry a thrust; a non-finite one is no joint.
        if ((in.x > xr && in.y > yr) || !(d2 >= 1e-8)) stopWithError(102);
        const double length = std::sqrt(d2);
        const std::size_t e = static_cast<std::size_t>(n);
        arch.jointThickness[e] = length;
        // The unit vector from intrados to extrados, turned a quarter turn clockwise: a vertical
        // crown joint (0, 1) gives (1, 0).
        arch.jointNormal[e] = {(yr - in.y) / length, (in.x - xr) / length};
        arch.jointMid[e] = {(in.x + xr) / 2.0, (in.y + yr) / 2.0};
    }
    // Fewer served sub-points than expected means the extrados pieces ran out before the
    // springing.
    if (subPoints > served) stopWithError(101);
}

// Fills jointPoints from subPoints, which stay unchanged, so a new coefficient applies to the full
// thickness and not to an already reduced one.
void reduceThickness(HalfArch& arch, double reductionCoefficient) {
    const double c = reductionCoefficient;
    for (int i = 1; i <= arch.subPointCount; ++i) {
        const PlanePoint in = intradosPoint(arch, i);
        const PlanePoint ex = extradosPoint(arch, i);
        std::array<double, 4>& point = arch.jointPoints[static_cast<std::size_t>(i - 1)];
        point = {in.x + c * (ex.x - in.x), in.y + c * (ex.y - in.y), in.x, in.y};
    }
}

// Moves the joints to the front of jointPoints, followed by the interior sub-points, voussoir by
// voussoir. It expects crown-to-springing order, as reduceThickness leaves it; a second call in a
// row would shuffle the entries again.
void reorderJointsFirst(HalfArch& arch) {
    const int joints = arch.jointCount;
    const int count = arch.subPointCount;
    const int factor = arch.subdivisionFactor;
    std::array<int, kJointEntries> order{};
    order[0] = 1;
    for (int n = 1; n < joints; ++n) order[static_cast<std::size_t>(n)] = jointSubPoint(n, factor);
    // With a factor of 1 every sub-point is a joint, so the order is already complete.
    if (factor != 1) {
        int placed = joints;
        for (int group = 1; placed < count; ++group) {
            const int base = 2 + (group - 1) * factor;
            for (int j = 1; j <= factor - 1 && placed < count; ++j) {
                // With 4 joints and a factor of 3, the order becomes 1, 2, 5, 8, then 3, 4, then
                // 6, 7.
                order[static_cast<std::size_t>(placed)] = base + j;
                ++placed;
            }
        }
    }
    // The permutation reads from a copy because writing in place would overwrite entries still to
    // be moved.
    const std::array<std::array<double, 4>, kJointEntries> old = arch.jointPoints;
    for (int e = 0; e < count; ++e) {
        arch.jointPoints[static_cast<std::size_t>(e)] = old[static_cast<std::size_t>(order[static_cast<std::size_t>(e)] - 1)];
    }
}

// Takes the first jointCount entries as the joints, so reorderJointsFirst has to run before it.
// The normals are not recomputed, since a positive reduction shortens a joint without turning it.
void computeJointThickness(HalfArch& arch) {
    for (int n = 0; n < arch.jointCount; ++n) {
        const std::size_t e = static_cast<std::size_t>(n);
        const std::array<double, 4>& p = arch.jointPoints[e];
        const double xr = p[0];
        const double yr = p[1];
        const double xi = p[2];
        const double yi = p[3];
        arch.jointThickness[e] = std::sqrt((xi - xr) * (xi - xr) + (yi - yr) * (yi - yr));
        arch.jointMid[e] = {(xi + xr) / 2.0, (yi + yr) / 2.0};
    }
}

}  // namespace karvo
