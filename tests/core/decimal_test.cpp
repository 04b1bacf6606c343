/*
 * Checks the decimal helpers on values whose binary form sits just beside the decimal one that was
 * written. A table of cases drives format, and single tests pin truncation, ties, shortest text,
 * grouping and parsing. The last sweep uses format and formatTruncated as the reference for
 * formatAscii, so a change to the rounding rule has to reach both sides.
 */
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct FormatCase {
    double value;
    int places;
    const char* expected;
};

class DecimalFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecimalFormat, RoundsOnDecimalDigits) {
    const auto& c = GetParam();
    EXPECT_EQ(decimal::format(c.value, c.places).toStdString(), c.expected);
}

// 2.675 is held as 2.67499999999999982, so rounding the binary value would give 2,67; the expected
// 2,68 comes from the digits as written. -0.001 rounds to zero and must lose its sign.
INSTANTIATE_TEST_SUITE_P(Values, DecimalFormat,
                         ::testing::Values(FormatCase{0.29, 2, "0,29"}, FormatCase{1.15, 2, "1,15"},
                                           FormatCase{1500.5, 2, "1500,50"}, FormatCase{2.675, 2, "2,68"},
                                           FormatCase{1.005, 2, "1,01"}, FormatCase{-1.005, 2, "-1,01"},
                                           FormatCase{0.0165, 4, "0,0165"}, FormatCase{0.1 + 0.2, 2, "0,30"},
                                           FormatCase{-0.001, 2, "0,00"}, FormatCase{999.995, 2, "1000,00"},
                                           FormatCase{7.6, 0, "8"}, FormatCase{1e20, 1, "100000000000000000000,0"},
                                           FormatCase{0.000123, 5, "0,00012"}));

TEST(Decimal, TruncatesOnDecimalDigits) {
    EXPECT_EQ(decimal::truncate(1.15, 2), 1.15);
    EXPECT_EQ(decimal::truncate(0.29 * 100, 0), 28);  // 28.999999999999996 as held
    EXPECT_EQ(decimal::truncate(0.29, 2), 0.29);
    EXPECT_EQ(decimal::formatTruncated(1.159, 2).toStdString(), "1,15");
    // Truncation cuts toward zero; a floor would give -1,16 here.
    EXPECT_EQ(decimal::formatTruncated(-1.159, 2).toStdString(), "-1,15");
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    EXPECT_EQ(decimal::round(2.5, 0), 3);
    EXPECT_EQ(decimal::round(-2.5, 0), -3);
    // 1.125 is exact in binary, a true tie: rounding half to even would give 1.12.
    EXPECT_EQ(decimal::round(1.125, 2), 1.13);
    // Negative places round left of the point, here to hundreds.
    EXPECT_EQ(decimal::round(1234.5, -2), 1200);
}

TEST(Decimal, ShortestAndGrouping) {
    EXPECT_EQ(decimal::shortest(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(decimal::shortest(1e-7), "0.0000001");
    EXPECT_EQ(decimal::format(1234567.891, 2, ',', '.').toStdString(), "1.234.567,89");
    EXPECT_EQ(decimal::formatCompact(1500.5).toStdString(), "1500,5");
    EXPECT_EQ(decimal::formatCompact(3.0).toStdString(), "3");
}

// The ASCII texts (built apart, for files) say what format and formatTruncated say, over values of every size and
// sign, held cleanly or with binary noise, at the decimals the files use and beyond.
TEST(Decimal, AsciiTextsAgreeWithTheFormats) {
    std::vector<double> valores{0.0, -0.0, 0.5, -0.5, 0.005, 0.0049999, 9.995, 99.9951, 999999.995, 1e-7, 1.5e-5,
                                0.1 + 0.2, 0.7 + 0.1, 2.675, 1.005, -1.005, 1e15, 123456789012345.67, 1e20, 9.999e22,
                                4503599627370497.0, 1200.0, 7.0, -7.6, 0.0165, 12.5 * 0.0165};
    // The fixed seed repeats the same values on every run; it must not be zero, since xorshift
    // would then stay at zero.
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double mantissa = static_cast<double>(x % 100000000) / 100.0;
        // Bits from 40 up pick a power from -6 to 5: a remainder of 12345 gives 123.45, and with
        // -6 becomes 0.00012345.
        const double escala = std::pow(10.0, static_cast<int>((x >> 40) % 12) - 6);
        valores.push_back(((x >> 60) & 1 ? -1 : 1) * mantissa * escala);
    }
    for (double v : valores)
        for (int casas : {0, 1, 2, 3, 4, 5, 6, 15, 16}) {
            EXPECT_EQ(decimal::formatAscii(v, casas, false), decimal::format(v, casas).toStdString()) << v << " " << casas;
            EXPECT_EQ(decimal::formatAscii(v, casas, true), decimal::formatTruncated(v, casas).toStdString())
                << v << " " << casas;
        }
}

TEST(Decimal, Parses) {
    bool ok = false;
    EXPECT_EQ(decimal::parse("1.234,56", &ok), 1234.56);
    EXPECT_TRUE(ok);
    EXPECT_EQ(decimal::parse("0,29"), 0.29);
    // ok is still true from the first parse, so the failing one has to clear it.
    decimal::parse("abc", &ok);
    EXPECT_FALSE(ok);
}

} // namespace
