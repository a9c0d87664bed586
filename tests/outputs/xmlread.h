// A strict reader of well-formed XML for the picture tests: it rejects what
// a conforming XML parser rejects in documents of the kind the pictures are
// (unbalanced or crossed tags, unquoted or repeated attributes, a raw '<' or
// '&' in text or values, unknown entities, invalid UTF-8, text or a second
// element outside the root) and hands back the elements in document order.
// Document type declarations are not supported (the pictures have none).
#pragma once

#include <cctype>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace karvo::testing {

// Parses a whole document in one recursive descent and returns a flat list. The reader keeps a
// cursor into the text; helpers start at the cursor and move it past what they consumed, and a
// fault is thrown with the cursor as its offset. An element is appended before its children are
// parsed, which gives the document order. Tests then query the list by attribute or class.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;  // values with references resolved
    std::string text;                                // direct character data
    // The root has 0 and a child one more than its parent, so depth together with the list order
    // is enough to rebuild the nesting.
    int depth = 0;
    // Compares whole names between single spaces: with class="a bc", "bc" matches and "b" does
    // not.
    bool hasClass(const std::string& c) const {
        auto it = attributes.find("class");
        if (it == attributes.end()) return false;
        const std::string& v = it->second;
        std::size_t pos = 0;
        while (pos <= v.size()) {
            std::size_t end = v.find(' ', pos);
            if (end == std::string::npos) end = v.size();
            if (v.compare(pos, end - pos, c) == 0 && end - pos == c.size()) return true;
            pos = end + 1;
        }
        return false;
    }
    // An absent attribute and an empty one both give "".
    std::string attr(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// Good for one read: the cursor is not reset and the elements accumulate.
class XmlReader {
public:
    explicit XmlReader(const std::string& text) : s_(text) {}

    // Throws std::runtime_error naming the offset of the first fault.
    std::vector<XmlElement> read() {
        // Runs first because the later steps accept bytes from 0x80 up without decoding them.
        checkUtf8();
        if (s_.compare(0, 5, "<?xml") == 0) skipProcessingInstruction();
        skipMisc();
        if (pos_ >= s_.size() || s_[pos_] != '<') fail("no root element");
        element(0);
        skipMisc();
        if (pos_ != s_.size()) fail("content after the root element");
        return elements_;
    }

private:
    // Held by reference, so the text must outlive the reader.
    const std::string& s_;
    std::size_t pos_ = 0;
    std::vector<XmlElement> elements_;

    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error("not well-formed XML at offset " + std::to_string(pos_) + ": " + why);
    }
    // Needs pos_ <= s_.size(), since compare throws std::out_of_range beyond that; at the very end
    // it simply answers false.
    bool startsWith(const char* t) const { return s_.compare(pos_, std::char_traits<char>::length(t), t) == 0; }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    void checkUtf8() {
        for (std::size_t i = 0; i < s_.size();) {
            const unsigned char c = static_cast<unsigned char>(s_[i]);
            // Number of continuation bytes from the lead byte's top bits: 0xC3 >> 5 is 6, so one
            // follows; 0xE2 >> 4 is 14, so two. A stray continuation byte such as 0x80 fits no
            // pattern and gives -1.
            int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
            if (more < 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
                pos_ = i;
                fail("invalid character");
            }
            for (int k = 1; k <= more; ++k) {
                if (i + k >= s_.size() || (static_cast<unsigned char>(s_[i + k]) >> 6) != 2) {
                    // The offset reported is that of the lead byte, not of the continuation byte
                    // that failed.
                    pos_ = i;
                    fail("invalid UTF-8 sequence");
                }
            }
            i += 1 + more;
        }
    }
    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }
    std::string name() {
        if (pos_ >= s_.size() || !isNameStart(s_[pos_])) fail("a name was expected");
        const std::size_t start = pos_;
        while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }
    void skipProcessingInstruction() {
        const std::size_t end = s_.find("?>", pos_);
        if (end == std::string::npos) fail("unterminated processing instruction");
        pos_ = end + 2;
    }
    void skipComment() {
        // XML forbids "--" inside a comment, so the first one found must already begin "-->". The
        // search starts after the four characters of "<!--".
        const std::size_t end = s_.find("--", pos_ + 4);
        if (end == std::string::npos || s_.compare(end, 3, "-->") != 0) fail("bad comment");
        pos_ = end + 3;
    }
    void skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                skipComment();
            } else if (startsWith("<?")) {
                // The "<!" test must stay below the "<!--" one, or comments would be refused as
                // declarations.
                skipProcessingInstruction();
            } else if (startsWith("<!")) {
                fail("document type declarations are not supported");
            } else {
                return;
            }
        }
    }
    // A reference after '&'; appends its character(s).
    void reference(std::string& out) {
        const std::size_t semi = s_.find(';', pos_);
        // Keeps a bare '&' from pairing with a distant ';'. The longest form needed, "&#x10FFFF;",
        // has its ';' 9 places after the '&' and passes.
        if (semi == std::string::npos || semi - pos_ > 10) fail("unterminated reference");
        const std::string ref = s_.substr(pos_ + 1, semi - pos_ - 1);
        static const std::map<std::string, std::string> named = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        if (auto it = named.find(ref); it != named.end()) {
            out += it->second;
        } else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) fail("empty character reference");
            for (char c : digits) {
                const bool ok = hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
                if (!ok) fail("bad character reference");
            }
            // A numeric reference is checked for its digits but not decoded: "&#233;" adds a
            // single '?'.
            out += '?';
        } else {
            fail("unknown entity &" + ref + ";");
        }
        // Moved only once the reference is accepted, so the faults above report the offset of the
        // '&'.
        pos_ = semi + 1;
    }
    // Expects the cursor on '<' and leaves it just after the element's end.
    void element(int depth) {
        ++pos_;  // '<'
        XmlElement e;
        e.depth = depth;
        e.name = name();
        for (;;) {
            const std::size_t before = pos_;
            skipSpace();
            if (pos_ >= s_.size()) fail("unterminated start tag");
            if (s_[pos_] == '/' || s_[pos_] == '>') break;
            // Reached when no space was skipped and the tag goes on, as in a="1"b="2".
            if (pos_ == before) fail("attributes must be separated by white space");
            const std::string key = name();
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '=') fail("'=' expected after attribute " + key);
            ++pos_;
            skipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) fail("attribute value must be quoted");
            // The value runs to the same quote character, so the other kind may appear inside it.
            const char quote = s_[pos_++];
            std::string value;
            while (pos_ < s_.size() && s_[pos_] != quote) {
                if (s_[pos_] == '<') fail("'<' in an attribute value");
                if (s_[pos_] == '&') {
                    reference(value);
                } else {
                    value += s_[pos_++];
                }
            }
            if (pos_ >= s_.size()) fail("unterminated attribute value");
            ++pos_;
            // emplace refuses a key already present, which is how a repetition is noticed.
            if (!e.attributes.emplace(key, value).second) fail("repeated attribute " + key);
        }
        // An index, not a reference: parsing children appends to elements_ and may reallocate it.
        // From here on text goes to the stored copy, while e serves for its name.
        const std::size_t index = elements_.size();
        elements_.push_back(e);
        if (s_[pos_] == '/') {
            if (!startsWith("/>")) fail("'/>' expected");
            pos_ += 2;
            return;
        }
        ++pos_;  // '>'
        for (;;) {
            if (pos_ >= s_.size()) fail("element " + e.name + " is not closed");
            // Must precede the plain '<' branch, which would take a closing tag for a child.
            if (startsWith("</")) {
                pos_ += 2;
                const std::string closing = name();
                if (closing != e.name) fail("</" + closing + "> closes <" + e.name + ">");
                skipSpace();
                if (pos_ >= s_.size() || s_[pos_] != '>') fail("'>' expected");
                ++pos_;
                return;
            }
            if (startsWith("<!--")) {
                skipComment();
            } else if (startsWith("<![CDATA[")) {
                const std::size_t end = s_.find("]]>", pos_);
                if (end == std::string::npos) fail("unterminated CDATA section");
                // Skips the 9 characters of the opening mark and copies the content raw, so '<'
                // and '&' stay as they are: "<![CDATA[a<b]]>" adds "a<b".
                elements_[index].text += s_.substr(pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
            } else if (startsWith("<?")) {
                skipProcessingInstruction();
            } else if (s_[pos_] == '<') {
                element(depth + 1);
            } else if (s_[pos_] == '&') {
                reference(elements_[index].text);
            } else {
                if (startsWith("]]>")) fail("']]>' in text");
                // Pieces around children are joined: "<a>x<b/>y</a>" gives a the text "xy".
                elements_[index].text += s_[pos_++];
            }
        }
    }
};

inline std::vector<XmlElement> readXml(const std::string& text) { return XmlReader(text).read(); }

}  // namespace karvo::testing
