#pragma once

// Fixed values of interface classes, built once at start-up. The owning classes refer to them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly::startupConstants
{

// The compact primary button's padding (top, left, bottom, right) follows whether it shows an icon.
inline const juce::BorderSize<float> primaryButtonCompactPaddingWithIcon { 4.0f, 12.0f, 4.0f, 16.0f };
inline const juce::BorderSize<float> primaryButtonCompactPaddingWithoutIcon { 4.0f, 8.0f, 4.0f, 8.0f };

// Inset of a preferences category's content and of its header.
inline const juce::BorderSize<int> preferencesCategoryContentPadding { 8, 16, 16, 16 };
inline const juce::BorderSize<int> preferencesCategoryHeaderPadding { 10, 16, 10, 16 };

// The peak indicator's text while there is no signal.
inline const juce::String peakIndicatorNoSignal = juce::String::fromUTF8("-\xe2\x88\x9e");
// The presets button's name when no preset is active.
inline const juce::String presetsButtonNoPresetName = juce::String::fromUTF8("\xe2\x80\x94");

// Where preset import and export start: "Korvalund Control 2" in the user's documents.
juce::File presetFilePickerDefaultDirectory();

} // namespace tamberly::startupConstants
