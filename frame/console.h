// The one place that writes to the terminal.  Texts are code page 437 bytes
// (box corners, the degree sign, the progress mark); a terminal whose locale
// says UTF-8 gets them converted, any other gets the bytes as they are.
#pragma once

#include <string>
#include <string_view>

namespace karvo {

void consoleWrite(std::string_view cp437);
// Whether the console receives UTF-8 (decided once from LC_ALL, LC_CTYPE, LANG).
bool consoleIsUtf8();
// Code page 437 bytes to UTF-8.
std::string cp437ToUtf8(std::string_view cp437);
// Reads one line typed on the keyboard (without its line end); false at end of input.
bool consoleReadLine(std::string& line);

}  // namespace karvo
