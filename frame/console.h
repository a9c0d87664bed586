// The one place that writes to the terminal.  Texts are code page 437 bytes
// (box corners, the degree sign, the progress mark); a terminal whose locale
// says UTF-8 gets them converted, any other gets the bytes as they are.
#pragma once

#include <string>
#include <string_view>

namespace karvo {

void consoleWrite(std::string_view cp437);

// consoleWrite flushes the standard output after each text, so that a mark
// shows on the terminal as it is made.  While a ConsoleBatch lives, the
// consoleWrite calls of its thread leave their texts in the output's buffer
// and the batch flushes once at its end: the same bytes, in a few writes,
// for a burst of many small texts (the progress of several cases shown at
// once).
struct ConsoleBatch {
    ConsoleBatch();
    ~ConsoleBatch();
    ConsoleBatch(const ConsoleBatch&) = delete;
    ConsoleBatch& operator=(const ConsoleBatch&) = delete;
};
// While a ConsoleCapture lives, the consoleWrite calls of its thread append
// what they would show (converted as for the console) to `text` instead of
// showing it: a case's box and marks laid out on the thread that analysed
// it, shown at the case's turn with consoleShow.
struct ConsoleCapture {
    explicit ConsoleCapture(std::string& text);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    std::string* outer;  // the capture this one interrupts, if any
};
// Shows bytes laid out under a ConsoleCapture, as they are (flushed as
// consoleWrite flushes).
void consoleShow(std::string_view shown);
// Whether the console receives UTF-8 (decided once from LC_ALL, LC_CTYPE, LANG).
bool consoleIsUtf8();
// Code page 437 bytes to UTF-8.
std::string cp437ToUtf8(std::string_view cp437);
// Reads one line typed on the keyboard (without its line end); false at end of input.
bool consoleReadLine(std::string& line);

}  // namespace karvo
