#include "model/WindowPosition.h"

#include "vov/StoredNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace juce
{

Point<int> VariantConverter<Point<int>>::fromVar(const var& v)
{
    const auto pieces = StringArray::fromTokens(v.toString(), ",", "");
    const auto coordinate = [&pieces](int index)
    {
        // The file is untrusted: a coordinate that int cannot hold is kept at its edge, and one
        // that no double holds reads as 0.
        const auto value = index < pieces.size() ? vov::storedNumber::toDoubleOr(var(pieces[index].trim()), 0.0) : 0.0;
        if (std::isnan(value))
            return 0;
        const auto limit = static_cast<double>(std::numeric_limits<int>::max());
        return static_cast<int>(std::round(std::clamp(value, -limit, limit)));
    };
    return { coordinate(0), coordinate(1) };
}

} // namespace juce
