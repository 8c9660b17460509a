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

void PresetFilePicker::openForImport(std::function<void(std::vector<juce::File>)> onChosen)
{
    KC_ASSERT_MESSAGE_THREAD();
    chooser = std::make_unique<juce::FileChooser>(juce::String(), defaultDirectory(), presetFilePattern);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectMultipleItems,
        [onChosen = std::move(onChosen)](const juce::FileChooser& closed)
        {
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
    chooser = std::make_unique<juce::FileChooser>(
        juce::String(), defaultDirectory().getChildFile(fileName), presetFilePattern);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::warnAboutOverwriting,
        [onChosen = std::move(onChosen)](const juce::FileChooser& closed)
        {
            if (const auto chosen = closed.getResult(); chosen != juce::File() && onChosen)
                onChosen(presetFile::withPresetExtension(chosen));
        });
}

} // namespace tamberly
