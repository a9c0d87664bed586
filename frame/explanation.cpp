#include "frame/explanation.h"

namespace karvo {

void addLayoutLines(std::vector<std::string>& lines, std::string_view layout,
                    std::initializer_list<LayoutValue> values) {
    const std::string text = formatLayout(layout, values);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A layout ending with $ leaves its last line open: it is still a line.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

std::vector<std::string> layoutLines(std::string_view layout, std::initializer_list<LayoutValue> values) {
    std::vector<std::string> lines;
    addLayoutLines(lines, layout, values);
    return lines;
}

}  // namespace karvo
