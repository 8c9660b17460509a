#pragma once

// The fourth generation's input type: the input's "instrument" control, in the wire form of the
// preamp-control strategy the firmware speaks (on is instrument, off is line). An input without
// the control has the one type it offers, when it offers exactly one.
//
// Owned by the device's task sequencer thread. Built in place in its holder: its subscription
// refers to it.

#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/conversions/PreampControlToggleConverter.h"

#include "utils/Subscription.h"

namespace vov::kdp
{

class Tamberly4thGenInputType
{
public:
    static constexpr const char* control = "instrument";

    Tamberly4thGenInputType(
        Context& context, PreampControlStrategy strategy, AvailableInputTypesBehaviour availableInputTypes);
    Tamberly4thGenInputType(const Tamberly4thGenInputType&) = delete;
    Tamberly4thGenInputType& operator=(const Tamberly4thGenInputType&) = delete;

    Result<InputType> get(const Context& context, SourceId source) const;
    // Line writes the off toggle; a microphone cannot be chosen. Nothing is saved to flash.
    Result<void> set(Context& context, SourceId source, InputType type);
    // Reports the value the change carries; the device is not read again.
    void notify(Context& context, const Context::Device::ChannelControlChanged& change) const;

private:
    PreampControlToggleConverter converter;
    AvailableInputTypesBehaviour availableInputTypes;
    // Undone when the behaviour goes: the callback holds its address.
    utils::Subscription subscription;
};

} // namespace vov::kdp
