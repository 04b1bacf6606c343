#pragma once
// The fixed-decimal text of a number as files write it ("1234,50"): decimal::formatAscii's result, by a fast path
// for the short decimals amounts are (most values), the decimal routines for any other.
#include <cstddef>
#include <cstdint>

namespace decimal {

/// Room enough for any text the two functions below write.
constexpr std::size_t kTextoFixoMaximo = 400;

/// The value rounded half away from zero (or truncated towards zero) to exactly `places` decimals, with `sep`
/// before them and no grouping, as formatAscii(value, places, truncated, sep) writes it, after dropping the binary
/// noise of a sum (digits beyond the 15th significant one). Written into `out` (kTextoFixoMaximo bytes); returns
/// the length.
std::size_t formatFixed(double value, int places, bool truncated, char sep, char* out);
/// The same for a whole number.
std::size_t formatFixed(std::int64_t value, int places, bool truncated, char sep, char* out);

/// The value rounded half away from zero (or truncated) to `places` decimals, as decimal::round or
/// decimal::truncate give it after dropping the binary noise of a sum.
double roundedFixed(double value, int places, bool truncated);

} // namespace decimal
