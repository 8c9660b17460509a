#include "model/WindowPosition.h"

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
        const auto value = index < pieces.size() ? pieces[index].trim().getDoubleValue() : 0.0;
        // The file is untrusted: a coordinate that int cannot hold is kept at its edge.
        if (std::isnan(value))
            return 0;
        const auto limit = static_cast<double>(std::numeric_limits<int>::max());
        return static_cast<int>(std::round(std::clamp(value, -limit, limit)));
    };
    return { coordinate(0), coordinate(1) };
}

} // namespace juce
