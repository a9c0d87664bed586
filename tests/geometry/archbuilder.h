// Small half-arches built in the test itself, piece by piece, without a data file.
#pragma once

#include <initializer_list>

#include "frame/errors.h"
#include "geometry/curvepieces.h"

namespace karvo::testing {

inline CurvePiece piece(int type, std::initializer_list<double> params, int voussoirs = 0, int nature = 0) {
    CurvePiece p;
    p.type = static_cast<std::int16_t>(type);
    int i = 0;
    for (double v : params) p.params[static_cast<std::size_t>(i++)] = v;
    p.voussoirCount = static_cast<std::int16_t>(voussoirs);
    p.jointNature = static_cast<std::int16_t>(nature);
    return p;
}

inline HalfArchInput halfArchInput(std::initializer_list<CurvePiece> intrados,
                                   std::initializer_list<CurvePiece> extrados) {
    HalfArchInput input;
    int i = 0;
    for (const CurvePiece& p : intrados) input.intrados[static_cast<std::size_t>(i++)] = p;
    input.intradosCount = static_cast<std::int16_t>(i);
    i = 0;
    for (const CurvePiece& p : extrados) input.extrados[static_cast<std::size_t>(i++)] = p;
    input.extradosCount = static_cast<std::int16_t>(i);
    input.extrados[static_cast<std::size_t>(i)].type = kStopMark;
    return input;
}

// Builds the half-arch; returns the error number of an error stop, 0 otherwise.
inline int build(HalfArchInput& input, HalfArch& arch, double reduction = 1.0) {
    std::int16_t flag = 0;
    try {
        buildHalfArch(input, arch, reduction, flag);
    } catch (const ErrorStop& stop) {
        return stop.number;
    }
    return 0;
}

}  // namespace karvo::testing
