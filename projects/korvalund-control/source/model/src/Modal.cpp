#include "model/Modal.h"

namespace tamberly
{

bool Modal::tellsOfLostWork(Dialog dialog)
{
    return dialog == Dialog::settingsNotSaved || dialog == Dialog::presetWriteFailure
        || dialog == Dialog::presetImportFailure;
}

juce::String Modal::toString(const Dialog& dialog)
{
    return storedNames::toString(storedNames::modalDialog, dialog);
}

std::optional<Modal::Dialog> Modal::fromString(const juce::String& text)
{
    return storedNames::fromString(storedNames::modalDialog, text);
}

} // namespace tamberly
