/*
 * Turns the detailed lines of one load case into CSV text held in memory. linesCsv walks the lines
 * of the case in sequence and the table rows of each one, passing the line name through csvField
 * and the numbers through csvNumber; writing the text to disk is left to the caller.
 */
#include "outputs/linescsv.h"

#include <charconv>
#include <cmath>

namespace karvo {

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // A quote inside the text is written twice: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csvNumber(double value) {
    if (!std::isfinite(value)) return "";
    // std::to_chars ignores the locale: the decimal point is always '.'.
    char buffer[40];
    // The longest text here has about 24 characters, so 40 are enough. to_chars writes no
    // terminating zero, hence the string built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

std::string linesCsv(int caseNumber, const CaseDetail& detail) {
    std::string out = kLinesCsvHeader;
    out += "\r\n";
    const std::string number = std::to_string(caseNumber);
    for (int i = 0; i < detail.sequence.count; ++i) {
        const std::string name = csvField(lineName(detail.sequence.lines[static_cast<std::size_t>(i)]));
        const LineTable& table = detail.tables[static_cast<std::size_t>(i)];
        for (int r = 0; r < table.rowCount; ++r) {
            const LineJoint& j = table.rows[static_cast<std::size_t>(r)];
            // The marker for an infinite rate becomes NAN, which csvNumber turns into an empty
            // field.
            const double rate = j.rate >= kInfiniteRate ? NAN : j.rate;
            // The order must follow the columns of kLinesCsvHeader from x to strength.
            const double values[] = {j.centreX,      j.centreY,       j.forces.N, j.forces.T, j.forces.M,
                                     j.inclination, j.forces.rho,    rate,       j.masonryStrength};
            out += number;
            out += ',';
            out += name;
            out += ',';
            out += std::to_string(j.joint);
            for (const double v : values) {
                out += ',';
                out += csvNumber(v);
            }
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace karvo
