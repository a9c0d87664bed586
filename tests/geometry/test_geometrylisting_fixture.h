// Small arches filled by hand for the listing and exchange-file tests: the
// records hold what the construction would leave, with round numbers that
// make the printed columns easy to check.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/halfarch.h"

namespace karvo::testing {

inline void setPiece(CurvePiece& piece, std::int16_t type, std::initializer_list<double> params,
                     std::int16_t voussoirs = 0, std::int16_t nature = 0) {
    piece.type = type;
    piece.params = {};
    std::size_t i = 0;
    for (double p : params) piece.params[i++] = p;
    piece.voussoirCount = voussoirs;
    piece.jointNature = nature;
}

inline void setTreated(CurvePiece& piece, std::int16_t code, std::initializer_list<double> params) {
    piece.treatedCode = code;
    piece.treatedParams = {};
    std::size_t i = 0;
    for (double p : params) piece.treatedParams[i++] = p;
}

// Joints on two concentric circles (intrados radius ri, extrados radius re)
// at the given angles in degrees, joints first in the computation points.
inline void setCircularJoints(HalfArch& half, double ri, double re, const std::vector<double>& degrees) {
    half = HalfArch{};
    half.jointCount = static_cast<std::int16_t>(degrees.size());
    half.subPointCount = half.jointCount;
    half.subdivisionFactor = 1;
    for (std::size_t n = 0; n < degrees.size(); ++n) {
        const double t = degrees[n] * kPi / 180.0;
        const double s = std::sin(t);
        const double c = std::cos(t);
        half.jointPoints[n] = {re * s, re * c, ri * s, ri * c};
        half.subPoints[n] = half.jointPoints[n];
        const double dx = re * s - ri * s;
        const double dy = re * c - ri * c;
        half.jointThickness[n] = std::sqrt(dx * dx + dy * dy);
        half.jointNormal[n] = {dy / half.jointThickness[n], -dx / half.jointThickness[n]};
        half.jointMid[n] = {(re * s + ri * s) / 2, (re * c + ri * c) / 2};
    }
}

inline void setFrame(RunFrame& frame, int linesPerPage) {
    frame.linesPerPage = static_cast<std::int16_t>(linesPerPage);
    frame.pageNumber = 0;
    frame.title1 = "PONT SUR LE RUISSEAU                    ";
    frame.title2 = "VOUTE EN PLEIN CINTRE                   ";
    frame.referenceNumber = 7;
    frame.dateDigits = {0, 1, 0, 6, 9, 4};
}

// Semicircular arch of radius 5 and thickness 1 drawn as one circle of four
// voussoirs, its extrados circle prolonged to the springing.
inline void fillSymmetricArch(ArchData& arch) {
    arch = ArchData{};
    arch.archSymmetry = 1;
    arch.intradosCountRead = {1, 1};
    arch.extradosCountRead = {1, 0};
    HalfArchInput& in = arch.input[kRight];
    in.intradosCount = 1;
    in.extradosCount = 1;
    setPiece(in.intrados[0], 1, {0.0, 0.0, 5.0, 0.0, 90.0}, 4, 0);
    setPiece(in.extrados[0], 1, {0.0, 0.0, 6.0, 0.0, 85.0});
    setTreated(in.extrados[0], 14, {0.0, 0.0, 6.0, 0.0, 90.0});
    in.extrados[1].type = kStopMark;
    arch.input[kLeft] = in;
    setCircularJoints(arch.halfArch[kRight], 5.0, 6.0, {0.0, 0.3, 30.0, 60.0, 90.0});
    arch.halfArch[kLeft] = arch.halfArch[kRight];
    arch.strengthSymmetry = 1;
    for (int n = 0; n < 5; ++n) {
        arch.strength[kRight].masonryStrength[static_cast<std::size_t>(n)] = 400.0;
    }
    arch.strength[kLeft] = arch.strength[kRight];
}

inline std::string readWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines of a listing, each checked to end with CR LF (the ending removed).
inline std::vector<std::string> splitLines(const std::string& text, bool& allCrLf) {
    std::vector<std::string> lines;
    allCrLf = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            allCrLf = false;
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace karvo::testing
