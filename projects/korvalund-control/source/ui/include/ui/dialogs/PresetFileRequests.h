#pragma once

// How the preset dialogs ask the user for files: the application gives them its file chooser,
// so that the interface never opens files itself and tests can answer in place of the user.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tamberly
{

struct PresetFileRequests
{
    // Calls back with the chosen preset files; never when the user cancels.
    std::function<void(std::function<void(std::vector<juce::File>)>)> chooseFilesToImport;
    // Calls back with the file to write the named preset to; never when the user cancels.
    std::function<void(const juce::String& presetName, std::function<void(juce::File)>)> chooseExportFile;

    // Asks for preset files to import and hands them to `importFiles`, unless none was chosen or the
    // dialog asking has gone by the time the chooser answers.
    void importChosenFiles(juce::Component& dialog, std::function<void(std::vector<juce::File>)> importFiles) const;
};

} // namespace tamberly
