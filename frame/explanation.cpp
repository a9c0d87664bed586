/*
 * Turns layouts and their values into separate lines of text, by formatting the whole layout first
 * and then cutting the result at each CR LF.
 */
#include "frame/explanation.h"

#include <utility>

namespace karvo {

std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // An ending CR LF adds no empty line, but one in the middle does: "a\r\n\r\nb" gives "a", ""
    // and "b". Empty text gives none.
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void addLayoutLines(std::vector<std::string>& lines, std::string_view layout,
                    std::initializer_list<LayoutValue> values) {
    for (std::string& line : textLines(formatLayout(layout, values))) lines.push_back(std::move(line));
}

std::vector<std::string> layoutLines(std::string_view layout, std::initializer_list<LayoutValue> values) {
    std::vector<std::string> lines;
    addLayoutLines(lines, layout, values);
    return lines;
}

}  // namespace karvo
