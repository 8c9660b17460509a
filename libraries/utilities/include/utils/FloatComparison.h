#pragma once

// Comparison of floating-point numbers that tolerates the last bit of rounding.

#include <algorithm>
#include <cmath>
#include <limits>

namespace utils
{

// Equal within the smallest normal number absolutely, or within one machine epsilon of the larger
// magnitude; infinities and NaN compare exactly. JUCE 7.0.5's approximatelyEqual scales by the
// larger signed value, so two equal-looking negative numbers compare as different there.
template <typename T>
bool approximatelyEqual(T a, T b) noexcept
{
    if (! (std::isfinite(a) && std::isfinite(b)))
        return a == b;
    const auto difference = std::abs(a - b);
    return difference < std::numeric_limits<T>::min()
        || difference <= std::numeric_limits<T>::epsilon() * std::max(std::abs(a), std::abs(b));
}

} // namespace utils
