// The explanation lines of an error stop: laid out by the check that fails,
// carried in the ErrorStop, written to the diagnostics file by the main
// (writeErrorStop of the run frame).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame/errors.h"
#include "frame/layout.h"

namespace karvo {

// Laid-out text cut into its lines, each without its CR LF (a last line
// left open by $ is a line too).
std::vector<std::string> textLines(std::string_view text);

// The lines of one layout, each without its line end (a layout with "/"
// gives several lines).
std::vector<std::string> layoutLines(std::string_view layout, std::initializer_list<LayoutValue> values = {});
// The same, added at the end of `lines`.
void addLayoutLines(std::vector<std::string>& lines, std::string_view layout,
                    std::initializer_list<LayoutValue> values = {});

}  // namespace karvo
