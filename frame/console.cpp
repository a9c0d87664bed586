/*
 * Sends code page 437 text to the standard output, converted to UTF-8 when the locale asks for it,
 * and reads typed lines. A written text is converted first and then shown, and the showing step
 * decides between this thread's capture and the output. The batch depth and the current capture
 * are kept per thread, so one thread's batch or capture leaves the others alone.
 */
#include "frame/console.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace karvo {

namespace {

// Unicode code points of the upper half of code page 437.
const char16_t kUpper437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The first variable that is set and not empty decides alone: LC_ALL=C gives false even when LANG
// names UTF-8.
bool decideUtf8() {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v != nullptr && *v != '\0') {
            std::string s;
            for (const char* p = v; *p; ++p) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
            return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
        }
    }
    return false;
}

// Batches alive on this thread.
thread_local int batchDepth = 0;
// Where this thread's texts go instead of the standard output (a capture), if anywhere.
thread_local std::string* captured = nullptr;

}  // namespace

ConsoleBatch::ConsoleBatch() { ++batchDepth; }

// Batches may nest; only the outermost one flushes.
ConsoleBatch::~ConsoleBatch() {
    if (--batchDepth == 0) std::fflush(stdout);
}

// Keeps a pointer to `text`, which must outlive the capture. Nested captures must end in reverse
// order, as each one restores the one it interrupted.
ConsoleCapture::ConsoleCapture(std::string& text) : outer(captured) { captured = &text; }

ConsoleCapture::~ConsoleCapture() { captured = outer; }

// Does not convert: captured text was converted when it was written, and a second pass would spoil
// it.
void consoleShow(std::string_view shown) {
    if (captured != nullptr) {
        captured->append(shown);
        return;
    }
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    if (batchDepth == 0) std::fflush(stdout);
}

bool consoleIsUtf8() {
    static const bool utf8 = decideUtf8();
    return utf8;
}

std::string cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
            continue;
        }
        char32_t cp = kUpper437[b - 0x80];
        // The table's values need at most three bytes in UTF-8. Byte 0xF8 is U+00B0 and becomes C2
        // B0; byte 0xC4 is U+2500 and becomes E2 94 80.
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

void consoleWrite(std::string_view cp437) {
    if (consoleIsUtf8()) {
        consoleShow(cp437ToUtf8(cp437));
    } else {
        consoleShow(cp437);
    }
}

// An empty line returns true with `line` empty, and a last line without a line end is still
// delivered.
bool consoleReadLine(std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

}  // namespace karvo
