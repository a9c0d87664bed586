#include "frame/layout.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <vector>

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

// Line being built: characters and the current column position (0-based).
struct LineBuilder {
    std::string line;
    std::size_t position = 0;
    std::string out;
    bool stopped = false;
    bool leaveOpen = false;

    void put(std::string_view text) {
        if (line.size() < position) line.append(position - line.size(), ' ');
        for (char ch : text) {
            if (position < line.size()) {
                line[position] = ch;
            } else {
                line.push_back(ch);
            }
            ++position;
        }
    }
    void endLine() {
        out += line;
        out += "\r\n";
        line.clear();
        position = 0;
    }
};

struct Runner {
    const LayoutValue* values;
    std::size_t count;
    std::size_t next = 0;
    LineBuilder lb;
    std::string_view layout;

    // Returns false when output has to stop (no value left for a field).
    bool run(const std::vector<Item>& items) {
        for (const Item& item : items) {
            if (!runItem(item)) return false;
        }
        return true;
    }

    const LayoutValue* take() {
        if (next >= count) return nullptr;
        return &values[next++];
    }

    bool runItem(const Item& item) {
        switch (item.kind) {
        case ItemKind::Literal:
            lb.put(item.literal);
            return true;
        case ItemKind::Tab: {
            std::size_t col = item.width > 0 ? static_cast<std::size_t>(item.width - 1) : 0;
            lb.position = col;
            if (lb.line.size() < col) lb.line.append(col - lb.line.size(), ' ');
            return true;
        }
        case ItemKind::Blanks:
            lb.put(std::string(static_cast<std::size_t>(item.width), ' '));
            return true;
        case ItemKind::Slash:
            for (int r = 0; r < item.repeat; ++r) lb.endLine();
            return true;
        case ItemKind::Dollar:
            lb.leaveOpen = true;
            return true;
        case ItemKind::Group:
            for (int r = 0; r < item.repeat; ++r) {
                if (!run(item.children)) return false;
            }
            return true;
        default:
            break;
        }
        for (int r = 0; r < item.repeat; ++r) {
            const LayoutValue* v = take();
            if (v == nullptr) return false;
            lb.put(field(item, *v));
        }
        return true;
    }

    std::string field(const Item& item, const LayoutValue& v) {
        switch (item.kind) {
        case ItemKind::Integer:
            if (v.kind != LayoutValue::Kind::Integer) throw std::logic_error("integer field given another value: " + std::string(layout));
            return formatInteger(v.integer, item.width, item.second < 0 ? 1 : item.second);
        case ItemKind::Fixed:
            if (v.kind != LayoutValue::Kind::Real) throw std::logic_error("real field given another value: " + std::string(layout));
            return formatFixed(v.real, item.width, item.second);
        case ItemKind::Exponent:
            if (v.kind != LayoutValue::Kind::Real) throw std::logic_error("real field given another value: " + std::string(layout));
            return formatExponent(v.real, item.width, item.second, item.letter);
        case ItemKind::Text:
            if (v.kind != LayoutValue::Kind::Text) throw std::logic_error("text field given another value: " + std::string(layout));
            return formatText(v.text, item.width > 0 ? item.width : static_cast<int>(v.text.size()));
        default:
            return {};
        }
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

const std::vector<Item>& parsed(std::string_view layout) {
    // Layouts are literals of the program: parsing each once and keeping the
    // result saves parsing the same line layout for every row of a table.
    // One cache per thread: writers on several threads never share it, and
    // the items returned stay valid for as long as the thread runs.
    thread_local std::unordered_map<std::string, std::vector<Item>> cache;
    auto found = cache.find(std::string(layout));
    if (found != cache.end()) return found->second;
    Parser p{layout};
    std::vector<Item> items = p.parseList(false);
    return cache.emplace(std::string(layout), std::move(items)).first->second;
}

}  // namespace

std::string formatInteger(long long value, int width, int minDigits) {
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (minDigits == 0 && value == 0) digits.clear();
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    if (value < 0) digits.insert(0, 1, '-');
    if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

namespace {

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string rightAligned(const char* text, std::size_t length, int width) {
    if (static_cast<int>(length) > width) return asterisks(width);
    std::string out(static_cast<std::size_t>(width) - length, ' ');
    out.append(text, length);
    return out;
}

}  // namespace

std::string formatFixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) return asterisks(width);
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e300) return asterisks(width);
    // The digits are those of the exact binary value rounded to nearest (the
    // same as printf's), written after a sign slot.
    char buf[640];
    char* first = buf + 1;
    auto result = std::to_chars(first, buf + sizeof buf - 1, magnitude, std::chars_format::fixed, decimals);
    char* last = result.ptr;
    if (decimals == 0) *last++ = '.';  // F7.0 of 120.0 is "120."
    // No zero before the point of a value below 1.
    if (last - first >= 2 && first[0] == '0' && first[1] == '.') ++first;
    // The sign is that of the value, not of its bits: a zero (either sign)
    // prints unsigned, a negative value that rounds to zero keeps its minus.
    if (value < 0.0) *--first = '-';
    return rightAligned(first, static_cast<std::size_t>(last - first), width);
}

std::string formatExponent(double value, int width, int digits, char letter) {
    if (!std::isfinite(value) || digits <= 0 || digits > 60) return asterisks(width);
    char text[96];
    std::size_t n = 0;
    if (value < 0.0) text[n++] = '-';  // -0.0 is not negative
    text[n++] = '.';
    int exponent = 0;
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        for (int i = 0; i < digits; ++i) text[n++] = '0';
    } else {
        // d.ddde+x rounded to nearest on the exact value gives the digits;
        // the exponent is one higher for the .dddd form.
        char buf[96];
        auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
        const char* p = buf;
        for (; p < result.ptr && *p != 'e'; ++p) {
            if (*p != '.') text[n++] = *p;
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
        return asterisks(width);
    }
    return rightAligned(text, n, width);
}

std::string formatText(std::string_view value, int width) {
    std::size_t w = static_cast<std::size_t>(width);
    if (value.size() >= w) return std::string(value.substr(0, w));
    return std::string(w - value.size(), ' ') + std::string(value);
}

std::string formatLayout(std::string_view layout, const LayoutValue* values, std::size_t count,
                         bool& lineOpen, std::string& openLine) {
    const std::vector<Item>& items = parsed(layout);
    Runner runner{values, count, 0, {}, layout};
    std::size_t alreadyWritten = 0;
    if (lineOpen) {
        runner.lb.line = openLine;
        runner.lb.position = openLine.size();
        alreadyWritten = openLine.size();
    }
    bool complete = runner.run(items);
    // Values left over: end the line and start again at the last top-level
    // group, or at the beginning when the layout has none.
    if (complete && runner.next < count && hasValueField(items)) {
        std::size_t restart = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == ItemKind::Group) restart = i;
        }
        std::vector<Item> tail(items.begin() + static_cast<std::ptrdiff_t>(restart), items.end());
        while (complete && runner.next < count) {
            runner.lb.endLine();
            runner.lb.leaveOpen = false;
            complete = runner.run(tail);
        }
    }
    std::string out;
    LineBuilder& lb = runner.lb;
    if (lb.leaveOpen && complete) {
        out = lb.out + lb.line;
        lineOpen = true;
        openLine = lb.line;
    } else {
        lb.endLine();
        out = lb.out;
        lineOpen = false;
        openLine.clear();
    }
    // The part of an open line that was already written is not written again.
    if (alreadyWritten > 0) {
        if (out.size() >= alreadyWritten) {
            out.erase(0, alreadyWritten);
        } else {
            out.clear();
        }
    }
    return out;
}

std::string formatLayout(std::string_view layout, std::initializer_list<LayoutValue> values) {
    bool open = false;
    std::string openLine;
    return formatLayout(layout, values.begin(), values.size(), open, openLine);
}

void writeLayout(TextFile& file, std::string_view layout, const LayoutValue* values, std::size_t count) {
    std::string text = formatLayout(layout, values, count, file.lineOpen, file.openLine);
    if (file.handle != nullptr && std::fwrite(text.data(), 1, text.size(), file.handle) != text.size()) {
        file.writeFailed = true;
    }
}

void writeLayout(TextFile& file, std::string_view layout, std::initializer_list<LayoutValue> values) {
    writeLayout(file, layout, values.begin(), values.size());
}

bool openTextFile(TextFile& file, const std::string& name) {
    closeTextFile(file);
    file.name = name;
    file.handle = std::fopen(name.c_str(), "wb");
    file.writeFailed = false;
    file.lineOpen = false;
    file.openLine.clear();
    return file.handle != nullptr;
}

bool appendTextFile(TextFile& file, const std::string& name) {
    closeTextFile(file);
    file.name = name;
    file.handle = std::fopen(name.c_str(), "ab");
    file.writeFailed = false;
    file.lineOpen = false;
    file.openLine.clear();
    return file.handle != nullptr;
}

bool closeTextFile(TextFile& file) {
    bool ok = !file.writeFailed;
    if (file.handle != nullptr) {
        if (file.lineOpen && std::fwrite("\r\n", 1, 2, file.handle) != 2) ok = false;
        if (std::fclose(file.handle) != 0) ok = false;
        file.handle = nullptr;
    }
    file.lineOpen = false;
    file.openLine.clear();
    file.writeFailed = false;
    return ok;
}

}  // namespace karvo
