#include "vov/families/pellmuth/ElementIndex.h"

#include "vov/Result.h"

#include <fmt/ranges.h>

#include <optional>
#include <stdexcept>

namespace vov::pellmuth
{

utils::Result<std::vector<int>> checkElementIndices(
    const ::kdp::AppSpace& appSpace, const std::string& member, const std::vector<int>& indices)
{
    if (! appSpace.hasMember(member))
        return utils::unexpected(utils::error(::kdp::MemberDoesNotExist(member)));
    const auto shape = appSpace.getMemberArrayShape(member).value_or(std::vector<std::int32_t> { 1 });
    bool inside = shape.size() == indices.size();
    for (std::size_t i = 0; inside && i < indices.size(); ++i)
        inside = indices[i] >= 0 && indices[i] < shape[i];
    if (! inside)
        return utils::unexpected(
            utils::error(std::out_of_range(fmt::format("index [{}] is out of range of member '{}' of shape [{}]",
                fmt::join(indices, ", "), member, fmt::join(shape, ", ")))));
    return indices;
}

utils::Result<int> numberOf(SourceId source)
{
    if (! source.isValid())
        return utils::unexpected(utils::error(std::bad_optional_access()));
    return source.value();
}

utils::Result<int> elementIndexOf(const ::kdp::AppSpace& appSpace, const std::string& member, SourceId source)
{
    return numberOf(source)
        .and_then([&](int index) { return checkElementIndices(appSpace, member, { index }); })
        .transform([](const std::vector<int>& indices) { return indices.front(); });
}

} // namespace vov::pellmuth
