#pragma once

// What the presets tests read of a simulated Duon: where a preset's file lies under the
// preferences folder, the first preamp the model shows with a gain, and an input's gain.

#include "model/FlattenedGroups.h"
#include "model/Model.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <optional>

namespace tamberly::test
{

inline juce::File duonPresetFile(const testsupport::TemporaryDirectory& preferencesFolder, const juce::String& name)
{
    return juce::File(juce::String(preferencesFolder.path().string()))
        .getChildFile("Presets/Tamberly Duon 4th Gen/" + name + ".kd2");
}

inline InputChannel firstPreampOf(const Model& model)
{
    for (const auto& input : flattenInputGroups(model.getDeviceState()->inputGroups))
        if (input.controls.preampGain && input.controls.preampGainRange)
            return input;
    ADD_FAILURE() << "the Duon shows no preamp with a gain";
    return {};
}

inline std::optional<utils::Level> preampGainOf(const Model& model, vov::SourceId id)
{
    const auto state = model.getDeviceState();
    if (! state)
        return std::nullopt;
    const auto input = InputChannel::findById(flattenInputGroups(state->inputGroups), id);
    return input ? input->controls.preampGain : std::nullopt;
}

} // namespace tamberly::test
