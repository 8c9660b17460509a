/*
 * Reads, writes and watches one boolean inside a bit-set member of the app space. A read and a
 * write both fetch the member's first element as an object and look the bit up by name; a write
 * then changes that entry and puts the whole object back. Changes arrive through the subscription
 * taken in the constructor and leave through the callback.
 */
#include "vov/behaviours/BitFieldPropertyBehaviour.h"

#include "vov/Result.h"
#include "vov/behaviours/AppSpaceFieldSteps.h"

#include "kdp/AppSpace.h"

#include <algorithm>
#include <utility>

namespace vov::kdp
{

using ::kdp::appspace::indexOfFirstElement;
using ::kdp::appspace::ObjectValue;

BitFieldPropertyBehaviour::BitFieldPropertyBehaviour(
    Context& context, std::string_view member, std::string_view field, Callback callback, SaveToFlash saveToFlash)
    : member(member)
    , field(field)
    , callback(std::move(callback))
    , saveToFlash(saveToFlash)
{
    // notify calls the callback without testing it, so an empty one must never get a subscription:
    // calling an empty std::function throws. The test names the member through this because the
    // parameter of the same name has already been moved from.
    if (this->callback)
        subscription = context.device().subscribeToAppspaceMember(*this, this->member);
}

BitFieldPropertyBehaviour::Holder BitFieldPropertyBehaviour::make(
    Context& context, std::string_view member, std::string_view field, Callback callback, SaveToFlash saveToFlash)
{
    // Built inside the holder, as the type cannot be copied and its subscription refers to its
    // address.
    return Holder(
        std::in_place_type<BitFieldPropertyBehaviour>, context, member, field, std::move(callback), saveToFlash);
}

utils::Result<bool> BitFieldPropertyBehaviour::get(const Context& context) const
{
    const auto bits = context.device().appSpace().get<ObjectValue>(member, indexOfFirstElement);
    if (! bits)
        return utils::unexpected(bits.error());
    const auto found = bits->field(field);
    if (! found)
        return result::error("field '{}' not found in member '{}'", field, member);
    const auto value = found->value.to<bool>();
    if (! value)
        return result::error("field '{}' in member '{}' is not a bool", field, member);
    return *value;
}

utils::Result<void> BitFieldPropertyBehaviour::set(Context& context, bool value)
{
    auto& appSpace = context.device().appSpace();
    auto bits = appSpace.get<ObjectValue>(member, indexOfFirstElement);
    if (! bits)
        return utils::unexpected(bits.error());
    // The search yields an iterator into the fetched object, so that the entry can be changed
    // where it stands.
    const auto found = std::find_if(
        bits->fields.begin(), bits->fields.end(), [&](const ObjectValue::Field& f) { return f.name == field; });
    if (found == bits->fields.end())
        return result::error("field '{}' not found in member '{}'", field, member);
    found->value = value;
    // The flash step runs only after a successful write, and its own failure becomes the result.
    return appSpace.set(member, *bits, indexOfFirstElement)
        .and_then([&] { return saveToFlashAfterWrite(appSpace, saveToFlash); });
}

void BitFieldPropertyBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    const auto before = change.oldValue.field<bool>(field);
    const auto after = change.newValue.field<bool>(field);
    // Both records must hold the field as a bool. False to true reports true, while a missing
    // field that becomes true reports nothing.
    if (before && after && *before != *after)
        callback(context.listener(), *after);
}

} // namespace vov::kdp
