#include "platform/core/decimal.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(decimal::formatTruncated(-1.159, 2).toStdString(), "-1,15");
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    EXPECT_EQ(decimal::round(2.5, 0), 3);
    EXPECT_EQ(decimal::round(-2.5, 0), -3);
    EXPECT_EQ(decimal::round(1.125, 2), 1.13);
    EXPECT_EQ(decimal::round(1234.5, -2), 1200);
}

TEST(Decimal, ShortestAndGrouping) {
    EXPECT_EQ(decimal::shortest(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(decimal::shortest(1e-7), "0.0000001");
    EXPECT_EQ(decimal::format(1234567.891, 2, ',', '.').toStdString(), "1.234.567,89");
    EXPECT_EQ(decimal::formatCompact(1500.5).toStdString(), "1500,5");
    EXPECT_EQ(decimal::formatCompact(3.0).toStdString(), "3");
}

TEST(Decimal, Parses) {
    bool ok = false;
    EXPECT_EQ(decimal::parse("1.234,56", &ok), 1234.56);
    EXPECT_TRUE(ok);
    EXPECT_EQ(decimal::parse("0,29"), 0.29);
    decimal::parse("abc", &ok);
    EXPECT_FALSE(ok);
}

} // namespace
