#pragma once

// Steps that channel behaviours chain after the look-up of a channel's control field, and the
// save that follows a successful write. A failed look-up or write stops the chain, so nothing
// is saved after a write the device did not take.

#include "vov/SaveToFlash.h"
#include "vov/behaviours/Context.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/MetadataRecords.h"
#include "utils/Error.h"

namespace vov::kdp
{

// Reads T at the field's member and index from the context's app space.
template <typename T>
auto readValueFromAppSpaceField(const Context& context)
{
    return [&context](const ::kdp::metadata::AppSpaceField& field) -> utils::Result<T>
    { return context.device().appSpace().template get<T>(field.member, { field.index }); };
}

// Writes the value at the field's member and index to the context's app space.
template <typename T>
auto writeValueToAppSpaceField(Context& context, T value)
{
    return [&context, value = std::move(value)](const ::kdp::metadata::AppSpaceField& field) -> utils::Result<void>
    { return context.device().appSpace().set(field.member, value, { field.index }); };
}

// What follows a successful write: the save's own result, or success when none is asked for.
inline utils::Result<void> saveToFlashAfterWrite(::kdp::AppSpace& appSpace, SaveToFlash saveToFlash)
{
    switch (saveToFlash)
    {
        case SaveToFlash::deferred:
            return appSpace.saveToFlashDeferred();
        case SaveToFlash::immediate:
            return appSpace.saveToFlashImmediate();
        case SaveToFlash::no:
            break;
    }
    return {};
}

} // namespace vov::kdp
