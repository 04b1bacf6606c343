// The XML Schema value classes and the header base class.
#include "platform/soap/soap_header.h"
#include "platform/soap/xs_values.h"

#include <gtest/gtest.h>

namespace {

// A text to parse and whether it is accepted. Accepted text must come back character for
// character.
struct DecimalCase {
    const char* text;
    bool valid;
};

class DecimalTextTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTextTest, KeepsValidTextExactlyAndRejectsTheRest) {
    soap::TXSDecimal value;
    // A known value is set first so that a rejected text can be seen to leave it alone: after
    // "1,5" the value still reads "7".
    value.XSToNative("7");
    EXPECT_EQ(value.XSToNative(GetParam().text), GetParam().valid);
    EXPECT_EQ(value.NativeToXS(), GetParam().valid ? QString::fromLatin1(GetParam().text) : QStringLiteral("7"));
}

// The trailing zeros of -12.3400 and the 29 digits of the third case would not survive a
// conversion to double. A missing leading zero is accepted; a decimal comma, an exponent and empty
// text are not.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalTextTest,
                         ::testing::Values(DecimalCase{"0", true}, DecimalCase{"-12.3400", true},
                                           DecimalCase{"12345678901234567890.123456789", true},
                                           DecimalCase{".5", true}, DecimalCase{"1,5", false},
                                           DecimalCase{"1e3", false}, DecimalCase{"", false},
                                           DecimalCase{"abc", false}));

TEST(XSDateTime, KeepsFractionAndOffset) {
    soap::TXSDateTime value;
    ASSERT_TRUE(value.XSToNative("2024-03-01T10:20:30.500-03:00"));
    // The offset is kept in seconds, so -03:00 is -10800, and the time is not converted to UTC or
    // local time.
    EXPECT_EQ(value.AsDateTime().offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(value.NativeToXS(), "2024-03-01T10:20:30.500-03:00");
    EXPECT_FALSE(value.XSToNative("not a date"));
    // A failed parse keeps the previous value.
    EXPECT_EQ(value.NativeToXS(), "2024-03-01T10:20:30.500-03:00");
    ASSERT_TRUE(value.XSToNative("2024-03-01T10:20:30Z"));
    // Output has three fraction digits even where the input had none.
    EXPECT_EQ(value.NativeToXS(), "2024-03-01T10:20:30.000Z");
}

TEST(SOAPHeader, AddsMustUnderstandAndActorOnlyWhenSet) {
    soap::TSOAPHeader header;
    EXPECT_TRUE(header.HeaderAttributes().isEmpty());
    header.SetMustUnderstand(true);
    header.SetActor("urn:actor");
    const auto attributes = header.HeaderAttributes();
    ASSERT_EQ(attributes.size(), 2);
    // True is written as "1", and mustUnderstand comes before actor.
    EXPECT_EQ(attributes[0], qMakePair(QStringLiteral("mustUnderstand"), QStringLiteral("1")));
    EXPECT_EQ(attributes[1], qMakePair(QStringLiteral("actor"), QStringLiteral("urn:actor")));
}

} // namespace
