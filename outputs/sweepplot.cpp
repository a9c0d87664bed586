// The SVG pictures of a sweep, written as text: no script, readable offline.
#include "outputs/sweepplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace karvo {

namespace {

// Pixel coordinates get two decimals: 12.345678 is written 12.35.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Values meant for the reader get three decimals: 1.23456 is written 1.235.
std::string figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

struct Series {
    const char* name;
    const char* colour;
};

}  // namespace

// Works in three steps: a vertical scale drawn from the values, the axes with the level 1, then
// one curve per factor with its legend, and the marks last so that they lie on top. A missing
// value travels as NaN, which both the scale and the curves skip.
std::string sweepPlotSvg(const Sweep& sweep) {
    const double width = 900, height = 420, left = 70, right = 30, top = 40, bottom = 60;
    const double x0 = sweep.points.empty() ? 0 : sweep.points.front().position;
    double x1 = sweep.points.empty() ? 1 : sweep.points.back().position;
    // A sweep of a single position has no width, and px would divide by zero; widening the range
    // to 1 puts that point on the left axis.
    if (x1 <= x0) x1 = x0 + 1;
    // The values of position i for series k, or NaN where it has none.
    auto value = [&](std::size_t i, int k) -> double {
        const CaseCapacity& c = sweep.points[i].capacity;
        // A case that ended in error gives no value to any of the three curves, so each of them
        // breaks at this position.
        if (c.error != 0) return NAN;
        if (k == 0) return c.fm;
        if (k == 1) return hasCollapseFactor(c) ? c.collapse.lambdaT : NAN;
        return hasCrushingFactor(c) ? c.crushing.lambdaC : NAN;
    };
    // The scale follows the bulk of the values: near the springings the
    // collapse factor of a load going straight into the ground grows without
    // bound, and those values are drawn clipped at the top.
    std::vector<double> values;
    for (std::size_t i = 0; i < sweep.points.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const double v = value(i, k);
            if (std::isfinite(v) && v < 1e5) values.push_back(v);
        }
    std::sort(values.begin(), values.end());
    double ymax = 1.0;
    if (!values.empty()) {
        // This is the upper quartile. With the sorted values 1 to 7 and 500, index 8 * 3 / 4 = 6
        // gives 7, so the scale ends at min(500, 14) = 14 before the headroom and the 500 is
        // clipped. When the largest value is below twice the quartile, it sets the scale itself.
        const double upper = values[values.size() * 3 / 4];
        ymax = std::max(1.0, std::min(values.back(), 2 * upper));
    }
    // The tenth of headroom keeps the level 1 line below the top edge even when ymax is 1.
    ymax *= 1.1;
    auto px = [&](double x) { return left + (x - x0) / (x1 - x0) * (width - left - right); };
    // SVG ordinates grow downward: 0 lands at 420 - 60 = 360 and ymax at 40. The min() holds
    // larger values on that top edge.
    auto py = [&](double y) { return height - bottom - std::min(y, ymax) / ymax * (height - top - bottom); };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<title>Factors of the moving load against its position</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Axes, ticks and the level 1.
    s << "<line x1=\"" << left << "\" y1=\"" << py(0) << "\" x2=\"" << width - right << "\" y2=\"" << py(0)
      << "\" stroke=\"black\"/>\n<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\""
      << py(0) << "\" stroke=\"black\"/>\n";
    for (int t = 0; t <= 5; ++t) {
        const double y = ymax * t / 5, x = x0 + (x1 - x0) * t / 5;
        s << "<text x=\"" << left - 6 << "\" y=\"" << num(py(y) + 4) << "\" text-anchor=\"end\">" << figure(y)
          << "</text>\n<text x=\"" << num(px(x)) << "\" y=\"" << py(0) + 16 << "\" text-anchor=\"middle\">"
          << figure(x) << "</text>\n";
    }
    s << "<line x1=\"" << left << "\" y1=\"" << num(py(1)) << "\" x2=\"" << width - right << "\" y2=\"" << num(py(1))
      << "\" stroke=\"grey\" stroke-dasharray=\"6 4\"/>\n"
      << "<text x=\"" << (left + width - right) / 2 << "\" y=\"" << height - 20
      << "\" text-anchor=\"middle\">position of the first axle (0 at the crown, negative over the left half)</text>\n";
    const Series series[3] = {{"FM", "#1f77b4"}, {"lambdaT (collapse)", "#d62728"}, {"lambdaC (crushing)", "#2ca02c"}};
    for (int k = 0; k < 3; ++k) {
        // One polyline per run of positions that have the value.
        std::string points;
        // Writes the points gathered so far as one polyline and empties the buffer. With an empty
        // buffer it writes nothing, so several gaps in a row, or one at the start, leave no empty
        // element behind.
        auto flush = [&] {
            if (!points.empty())
                s << "<polyline fill=\"none\" stroke=\"" << series[k].colour << "\" stroke-width=\"2\" points=\""
                  << points << "\"/>\n";
            points.clear();
        };
        for (std::size_t i = 0; i < sweep.points.size(); ++i) {
            const double v = value(i, k);
            if (!std::isfinite(v)) {
                flush();
                continue;
            }
            points += num(px(sweep.points[i].position)) + "," + num(py(v)) + " ";
        }
        // The last run of points has no gap after it to trigger its output.
        flush();
        s << "<rect x=\"" << left + 10 + 170 * k << "\" y=\"12\" width=\"14\" height=\"4\" fill=\"" << series[k].colour
          << "\"/><text x=\"" << left + 30 + 170 * k << "\" y=\"18\">" << series[k].name << "</text>\n";
    }
    // Marks one position on curve k with a vertical line, a circle and a label. The circle may sit
    // clipped at the top edge, but the label still gives the unclipped value.
    auto mark = [&](int index, int k, const char* label, double drop) {
        // A negative index stands for no critical position, and nothing is drawn.
        if (index < 0) return;
        const double x = px(sweep.points[static_cast<std::size_t>(index)].position);
        const double v = value(static_cast<std::size_t>(index), k);
        s << "<line x1=\"" << num(x) << "\" y1=\"" << top << "\" x2=\"" << num(x) << "\" y2=\"" << py(0)
          << "\" stroke=\"" << series[k].colour << "\" stroke-dasharray=\"2 3\"/>\n<circle cx=\"" << num(x)
          << "\" cy=\"" << num(py(v)) << "\" r=\"5\" fill=\"none\" stroke=\"" << series[k].colour << "\"/>\n<text x=\""
          << num(x + 6) << "\" y=\"" << num(py(v) - 8 - 40 + drop) << "\" fill=\"" << series[k].colour << "\">" << label << " "
          << figure(v) << " at " << figure(sweep.points[static_cast<std::size_t>(index)].position) << "</text>\n";
    };
    mark(sweep.criticalCollapse, 1, "smallest lambdaT", 0);
    // The drop of 16 puts this label 32 pixels above its circle instead of 48, so the two labels
    // stay on separate lines when both circles coincide.
    mark(sweep.criticalCrushing, 2, "smallest lambdaC", 16);
    s << "</svg>\n";
    return s.str();
}

// Paints from back to front: the ring, the road, the axles and, when a collapse factor was found,
// the line of thrust with its hinges. Each half-arch keeps its joints in its own coordinates, so
// the left abscissas are negated wherever they are used; the axles and the road ends are already
// global.
std::string collapsePictureSvg(const GeometryFile& g, const SweepPosition& point, const SplitLoads& split,
                               const Roadway& road) {
    // Global points: the left half mirrored.
    struct P {
        double x, y;
    };
    std::vector<P> intrados, extrados;
    double ymin = 1e300, ymax = -1e300;
    for (int side : {kLeft, kRight}) {
        const int n = g.jointCount[static_cast<std::size_t>(side)];
        for (int k = 0; k < n; ++k) {
            // The walk goes from the left end to the crown and on to the right end: with 3 joints
            // per half the order is left 2, 1, 0, then right 1, 2. Both outlines therefore run
            // from left to right.
            const int j = side == kLeft ? n - 1 - k : k;
            if (side == kRight && j == 0) continue;  // the crown joint once
            const auto& q = g.jointPoints[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
            const double sign = side == kLeft ? -1 : 1;
            extrados.push_back({sign * q[0], q[1]});
            intrados.push_back({sign * q[2], q[3]});
            ymin = std::min({ymin, q[1], q[3]});
            ymax = std::max({ymax, q[1], q[3]});
        }
    }
    // The road level counts in the height, or a road above the extrados would leave the space
    // reserved for it.
    ymax = std::max(ymax, road.level);
    const double x0 = road.leftEnd, x1 = road.rightEnd;
    const double width = 900, margin = 40;
    // One scale serves both directions, so the arch is not distorted: a road 10 long gives 820 /
    // 10 = 82 pixels per unit. The lower bound avoids a division by a zero length.
    const double scale = (width - 2 * margin) / std::max(x1 - x0, 1e-9);
    const double height = (ymax - ymin) * scale + 2 * margin + 40;
    auto X = [&](double x) { return margin + (x - x0) * scale; };
    // The extra 40 pixels at the top make room for the arrows and the caption. When the road is
    // the highest point it lies at 80, the arrows start at 44 and the caption stands above them at
    // 20.
    auto Y = [&](double y) { return margin + 40 + (ymax - y) * scale; };
    auto px = [&](double x) { return num(X(x)); };
    auto py = [&](double y) { return num(Y(y)); };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << num(height)
      << "\" viewBox=\"0 0 " << width << ' ' << num(height) << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<title>The arch at the critical position of the vehicle</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n<polygon fill=\"#e8dcc8\" stroke=\"#7a6a55\" points=\"";
    for (const P& p : extrados) s << px(p.x) << ',' << py(p.y) << ' ';
    // Coming back along the intrados closes the ring without the outline crossing itself.
    for (auto it = intrados.rbegin(); it != intrados.rend(); ++it) s << px(it->x) << ',' << py(it->y) << ' ';
    s << "\"/>\n<line x1=\"" << px(x0) << "\" y1=\"" << py(road.level) << "\" x2=\"" << px(x1) << "\" y2=\""
      << py(road.level) << "\" stroke=\"black\" stroke-dasharray=\"8 4\"/>\n";
    for (int k = 0; k < point.axles.axlesOnArch; ++k) {
        const double x = point.axles.axleAbscissa[static_cast<std::size_t>(k)];
        s << "<line x1=\"" << px(x) << "\" y1=\"" << num(Y(road.level) - 36) << "\" x2=\"" << px(x)
          << "\" y2=\"" << py(road.level) << "\" stroke=\"#d62728\" stroke-width=\"2\"/>\n<polygon fill=\"#d62728\" points=\""
          << num(X(x) - 4) << ',' << num(Y(road.level) - 8) << ' ' << num(X(x) + 4)
          << ',' << num(Y(road.level) - 8) << ' ' << px(x) << ',' << py(road.level) << "\"/>\n";
    }
    const CaseCapacity& c = point.capacity;
    std::string caption = "first axle at " + figure(point.position);
    if (c.error == 0 && c.collapse.status == CollapseStatus::found) {
        s << "<polyline fill=\"none\" stroke=\"#d62728\" stroke-width=\"1.5\" points=\"";
        for (int side : {kLeft, kRight}) {
            const int n = g.jointCount[static_cast<std::size_t>(side)];
            for (int k = 0; k < n; ++k) {
                const int j = side == kLeft ? n - 1 - k : k;
                if (side == kRight && j == 0) continue;
                const JointCrossing cross =
                    jointCrossing(g, split, c.collapse.lambdaT, c.collapse.line, static_cast<Side>(side), j);
                // A joint with no finite crossing is left out, and the line joins its neighbours
                // directly.
                if (!std::isfinite(cross.position)) continue;
                const auto& q = g.jointPoints[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
                const double sign = side == kLeft ? -1 : 1;
                // The crossing position is a fraction of the joint, 0 at the intrados and 1 at the
                // extrados: 0.5 falls midway, and a value outside that range is drawn outside the
                // ring.
                const double x = sign * (q[2] + cross.position * (q[0] - q[2]));
                const double y = q[3] + cross.position * (q[1] - q[3]);
                s << px(x) << ',' << py(y) << ' ';
            }
        }
        s << "\"/>\n";
        for (int h = 0; h < c.collapse.hingeCount; ++h) {
            const Hinge& hinge = c.collapse.hinges[static_cast<std::size_t>(h)];
            // The sign of the joint number selects the half and its magnitude the index: -4 with
            // face E is the extrados point of joint 4 on the left. Joint 0, the crown, is looked
            // up on the right.
            const int side = hinge.joint < 0 ? kLeft : kRight;
            const int j = std::abs(hinge.joint);
            const auto& q = g.jointPoints[static_cast<std::size_t>(side)][static_cast<std::size_t>(j)];
            const double sign = side == kLeft ? -1 : 1;
            const double x = sign * (hinge.face == 'E' ? q[0] : q[2]);
            const double y = hinge.face == 'E' ? q[1] : q[3];
            // The label goes above a hinge on the extrados and below one on the intrados, which
            // keeps it off the ring.
            s << "<circle cx=\"" << px(x) << "\" cy=\"" << py(y) << "\" r=\"5\" fill=\"#d62728\"/>\n<text x=\""
              << num(X(x) + 7) << "\" y=\"" << num(Y(y) + (hinge.face == 'E' ? -7 : 14))
              << "\">" << hinge.joint << hinge.face << "</text>\n";
        }
        caption += ", collapse line at lambdaT = " + figure(c.collapse.lambdaT) + ", hinges " + hingesText(c.collapse);
    }
    s << "<text x=\"" << margin << "\" y=\"20\">" << caption << "</text>\n</svg>\n";
    return s.str();
}

}  // namespace karvo
