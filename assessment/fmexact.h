// The exact rupture coefficient FMexact of one load case: 1 over the smallest
// line rate over all lines of thrust (crown height Z, horizontal thrust H,
// vertical thrust V; V = 0 for a symmetric arch under a symmetric load), the
// line rate being the largest compression rate over the joints of both
// half-arches, each joint rated exactly as the stability analysis rates it
// (one material, or two with the lower zone along the intrados edge).  A line
// that leaves a joint, or puts a joint in tension, has an infinite rate; a
// case with no line inside every joint has FMexact = 0.
//
// Why it can be found exactly.  Under a rate r a joint carries the forces
// (N, M) of every no-tension stress field that stays within r times the
// strength of each material.  That set is convex, and it is r times the set
// of rate 1, so the joint rate is a convex function of (N, M), homogeneous of
// degree one (the gauge of that set).  N and the moment M about the joint's
// midpoint are affine in (H, V, m), m = (zmid - Z) H the moment of the thrust
// about the crown's midpoint.  The line rate, the largest of convex functions
// of (H, V, m), is convex: its minimum has no false local minima.
//
// The search keeps a linear programme in (H, V, m, r): minimise r under
// tangent planes of the joints' sets in (N, M, r) (cutting planes), added at
// each solution for the joints it overloads, until the programme's optimum
// (a lower bound of the smallest line rate) and the exact rate of its line
// (an upper bound) agree to 1e-10.  Tangent planes of a homogeneous set are
// valid at every r, so the planes of one solve serve all later ones: the
// bisection on the level r is the simplex's own work.
#pragma once

#include "frame/exchangefiles.h"
#include "loads/loadcase.h"
#include "stability/thrustline.h"

namespace karvo {

// The section of one joint for the compression criterion.
struct JointSection {
    double t = 0.0;   // thickness
    double sm = 0.0;  // masonry strength
    double sb = 0.0;  // lower-zone strength
    double tb = 0.0;  // lower-zone thickness along the intrados edge (below kLowerZoneMin: one material)
};

// The limit moment of a joint at normal force N under rate r, with its
// partial derivatives (a tangent plane of the set {(N, M, r): rate <= r}).
struct MomentLimit {
    double M = 0.0;
    double dN = 0.0;     // dM / dN
    double dRate = 0.0;  // dM / dr
};

// Largest moment (pressure centre towards the intrados): the compressed zone
// at full stress (r times each material's strength) from the intrados edge.
// 0 <= N <= fullSectionForce(section, r).
MomentLimit intradosMomentLimit(const JointSection& section, double N, double r);
// Smallest moment: the compressed zone at full stress from the extrados edge.
MomentLimit extradosMomentLimit(const JointSection& section, double N, double r);
// Normal force of the whole section at full stress under rate r.
double fullSectionForce(const JointSection& section, double r);
// Relative eccentricity of that force: lines with rho at or above it are
// limited by the intrados block, the others by the extrados block.
double plasticCentre(const JointSection& section);

// Compression rate of a joint as the analysis computes it (jointCompressionRate,
// or compositeJointRate when the joint has a lower zone), except that a joint
// not compressed (N <= 0) or whose pressure centre is on or beyond an edge
// (|rho| >= 1) has an infinite rate.  A lower zone thicker than its joint
// stops with the analysis' error 201.  On the borders between the forms of
// the two-material balance, where the analysis finds no root (error 202),
// the rate is taken a hair inside the joint's side of the border.
double exactJointRate(const JointSection& section, double N, double M, double rho);

// The section of joint entry `entry` of half-arch `side` (entry 0: the crown,
// rated with the strengths of the right half-arch's crown entry).
JointSection jointSection(const GeometryFile& geometry, Side side, int entry);

// Line rate of the line (crown eccentricity rho0, thrust H, V) over the crown
// and every joint of both halves, with the forces of the dissymmetric line
// evaluation; infinite when the line leaves or opens a joint.
double exactLineRate(const GeometryFile& geometry, const LoadCaseBlock& loadCase, double rho0, double H,
                     double V);

enum class ExactStatus {
    optimum,       // the line found is the optimum to 1e-9 (rate within 1e-9 of the lower bound)
    imprecise,     // a line was found but the bound stalled further than 1e-9 from its rate
    noLine,        // proven: no line passes inside every joint with compression (FMexact = 0)
    solverFailed,  // the linear programme gave no answer before any line was found
};

struct ExactFM {
    ExactStatus status = ExactStatus::solverFailed;
    double fm = 0.0;       // FMexact = 1 / rate; 0 when no line was found
    bool found = false;    // a line inside every joint was found
    ThrustLine line;       // the exact optimal line (Z, rho, H, V)
    double rate = 0.0;     // its line rate (exactLineRate)
    double lowerBound = 0.0;  // no line has a rate below this (the programme's optimum)
    int solves = 0;        // linear programmes solved
    int planes = 0;        // rows of the last programme
};

// FMexact of one load case.  `symmetric`: the arch, its strengths and the
// load are symmetric, and V is held at 0 (by symmetry and convexity the
// optimum has V = 0 then).  Deterministic: the same data give the same result
// bit for bit, whatever runs beside it.
ExactFM exactRuptureCoefficient(const GeometryFile& geometry, const LoadCaseBlock& loadCase, bool symmetric);

}  // namespace karvo
