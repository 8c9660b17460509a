#pragma once

// The fixed children that a new model's root starts with: the view and the paired phones.
// The operations that later change them belong to their sections of the model.

#include <juce_data_structures/juce_data_structures.h>

namespace tamberly
{

// "View": the loading page, an active mix not yet known, no skipped warnings, no saved view
// settings, post-fade metering and no peak hold.
juce::ValueTree buildViewTree();
juce::ValueTree buildActivePageTree();
juce::ValueTree buildSkippedWarningModalsTree();
juce::ValueTree buildSavedViewSettingsTree();

// "Mobile": no pending and no paired phone, no connection key.
juce::ValueTree buildMobileTree();

} // namespace tamberly
