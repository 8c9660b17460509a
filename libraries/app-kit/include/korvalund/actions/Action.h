#pragma once

#include "korvalund/actions/ActionOrigin.h"

#include <juce_events/juce_events.h>

#include <optional>

namespace korvalund
{

// The base of every action. It is a framework message so that the action bus can post it to the
// message thread; listeners tell the kinds apart by their dynamic type.
class Action : public juce::Message
{
public:
    // The action as T, or null when it is of another class.
    template <typename T>
    const T* to() const
    {
        return dynamic_cast<const T*>(this);
    }

    std::optional<tamberly::ActionOrigin> origin;
};

} // namespace korvalund
