#include "frame/layout.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "frame/rewrittenfile.h"

namespace karvo {

namespace {

enum class ItemKind { Literal, Tab, Blanks, Slash, Dollar, Integer, Fixed, Exponent, Text, Group };

struct Item {
    ItemKind kind;
    int repeat = 1;
    int width = 0;       // field width, column for Tab, count for Blanks
    int second = -1;     // decimals / digits / minimum digits
    char letter = 'D';
    std::string literal;
    std::vector<Item> children;  // for Group
};

[[noreturn]] void badLayout(std::string_view layout, std::size_t pos, const char* why) {
    throw std::logic_error("layout error (" + std::string(why) + ") at " + std::to_string(pos) +
                           " in: " + std::string(layout));
}

struct Parser {
    std::string_view s;
    std::size_t pos = 0;

    void skipBlanks() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    }
    bool digit() const { return pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; }
    int number() {
        int v = 0;
        while (digit()) v = v * 10 + (s[pos++] - '0');
        return v;
    }

    std::vector<Item> parseList(bool inGroup) {
        std::vector<Item> items;
        for (;;) {
            skipBlanks();
            if (pos >= s.size()) {
                if (inGroup) badLayout(s, pos, "unclosed group");
                return items;
            }
            if (s[pos] == ')') {
                if (!inGroup) badLayout(s, pos, "unexpected )");
                ++pos;
                return items;
            }
            if (s[pos] == ',') {
                ++pos;
                continue;
            }
            items.push_back(parseItem());
        }
    }

    Item parseItem() {
        Item item{};
        int count = -1;
        if (digit()) count = number();
        skipBlanks();
        if (pos >= s.size()) badLayout(s, pos, "item expected");
        char c = s[pos];
        if (c == '"' || c == '\'') {
            if (count >= 0) badLayout(s, pos, "count before text");
            char q = c;
            ++pos;
            item.kind = ItemKind::Literal;
            for (;;) {
                if (pos >= s.size()) badLayout(s, pos, "unclosed text");
                if (s[pos] == q) {
                    if (pos + 1 < s.size() && s[pos + 1] == q) {
                        item.literal.push_back(q);
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item.literal.push_back(s[pos++]);
            }
            return item;
        }
        ++pos;
        switch (c) {
        case '(':
            item.kind = ItemKind::Group;
            item.repeat = count >= 0 ? count : 1;
            item.children = parseList(true);
            return item;
        case '/':
            item.kind = ItemKind::Slash;
            item.repeat = count >= 0 ? count : 1;
            return item;
        case '$':
            item.kind = ItemKind::Dollar;
            return item;
        case 'X':
        case 'x':
            item.kind = ItemKind::Blanks;
            item.width = count >= 0 ? count : 1;
            return item;
        case 'T':
        case 't':
            if (count >= 0) badLayout(s, pos, "count before T");
            item.kind = ItemKind::Tab;
            if (!digit()) badLayout(s, pos, "column expected");
            item.width = number();
            return item;
        case 'I':
        case 'i':
            item.kind = ItemKind::Integer;
            break;
        case 'F':
        case 'f':
            item.kind = ItemKind::Fixed;
            break;
        case 'D':
        case 'd':
        case 'E':
        case 'e':
            item.kind = ItemKind::Exponent;
            item.letter = (c == 'D' || c == 'd') ? 'D' : 'E';
            break;
        case 'A':
        case 'a':
            item.kind = ItemKind::Text;
            break;
        default:
            badLayout(s, pos - 1, "unknown item");
        }
        item.repeat = count >= 0 ? count : 1;
        if (digit()) {
            item.width = number();
        } else if (item.kind != ItemKind::Text) {
            badLayout(s, pos, "width expected");
        }
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            if (!digit()) badLayout(s, pos, "digits expected");
            item.second = number();
        } else if (item.kind == ItemKind::Fixed || item.kind == ItemKind::Exponent) {
            badLayout(s, pos, "decimals expected");
        }
        return item;
    }
};

bool hasValueField(const std::vector<Item>& items) {
    for (const Item& item : items) {
        switch (item.kind) {
        case ItemKind::Integer:
        case ItemKind::Fixed:
        case ItemKind::Exponent:
        case ItemKind::Text:
            return true;
        case ItemKind::Group:
            if (hasValueField(item.children)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// A layout once parsed: its items, and where it starts again when values are
// left at its end (its last top-level group, or its beginning).
struct ParsedLayout {
    std::vector<Item> items;
    bool hasValues = false;
    std::size_t restart = 0;
};

ParsedLayout parseLayout(std::string_view layout) {
    ParsedLayout parsed;
    Parser p{layout};
    parsed.items = p.parseList(false);
    parsed.hasValues = hasValueField(parsed.items);
    for (std::size_t i = 0; i < parsed.items.size(); ++i) {
        if (parsed.items[i].kind == ItemKind::Group) parsed.restart = i;
    }
    return parsed;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The layouts met on one thread.  Layouts are literals of the program, met
// again for every row of a table: each is parsed once.  A small table keyed
// by where the text lies answers most look-ups with one comparison of the
// text; the map keyed by the text itself answers the rest (layouts built at
// run time, texts met at another address).  One cache per thread: writers on
// several threads never share it, and the parsed layouts stay valid for as
// long as the thread runs.
struct LayoutCache {
    struct Recent {
        const char* data = nullptr;
        std::size_t size = 0;
        const std::string* text = nullptr;
        const ParsedLayout* parsed = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 256;
    std::array<Recent, kRecentSlots> recent{};
    std::unordered_map<std::string, std::unique_ptr<ParsedLayout>, TextHash, std::equal_to<>> byText;

    const ParsedLayout& find(std::string_view layout) {
        const auto address = reinterpret_cast<std::uintptr_t>(layout.data());
        Recent& slot = recent[(address >> 3 ^ layout.size()) % kRecentSlots];
        if (slot.data == layout.data() && slot.size == layout.size() &&
            std::memcmp(slot.text->data(), layout.data(), layout.size()) == 0) {
            return *slot.parsed;
        }
        auto found = byText.find(layout);
        if (found == byText.end()) {
            found = byText.emplace(std::string(layout), std::make_unique<ParsedLayout>(parseLayout(layout))).first;
        }
        slot = Recent{layout.data(), layout.size(), &found->first, found->second.get()};
        return *found->second;
    }
};

const ParsedLayout& parsed(std::string_view layout) {
    thread_local LayoutCache cache;
    return cache.find(layout);
}

// --- fields, written into a character buffer --------------------------------
//
// Each returns the length of the text written at `out`, or -1 when the value
// does not fit its width (the field is then asterisks).  `out` holds at least
// kFieldBuffer characters.

constexpr std::size_t kFieldBuffer = 704;

int integerText(long long value, int minDigits, char* out) {
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    char digits[24];
    int n = 0;
    if (!(minDigits == 0 && value == 0)) {
        auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
        n = static_cast<int>(result.ptr - digits);
    }
    int length = 0;
    if (value < 0) out[length++] = '-';
    if (minDigits > n) {
        // A field of more digits than the buffer holds cannot be filled.
        if (minDigits > static_cast<int>(kFieldBuffer) - 2) return -1;
        std::memset(out + length, '0', static_cast<std::size_t>(minDigits - n));
        length += minDigits - n;
    }
    std::memcpy(out + length, digits, static_cast<std::size_t>(n));
    return length + n;
}

// Fixed point: the digits are those of the exact binary value rounded to
// nearest (the same as printf's), after a sign slot.  Returns the text's
// first character through `first`.
int fixedText(double value, int decimals, char* buf, const char*& first) {
    if (!std::isfinite(value)) return -1;
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e300 || decimals < 0 || decimals > 330) return -1;
    char* start = buf + 1;
    auto result = std::to_chars(start, buf + kFieldBuffer - 1, magnitude, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return -1;
    char* last = result.ptr;
    if (decimals == 0) *last++ = '.';  // F7.0 of 120.0 is "120."
    // No zero before the point of a value below 1.
    if (last - start >= 2 && start[0] == '0' && start[1] == '.') ++start;
    // The sign is that of the value, not of its bits: a zero (either sign)
    // prints unsigned, a negative value that rounds to zero keeps its minus.
    if (value < 0.0) *--start = '-';
    first = start;
    return static_cast<int>(last - start);
}

int exponentText(double value, int digits, char letter, char* text) {
    if (!std::isfinite(value) || digits <= 0 || digits > 60) return -1;
    int n = 0;
    if (value < 0.0) text[n++] = '-';  // -0.0 is not negative
    text[n++] = '.';
    int exponent = 0;
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        std::memset(text + n, '0', static_cast<std::size_t>(digits));
        n += digits;
    } else {
        // d.ddde+x rounded to nearest on the exact value gives the digits;
        // the exponent is one higher for the .dddd form.
        char buf[96];
        auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
        const char* p = buf;
        text[n++] = *p++;
        if (*p == '.') {
            ++p;
            for (; *p != 'e'; ++p) text[n++] = *p;
        }
        ++p;  // 'e'
        const bool negative = *p == '-';
        ++p;
        int e = 0;
        for (; p < result.ptr; ++p) e = e * 10 + (*p - '0');
        exponent = (negative ? -e : e) + 1;
    }
    const int absExp = exponent < 0 ? -exponent : exponent;
    const char expSign = exponent < 0 ? '-' : '+';
    if (absExp <= 99) {
        text[n++] = letter;
        text[n++] = expSign;
        text[n++] = static_cast<char>('0' + absExp / 10);
        text[n++] = static_cast<char>('0' + absExp % 10);
    } else if (absExp <= 999) {
        // Beyond 99 the letter gives way to the third exponent digit.
        text[n++] = expSign;
        text[n++] = static_cast<char>('0' + absExp / 100);
        text[n++] = static_cast<char>('0' + absExp / 10 % 10);
        text[n++] = static_cast<char>('0' + absExp % 10);
    } else {
        return -1;
    }
    return n;
}

std::string rightAligned(const char* text, int length, int width) {
    if (length < 0 || length > width) return std::string(static_cast<std::size_t>(width), '*');
    std::string out(static_cast<std::size_t>(width - length), ' ');
    out.append(text, static_cast<std::size_t>(length));
    return out;
}

// Line being built: its characters and the column of the next one (from 0).
// Finished lines go to `out`, less the first `skip` bytes: the part of a line
// left open by an earlier layout that is already in the file.
struct LineBuilder {
    std::string& line;
    std::string& out;
    std::size_t position = 0;
    std::size_t skip = 0;
    bool leaveOpen = false;

    void emit(const char* text, std::size_t n) {
        if (skip > 0) {
            const std::size_t dropped = skip < n ? skip : n;
            text += dropped;
            n -= dropped;
            skip -= dropped;
        }
        out.append(text, n);
    }
    void put(const char* text, std::size_t n) {
        if (position == line.size()) {
            line.append(text, n);
        } else {
            if (line.size() < position) line.append(position - line.size(), ' ');
            const std::size_t over = std::min(n, line.size() - position);
            std::memcpy(line.data() + position, text, over);
            if (over < n) line.append(text + over, n - over);
        }
        position += n;
    }
    void repeat(char ch, std::size_t n) {
        if (position == line.size()) {
            line.append(n, ch);
        } else {
            if (line.size() < position) line.append(position - line.size(), ' ');
            const std::size_t over = std::min(n, line.size() - position);
            std::memset(line.data() + position, ch, over);
            if (over < n) line.append(n - over, ch);
        }
        position += n;
    }
    // A number right-aligned in its field, or asterisks when it does not fit.
    void field(const char* text, int length, int width) {
        if (length < 0 || length > width) {
            repeat('*', static_cast<std::size_t>(width));
            return;
        }
        if (length < width) repeat(' ', static_cast<std::size_t>(width - length));
        put(text, static_cast<std::size_t>(length));
    }
    void endLine() {
        emit(line.data(), line.size());
        emit("\r\n", 2);
        line.clear();
        position = 0;
    }
};

struct Runner {
    const LayoutValue* values;
    std::size_t count;
    std::size_t next = 0;
    LineBuilder& lb;
    std::string_view layout;

    // Returns false when output has to stop (no value left for a field).
    bool run(const Item* first, const Item* last) {
        for (const Item* item = first; item != last; ++item) {
            if (!runItem(*item)) return false;
        }
        return true;
    }

    bool runItem(const Item& item) {
        switch (item.kind) {
        case ItemKind::Literal:
            lb.put(item.literal.data(), item.literal.size());
            return true;
        case ItemKind::Tab: {
            const std::size_t col = item.width > 0 ? static_cast<std::size_t>(item.width - 1) : 0;
            lb.position = col;
            if (lb.line.size() < col) lb.line.append(col - lb.line.size(), ' ');
            return true;
        }
        case ItemKind::Blanks:
            lb.repeat(' ', static_cast<std::size_t>(item.width));
            return true;
        case ItemKind::Slash:
            for (int r = 0; r < item.repeat; ++r) lb.endLine();
            return true;
        case ItemKind::Dollar:
            lb.leaveOpen = true;
            return true;
        case ItemKind::Group: {
            const Item* first = item.children.data();
            const Item* last = first + item.children.size();
            for (int r = 0; r < item.repeat; ++r) {
                if (!run(first, last)) return false;
            }
            return true;
        }
        default:
            break;
        }
        for (int r = 0; r < item.repeat; ++r) {
            if (next >= count) return false;
            field(item, values[next++]);
        }
        return true;
    }

    void field(const Item& item, const LayoutValue& v) {
        char buf[kFieldBuffer];
        switch (item.kind) {
        case ItemKind::Integer:
            if (v.kind != LayoutValue::Kind::Integer) throw std::logic_error("integer field given another value: " + std::string(layout));
            lb.field(buf, integerText(v.integer, item.second < 0 ? 1 : item.second, buf), item.width);
            return;
        case ItemKind::Fixed: {
            if (v.kind != LayoutValue::Kind::Real) throw std::logic_error("real field given another value: " + std::string(layout));
            const char* first = buf;
            const int length = fixedText(v.real, item.second, buf, first);
            lb.field(first, length, item.width);
            return;
        }
        case ItemKind::Exponent:
            if (v.kind != LayoutValue::Kind::Real) throw std::logic_error("real field given another value: " + std::string(layout));
            lb.field(buf, exponentText(v.real, item.second, item.letter, buf), item.width);
            return;
        case ItemKind::Text: {
            if (v.kind != LayoutValue::Kind::Text) throw std::logic_error("text field given another value: " + std::string(layout));
            // Right-aligned when shorter than the field, cut when longer.
            const std::size_t width = item.width > 0 ? static_cast<std::size_t>(item.width) : v.text.size();
            if (v.text.size() >= width) {
                lb.put(v.text.data(), width);
            } else {
                lb.repeat(' ', width - v.text.size());
                lb.put(v.text.data(), v.text.size());
            }
            return;
        }
        default:
            return;
        }
    }
};

// Lays out one layout, appending the bytes for the file to `out`; `line` is
// scratch space for the line being built.
void layOut(std::string_view layout, const LayoutValue* values, std::size_t count, bool& lineOpen,
            std::string& openLine, std::string& line, std::string& out) {
    const ParsedLayout& layoutItems = parsed(layout);
    line.clear();
    LineBuilder lb{line, out};
    if (lineOpen) {
        line = openLine;
        lb.position = openLine.size();
        lb.skip = openLine.size();
    }
    Runner runner{values, count, 0, lb, layout};
    const Item* first = layoutItems.items.data();
    const Item* last = first + layoutItems.items.size();
    bool complete = runner.run(first, last);
    // Values left over: end the line and start again at the last top-level
    // group, or at the beginning when the layout has none.
    if (complete && runner.next < count && layoutItems.hasValues) {
        while (complete && runner.next < count) {
            lb.endLine();
            lb.leaveOpen = false;
            complete = runner.run(first + layoutItems.restart, last);
        }
    }
    if (lb.leaveOpen && complete) {
        lb.emit(line.data(), line.size());
        lineOpen = true;
        openLine = line;
    } else {
        lb.endLine();
        lineOpen = false;
        openLine.clear();
    }
}

// Bytes a file keeps before they go to the disk in one write.
constexpr std::size_t kFlushSize = 1 << 16;

void flush(TextFile& file) {
    if (file.handle != nullptr && !file.buffer.empty() &&
        std::fwrite(file.buffer.data(), 1, file.buffer.size(), file.handle) != file.buffer.size()) {
        file.writeFailed = true;
    }
    file.buffer.clear();
}

}  // namespace

std::string formatInteger(long long value, int width, int minDigits) {
    char buf[kFieldBuffer];
    return rightAligned(buf, integerText(value, minDigits, buf), width);
}

std::string formatFixed(double value, int width, int decimals) {
    char buf[kFieldBuffer];
    const char* first = buf;
    const int length = fixedText(value, decimals, buf, first);
    return rightAligned(first, length, width);
}

std::string formatExponent(double value, int width, int digits, char letter) {
    char buf[kFieldBuffer];
    return rightAligned(buf, exponentText(value, digits, letter, buf), width);
}

std::string formatText(std::string_view value, int width) {
    std::size_t w = static_cast<std::size_t>(width);
    if (value.size() >= w) return std::string(value.substr(0, w));
    return std::string(w - value.size(), ' ') + std::string(value);
}

std::string formatLayout(std::string_view layout, const LayoutValue* values, std::size_t count,
                         bool& lineOpen, std::string& openLine) {
    std::string line;
    std::string out;
    layOut(layout, values, count, lineOpen, openLine, line, out);
    return out;
}

std::string formatLayout(std::string_view layout, std::initializer_list<LayoutValue> values) {
    bool open = false;
    std::string openLine;
    return formatLayout(layout, values.begin(), values.size(), open, openLine);
}

void writeLayout(TextFile& file, std::string_view layout, const LayoutValue* values, std::size_t count) {
    layOut(layout, values, count, file.lineOpen, file.openLine, file.scratchLine, file.buffer);
    if (file.inMemory) return;
    if (file.handle == nullptr) {
        file.buffer.clear();
    } else if (file.buffer.size() >= kFlushSize) {
        flush(file);
    }
}

void writeLayout(TextFile& file, std::string_view layout, std::initializer_list<LayoutValue> values) {
    writeLayout(file, layout, values.begin(), values.size());
}

namespace {

bool openText(TextFile& file, const std::string& name, bool append) {
    closeTextFile(file);
    file.name = name;
    file.firstByteKept = false;
    file.handle = append ? std::fopen(name.c_str(), "ab") : openRewrittenFile(name, file.firstByteKept);
    // The file gathers its own pieces: each goes to the disk as it is written.
    if (file.handle != nullptr) std::setvbuf(file.handle, nullptr, _IONBF, 0);
    file.inMemory = false;
    file.writeFailed = false;
    file.lineOpen = false;
    file.openLine.clear();
    file.buffer.clear();
    return file.handle != nullptr;
}

}  // namespace

bool openTextFile(TextFile& file, const std::string& name) { return openText(file, name, false); }

bool appendTextFile(TextFile& file, const std::string& name) { return openText(file, name, true); }

void openMemoryText(TextFile& file, const std::string& name) {
    closeTextFile(file);
    file.name = name;
    file.inMemory = true;
    file.writeFailed = false;
    file.lineOpen = false;
    file.openLine.clear();
    file.buffer.clear();
}

void writeTextBytes(TextFile& file, std::string_view bytes) {
    if (!file.inMemory && file.handle != nullptr && bytes.size() >= kFlushSize) {
        // A large piece goes to the file as it is, after what was gathered before it.
        flush(file);
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.handle) != bytes.size()) file.writeFailed = true;
        return;
    }
    file.buffer.append(bytes);
    if (file.inMemory) return;
    if (file.handle == nullptr) {
        file.buffer.clear();
    } else if (file.buffer.size() >= kFlushSize) {
        flush(file);
    }
}

bool closeTextFile(TextFile& file) {
    bool ok = true;
    if (file.handle != nullptr) {
        if (file.lineOpen) file.buffer.append("\r\n");
        flush(file);
        ok = !file.writeFailed;
        if (!cutKeptByte(file.handle, file.firstByteKept)) ok = false;
        if (std::fclose(file.handle) != 0) ok = false;
        file.handle = nullptr;
    } else {
        ok = !file.writeFailed;
    }
    file.inMemory = false;
    file.buffer.clear();
    file.lineOpen = false;
    file.openLine.clear();
    file.writeFailed = false;
    return ok;
}

}  // namespace karvo
