#pragma once

// The file chooser for importing and exporting presets. Message thread only.

#include "korvalund/widgets/KeyboardReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

class PresetFilePicker
{
public:
    PresetFilePicker() = default;
    // Closes a chooser that is still open; its callback is not called.
    ~PresetFilePicker();

    PresetFilePicker(const PresetFilePicker&) = delete;
    PresetFilePicker& operator=(const PresetFilePicker&) = delete;

    // Where the chooser opens: the user's documents folder.
    static juce::File defaultDirectory();

    // The chosen preset files; not called when the user cancels.
    void openForImport(std::function<void(std::vector<juce::File>)> onChosen);
    // The chosen file, opened on the preset's name plus ".kd2"; not called when the user cancels.
    // With "--custom-preset-export-location=", called at once with the file of that name in that
    // folder, and no chooser opens.
    void openForExport(const juce::String& name, std::function<void(juce::File)> onChosen);

private:
    // The chooser's window goes with the keyboard it holds.
    void giveKeyboardBack();

    std::unique_ptr<juce::FileChooser> chooser;
    korvalund::KeyboardReturn openedFrom;
};

} // namespace tamberly
