#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "frame/layout.h"

using namespace karvo;

namespace {

struct FieldCase {
    const char* layout;
    double value;
    const char* expected;
};

class RealFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RealFields, FormatsAsTheListingShowsThem) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(formatLayout(c.layout, {c.value}), std::string(c.expected) + "\r\n") << c.layout << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, RealFields,
    ::testing::Values(
        // The notation's own examples.
        FieldCase{"F7.0", 120.0, "   120."}, FieldCase{"F6.2", 0.5, "   .50"},
        FieldCase{"D13.3", 1234.0, "     .123D+04"},
        // Negative values keep the sign in front of the point.
        FieldCase{"F6.2", -0.5, "  -.50"}, FieldCase{"F10.3", -12.3456, "   -12.346"},
        FieldCase{"D13.3", -1234.0, "    -.123D+04"},
        // Rounding that carries into an extra digit.
        FieldCase{"D13.3", 999.95, "     .100D+04"}, FieldCase{"F5.2", 9.999, "10.00"},
        FieldCase{"F6.2", 0.999, "  1.00"},
        // Rounding is that of the exact binary value: 0.125 is exact, 2.675 lies below.
        FieldCase{"F5.2", 0.125, "  .12"}, FieldCase{"F5.2", 2.675, " 2.67"},
        // Zero prints unsigned whatever its sign bit (-0.0 is not negative);
        // a negative value that rounds to zero is negative and keeps its minus.
        FieldCase{"F6.2", 0.0, "   .00"}, FieldCase{"D10.4", 0.0, " .0000D+00"},
        FieldCase{"F6.2", -0.0, "   .00"}, FieldCase{"D10.4", -0.0, " .0000D+00"},
        FieldCase{"E10.3", -0.0, "  .000E+00"}, FieldCase{"F7.0", -0.0, "      ."},
        FieldCase{"D11.5", -0.0, " .00000D+00"},
        FieldCase{"F6.2", -0.001, "  -.00"}, FieldCase{"F8.2", -0.0001, "    -.00"},
        FieldCase{"F7.0", -0.4, "     -."}, FieldCase{"D10.4", -1e-300, "-.1000-299"},
        FieldCase{"E10.3", 0.0, "  .000E+00"},
        // The "infinite" bound of the analysis.
        FieldCase{"D10.4", 1e20, " .1000D+21"}, FieldCase{"D11.5", 1e20, " .10000D+21"},
        // Small values.
        FieldCase{"D10.3", 0.00012345, "  .123D-03"}, FieldCase{"E11.4", 0.5, "  .5000E+00"},
        // Too wide: asterisks.
        FieldCase{"F5.2", 123.456, "*****"}, FieldCase{"F4.1", -99.9, "****"},
        FieldCase{"D8.3", 1234.0, ".123D+04"}, FieldCase{"D7.3", 1234.0, "*******"},
        FieldCase{"D8.3", -1234.0, "********"},
        // Exponent beyond 99 drops the letter.
        FieldCase{"D10.3", 1.234e100, "  .123+101"}, FieldCase{"D10.3", 1.234e-101, "  .123-100"},
        FieldCase{"D9.3", 1.23e99, " .123+100"}, FieldCase{"D8.3", -1.23e99, "********"}));

TEST(Layout, IntegerAndTextFields) {
    EXPECT_EQ(formatLayout("I4", {7}), "   7\r\n");
    EXPECT_EQ(formatLayout("I4", {-12}), " -12\r\n");
    EXPECT_EQ(formatLayout("I3", {1234}), "***\r\n");
    EXPECT_EQ(formatLayout("I3", {-100}), "***\r\n");
    EXPECT_EQ(formatLayout("I4.3", {7}), " 007\r\n");
    EXPECT_EQ(formatLayout("I2.2", {0}), "00\r\n");
    EXPECT_EQ(formatLayout("A4", {"AB"}), "  AB\r\n");
    EXPECT_EQ(formatLayout("A2", {"ABCD"}), "AB\r\n");
    EXPECT_EQ(formatLayout("A", {"ABC D"}), "ABC D\r\n");
}

TEST(Layout, PositioningBlanksAndLines) {
    EXPECT_EQ(formatLayout(R"(T5,"AB")", {}), "    AB\r\n");
    EXPECT_EQ(formatLayout(R"("ABCDEF",T3,"x")", {}), "ABxDEF\r\n");
    EXPECT_EQ(formatLayout(R"(3X,"A",2X,"B")", {}), "   A  B\r\n");
    EXPECT_EQ(formatLayout(R"("A",/,/,"B")", {}), "A\r\n\r\nB\r\n");
    EXPECT_EQ(formatLayout(R"("A",/)", {}), "A\r\n\r\n");
    EXPECT_EQ(formatLayout(R"(1X)", {}), " \r\n");
    EXPECT_EQ(formatLayout(R"(T10)", {}), "         \r\n");
    EXPECT_EQ(formatLayout(R"("IT""S")", {}), "IT\"S\r\n");
    EXPECT_EQ(formatLayout(R"('D''APPUI')", {}), "D'APPUI\r\n");
    EXPECT_EQ(formatLayout(R"(5("-"))", {}), "-----\r\n");
    EXPECT_EQ(formatLayout(R"("\f",A3)", {"ABC"}), "\\fABC\r\n");
}

TEST(Layout, RepeatsAndStoppingAtTheFirstFieldWithoutValue) {
    EXPECT_EQ(formatLayout("3I3", {1, 2, 3}), "  1  2  3\r\n");
    EXPECT_EQ(formatLayout(R"(2(I2,"|"))", {1, 2}), " 1| 2|\r\n");
    // Literals before the missing field are written, nothing after it.
    EXPECT_EQ(formatLayout(R"(11(I4,A4))", {3, "****", 5, "  * "}), "   3****   5  * \r\n");
    EXPECT_EQ(formatLayout(R"("N=",I3," M=",I3," END")", {4}), "N=  4 M=\r\n");
    EXPECT_EQ(formatLayout(R"(T2,"A",T10,F5.1)", {}), " A       \r\n");
    // Values left at the end: a new line, restarting at the last group.
    EXPECT_EQ(formatLayout(R"("X",2(I2))", {1, 2, 3, 4}), "X 1 2\r\n 3 4\r\n");
    EXPECT_EQ(formatLayout("I2", {1, 2}), " 1\r\n 2\r\n");
}

TEST(Layout, DollarLeavesTheLineOpenForTheNextLayout) {
    TextFile file;  // no handle: only the open-line state is followed
    bool open = false;
    std::string openLine;
    LayoutValue v(8);
    EXPECT_EQ(formatLayout(R"("UNIT ",I1,"? ",$)", &v, 1, open, openLine), "UNIT 8? ");
    EXPECT_TRUE(open);
    EXPECT_EQ(formatLayout(R"("X")", nullptr, 0, open, openLine), "X\r\n");
    EXPECT_FALSE(open);
    (void)file;
}

TEST(Layout, MismatchedValueKindIsAProgrammingError) {
    EXPECT_THROW(formatLayout("I4", {1.5}), std::logic_error);
    EXPECT_THROW(formatLayout("F4.1", {1}), std::logic_error);
    EXPECT_THROW(formatLayout("Q4", {}), std::logic_error);
    EXPECT_THROW(formatLayout("2(I4", {1}), std::logic_error);
}

TEST(Layout, NonFiniteValuesPrintAsAsterisks) {
    EXPECT_EQ(formatLayout("F6.2", {std::nan("")}), "******\r\n");
    EXPECT_EQ(formatLayout("D10.3", {HUGE_VAL}), "**********\r\n");
}

}  // namespace

namespace {

// An independent formatter of the same fields, through printf, to compare
// against on many values: digits rounded to nearest on the exact binary value.
// printf gives the digits of the magnitude; the sign is decided apart, by the
// value (printf would write "-0.00" for a negative zero, the listing ".00").
std::string referenceFixed(double v, int w, int d) {
    char buf[700];
    std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(v));
    std::string t = buf;
    if (d == 0) t += ".";
    if (t.size() >= 2 && t[0] == '0' && t[1] == '.') t.erase(0, 1);
    if (v < 0.0) t = "-" + t;
    if (static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

std::string referenceExponent(double v, int w, int d) {
    std::string mant(static_cast<std::size_t>(d), '0');
    int exp = 0;
    if (v != 0.0) {
        char buf[100];
        std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
        std::string s = buf;
        std::size_t e = s.find('e');
        mant.clear();
        for (std::size_t i = 0; i < e; ++i) {
            if (s[i] != '.') mant += s[i];
        }
        exp = std::atoi(s.c_str() + e + 1) + 1;
    }
    char eb[16];
    if (std::abs(exp) <= 99) {
        std::snprintf(eb, sizeof eb, "D%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    } else {
        std::snprintf(eb, sizeof eb, "%c%03d", exp < 0 ? '-' : '+', std::abs(exp));
    }
    std::string t = std::string(v < 0.0 ? "-" : "") + "." + mant + eb;
    if (static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

TEST(Layout, FieldsAgreeWithPrintfOnManyValues) {
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t r = next();
        // Values of every scale, and halfway cases of short decimals.
        double v = std::ldexp(static_cast<double>(r >> 11), static_cast<int>(next() % 80) - 90);
        if (i % 3 == 0) v = static_cast<double>(static_cast<std::int64_t>(r % 2000001) - 1000000) / 2000.0;
        if (i % 1000 == 0) v = 0.0;  // zeros of both signs, and tiny negatives that round to zero
        if (i % 1000 == 1) v = std::ldexp(static_cast<double>(r >> 11), -80);
        if (r & 1) v = -v;
        const int d = static_cast<int>(next() % 6);
        ASSERT_EQ(formatFixed(v, 12, d), referenceFixed(v, 12, d)) << v << " F12." << d;
        const int e = 1 + static_cast<int>(next() % 6);
        ASSERT_EQ(formatExponent(v, 13, e, 'D'), referenceExponent(v, 13, e)) << v << " D13." << e;
    }
}

}  // namespace

namespace {

// Writers on several threads lay out the same and different layouts at once
// (each layout parsed for the first time on every thread) and get what one
// thread gets.
TEST(Layout, WritersOnSeveralThreadsGetTheSequentialLines) {
    auto lineSet = [](int seed) {
        std::string out;
        for (int k = 0; k < 40; ++k) {
            const int n = (seed * 7 + k) % 13;
            const std::string layout = "\" ROW\",I" + std::to_string(3 + n % 4) + ",2X,F" + std::to_string(8 + n) +
                                       "." + std::to_string(n % 5) + ",T30,\"|\",E14.5";
            out += formatLayout(layout, {k + seed, 1.5 * k - seed, 1e3 / (k + 1)});
        }
        return out;
    };
    constexpr int kThreads = 6;
    std::vector<std::string> parallel(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { parallel[t] = lineSet(t); });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(parallel[t], lineSet(t)) << "thread " << t;
}

}  // namespace

namespace {

// Layouts are remembered by where their text lies: a buffer that holds
// another layout of the same length at the same address is laid out anew.
TEST(Layout, ALayoutTextChangedInPlaceIsParsedAgain) {
    std::string layout = R"("A=",I3)";
    EXPECT_EQ(formatLayout(layout, {7}), "A=  7\r\n");
    const char* where = layout.data();
    layout.replace(0, layout.size(), R"("B=",I5)");
    ASSERT_EQ(layout.data(), where) << "the test needs the new text at the same address";
    EXPECT_EQ(formatLayout(layout, {7}), "B=    7\r\n");
}

// A file in memory keeps every byte it is given, a line left open included,
// and another file takes those bytes as they are.
TEST(Layout, AMemoryFileKeepsItsBytesForAnotherFile) {
    TextFile memory;
    openMemoryText(memory, "case");
    writeLayout(memory, R"("N=",I2,$)", {5});
    writeLayout(memory, R"(" M=",D10.3)", {1234.0});
    writeLayout(memory, R"(T3,"X",/)");
    EXPECT_EQ(memory.buffer, "N= 5 M=  .123D+04\r\n  X\r\n\r\n");
    TextFile sink;  // no file: the bytes are dropped, nothing is kept
    writeTextBytes(sink, memory.buffer);
    EXPECT_TRUE(sink.buffer.empty());
    EXPECT_TRUE(closeTextFile(memory));
    EXPECT_TRUE(memory.buffer.empty());
}

}  // namespace
