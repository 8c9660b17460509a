#include "ui/dialogs/PresetFileRequests.h"

namespace tamberly
{

void PresetFileRequests::importChosenFiles(
    juce::Component& dialog, std::function<void(std::vector<juce::File>)> importFiles) const
{
    if (! chooseFilesToImport)
        return;
    // The chooser answers later: the dialog may be gone by then.
    chooseFilesToImport(
        [safeDialog = juce::Component::SafePointer<juce::Component>(&dialog), importFiles = std::move(importFiles)](
            std::vector<juce::File> files)
        {
            if (safeDialog != nullptr && ! files.empty())
                importFiles(std::move(files));
        });
}

} // namespace tamberly
