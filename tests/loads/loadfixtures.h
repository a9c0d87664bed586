// Small hand-made half-arches and a scratch directory for the load tests.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "loads/loadcase.h"
#include "tests/errorstop.h"

namespace karvo::loadtest {

struct Point {
    double x;
    double y;
};

// A half-arch given by its sub-points (extrados and intrados of each), with
// `joints` joints and subdivision factor m.  Joint n sits on sub-point 1 for
// n = 0 and 2 + (n - 1) m otherwise; its normal and midpoint are taken from
// the full thickness (no reduction), as the geometry does with coefficient 1.
inline HalfArch makeHalfArch(const std::vector<Point>& extrados, const std::vector<Point>& intrados, int joints,
                             int m) {
    HalfArch h;
    h.subPointCount = static_cast<std::int16_t>(extrados.size());
    h.jointCount = static_cast<std::int16_t>(joints);
    h.subdivisionFactor = static_cast<std::int16_t>(m);
    for (std::size_t i = 0; i < extrados.size(); ++i) {
        h.subPoints[i] = {extrados[i].x, extrados[i].y, intrados[i].x, intrados[i].y};
        h.jointPoints[i] = h.subPoints[i];
    }
    for (int n = 0; n < joints; ++n) {
        const int s = n == 0 ? 1 : 2 + (n - 1) * m;
        const auto& p = h.subPoints[s - 1];
        const double xe = p[0], ye = p[1], xi = p[2], yi = p[3];
        const double len = std::sqrt((xi - xe) * (xi - xe) + (yi - ye) * (yi - ye));
        h.jointThickness[n] = len;
        h.jointNormal[n] = {(ye - yi) / len, (xi - xe) / len};
        h.jointMid[n] = {(xi + xe) / 2.0, (yi + ye) / 2.0};
    }
    return h;
}

// A flat slab from the crown: extrados at level `top`, intrados at level 0,
// sub-points at the given abscissas (vertical joints).
inline HalfArch makeSlab(const std::vector<double>& abscissas, double top, int joints, int m) {
    std::vector<Point> e, i;
    for (double x : abscissas) {
        e.push_back({x, top});
        i.push_back({x, 0.0});
    }
    return makeHalfArch(e, i, joints, m);
}

// A scratch directory of its own per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Unique per run: the same test may run at the same time in another build.
        std::string pattern = (std::filesystem::temp_directory_path() /
                               (std::string("karvo_loads_") + info->test_suite_name() + "_" + info->name() +
                                "_XXXXXX"))
                                  .string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string readWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
}

}  // namespace karvo::loadtest
