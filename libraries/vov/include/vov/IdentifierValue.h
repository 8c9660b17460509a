#pragma once

#include "vov/Identifiers.h"

#include "utils/Error.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace vov
{

// The channel's number; an unset identifier names no channel and is an error.
inline utils::expected<std::int32_t, utils::Error> getValue(const SourceOrDestinationId& id)
{
    const auto number = std::visit(
        [](const auto& either) { return either.isValid() ? std::optional(either.value()) : std::nullopt; }, id);
    if (! number)
        return utils::unexpected(utils::error("the channel identifier is not set"));
    return *number;
}

} // namespace vov
