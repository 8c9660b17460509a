#include "app/PresetFilePicker.h"

#include "app/PresetFile.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

namespace
{

constexpr const char* presetFilePattern = "*.kd2";

} // namespace

PresetFilePicker::~PresetFilePicker() = default;

juce::File PresetFilePicker::defaultDirectory()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

// The framework's own chooser is a window of the program's: closed, it left the display's focus to
// the root window without a window manager, and no key reached the program until a click. It has
// let the keyboard go by the time it answers, but is still the active window, as the framework
// hears only later that it lost the display's focus.
void PresetFilePicker::giveKeyboardBack()
{
    auto* active = juce::TopLevelWindow::getActiveTopLevelWindow();
    if (active != nullptr && active != openedFrom.getWindow())
        openedFrom.giveBack();
    else
        openedFrom.forget();
}

void PresetFilePicker::openForImport(std::function<void(std::vector<juce::File>)> onChosen)
{
    KC_ASSERT_MESSAGE_THREAD();
    openedFrom.remember(nullptr);
    chooser = std::make_unique<juce::FileChooser>(juce::String(), defaultDirectory(), presetFilePattern);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectMultipleItems,
        [this, onChosen = std::move(onChosen)](const juce::FileChooser& closed)
        {
            giveKeyboardBack();
            const auto results = closed.getResults();
            if (! results.isEmpty() && onChosen)
                onChosen(std::vector<juce::File>(results.begin(), results.end()));
        });
}

void PresetFilePicker::openForExport(const juce::String& name, std::function<void(juce::File)> onChosen)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto fileName = name + presetFile::fileExtension;
    if (const auto folder = presetFile::getCustomExportFolder())
    {
        if (onChosen)
            onChosen(folder->getChildFile(fileName));
        return;
    }
    openedFrom.remember(nullptr);
    chooser = std::make_unique<juce::FileChooser>(
        juce::String(), defaultDirectory().getChildFile(fileName), presetFilePattern);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::warnAboutOverwriting,
        [this, onChosen = std::move(onChosen)](const juce::FileChooser& closed)
        {
            giveKeyboardBack();
            if (const auto chosen = closed.getResult(); chosen != juce::File() && onChosen)
                onChosen(presetFile::withPresetExtension(chosen));
        });
}

} // namespace tamberly
