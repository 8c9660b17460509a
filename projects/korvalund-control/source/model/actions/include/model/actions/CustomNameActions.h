#pragma once

// The user's own channel names. They live in the model only and are never sent to the device.

#include "model/actions/ActionDeclaration.h"

#include "model/CustomChannelName.h"
#include "vov/Identifiers.h"

#include <juce_core/juce_core.h>

#include <vector>

#define TAMBERLY_CUSTOM_NAME_ACTIONS(X)                                                                                \
    /* An empty custom name removes the channel's custom name. */                                                      \
    X(SetMonoCustomName, (vov::SourceId, channel), (juce::String, defaultName), (juce::String, customName))            \
    X(SetStereoCustomName, (vov::SourceId, channel), (juce::String, defaultName), (juce::String, customName))          \
    X(SetCustomNames, (std::vector<customChannelName::Entry>, entries))                                                \
    X(ClearCustomNames)

namespace tamberly::actions
{
TAMBERLY_CUSTOM_NAME_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
