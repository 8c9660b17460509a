#include "vov/kdp/MixCoefficients.h"

#include "vov/t4gmixer/MixSolver.h"

#include "utils/Level.h"

#include <cmath>

namespace vov
{

namespace
{

// Floored at -128 dB, the mixer's silence.
float scaledLevel(float levelDb, float factor) noexcept
{
    return utils::Level(t4gmixer::decibelsToGain(levelDb) * factor).toDecibels();
}

} // namespace

std::vector<t4gmixer::ChannelParams> withUpdatedBalanceCoefficients(const std::vector<t4gmixer::ChannelParams>& row,
    const MixerInputIndices& indices, const std::vector<SourceLink>& activeLinks)
{
    auto balanced = row;
    for (const auto& link : activeLinks)
    {
        const auto pair = indices.findIndicesForInput(link.getMainId(), activeLinks);
        if (pair.size() != 2)
            continue;
        auto& left = balanced.at(static_cast<std::size_t>(pair[0]));
        auto& right = balanced.at(static_cast<std::size_t>(pair[1]));

        const float balance = left.pan;
        const float position = t4gmixer::panLawPosition(balance);
        const float leftFactor = balance > 0.0f ? std::sin((1.0f - position) * t4gmixer::halfPi) : 1.0f;
        const float rightFactor = balance < 0.0f ? std::sin(position * t4gmixer::halfPi) : 1.0f;

        left.pan = -1.0f;
        left.levelDb = scaledLevel(left.levelDb, leftFactor);
        right.pan = 1.0f;
        right.levelDb = scaledLevel(right.levelDb, rightFactor);
    }
    return balanced;
}

} // namespace vov
