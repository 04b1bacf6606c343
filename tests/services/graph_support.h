#pragma once
// Helpers of the programs that build and free filled service-model object graphs under
// AddressSanitizer.
#include "platform/soap/xs_values.h"

#include <gtest/gtest.h>

namespace services::testing {

/// Every setter call of a graph fills an empty property: it hands nothing back.
template <class Replaced>
void nothingReplaced(Replaced&& replaced) {
    if constexpr (requires { replaced.empty(); })
        EXPECT_TRUE(replaced.empty());
    else
        EXPECT_EQ(replaced, nullptr);
}

inline soap::TXSDecimal* decimal(const char* text) {
    auto* value = new soap::TXSDecimal;
    EXPECT_TRUE(value->XSToNative(QLatin1String(text)));
    return value;
}

inline soap::TXSDateTime* dateTime(const char* text) {
    auto* value = new soap::TXSDateTime;
    EXPECT_TRUE(value->XSToNative(QLatin1String(text)));
    return value;
}

} // namespace services::testing
