#include "app/SettingsFile.h"

#include "model/TreeSchema.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/documents/UntrustedXml.h"
#include "korvalund/platform/UserSettingsDirectory.h"

#include "utils/Log.h"

#include <string>
#include <vector>

namespace tamberly
{

namespace
{

constexpr const char* customLocationOption = "--custom-user-preferences-location=";
constexpr const char* ignoreWindowSizeOption = "--ignore-custom-window-size";

const juce::Identifier settingsTreeType { "Settings" };
const juce::Identifier windowPosition { "windowPosition" };
const juce::Identifier feedbackTreeType { "Feedback" };
const juce::Identifier runsTillFirstTimeFeedbackIsDue { "runsTillFirstTimeFeedbackIsDue" };
const juce::Identifier lastFeedbackPromptProperty { "lastFeedbackPrompt" };
constexpr int runsBeforeFirstFeedback = 4;

bool commandLineHolds(const juce::String& option)
{
    return korvalund::getCommandLineParameters().contains(option);
}

juce::ValueTree makeFeedbackNode()
{
    juce::ValueTree node(feedbackTreeType);
    node.setProperty(runsTillFirstTimeFeedbackIsDue, runsBeforeFirstFeedback, nullptr);
    return node;
}

void restoreView(const juce::ValueTree& view, Model& model)
{
    if (view.hasProperty(windowPosition))
        model.setApplicationWindowPosition(juce::VariantConverter<juce::Point<int>>::fromVar(view[windowPosition]));
    if (view.hasProperty(viewTreeConstants::mixerMetering))
        model.setMixerMeteringMode(
            juce::VariantConverter<MeteringMode>::fromVar(view[viewTreeConstants::mixerMetering]));
    if (view.hasProperty(viewTreeConstants::peakAutoResetDuration))
        model.setPeakAutoResetDuration(
            juce::VariantConverter<PeakAutoResetDuration>::fromVar(view[viewTreeConstants::peakAutoResetDuration]));

    if (! commandLineHolds(ignoreWindowSizeOption))
        if (const auto node = view.getChildWithName(DeviceWindowSize::valueTreeType); node.isValid())
            if (const auto size = DeviceWindowSize::fromValueTree(node); size.width > 0 && size.height > 0)
                model.setApplicationWindowSize(size);

    std::vector<DeviceViewSettings> views;
    std::size_t leftOut = 0;
    for (const auto& entry : view.getChildWithName(savedViewSettingsConstants::savedViewSettingsType))
        if (entry.hasType(savedViewSettingsConstants::deviceViewSettingsType))
            if (auto settings = DeviceViewSettings::fromValueTree(entry))
            {
                if (views.size() < SettingsFile::maximumSavedDeviceViews)
                    views.push_back(std::move(*settings));
                else
                    ++leftOut;
            }
    if (leftOut > 0)
        utils::log::warning("settings",
            "The settings file holds more saved device views than are kept; the last " + std::to_string(leftOut)
                + " were left out");
    model.setDeviceViewSettings(views);

    const auto skipped = model.getSkippedWarningModals();
    for (const auto& entry : view.getChildWithName(skippedWarningModalsConstants::skippedWarningModalsType))
        if (const auto warning = storedNames::fromString(storedNames::warningModal, entry.getType().toString()))
            if (skipped.count(*warning) == 0)
                model.addSkippedWarningModal(*warning);
}

} // namespace

juce::File getUserPreferencesDirectory()
{
    for (const auto& argument : korvalund::getCommandLineParameters())
    {
        if (! argument.startsWith(customLocationOption))
            continue;
        const auto path
            = juce::File::createLegalPathName(argument.fromFirstOccurrenceOf(customLocationOption, false, false));
        // Only the first such option counts; one that names no absolute folder leaves the default.
        if (juce::File::isAbsolutePath(path))
            return juce::File(path);
        break;
    }
    return korvalund::getUserSettingsDirectory();
}

SettingsFile::SettingsFile(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, CredentialStore& store)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , credentials(store)
{
    auto read = parse();
    restore(read, model);

    if (auto result = credentials::moveRemoteConnectionKeyToStore(read, credentials); ! result)
    {
        utils::log::error("settings",
            "The connection key could not be moved to the credential store: " + result.error().what()
                + "; the settings file is left as it is");
        legacySecrets = read;
    }

    feedback = read.getChildWithName(feedbackTreeType).createCopy();
    const auto hasFeedbackState
        = feedback.hasProperty(runsTillFirstTimeFeedbackIsDue) || feedback.hasProperty(lastFeedbackPromptProperty);
    if (! hasFeedbackState)
    {
        feedback = makeFeedbackNode();
        save();
    }
    model.addListener(*this);
}

SettingsFile::~SettingsFile()
{
    model.removeListener(*this);
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        save();
    }
}

juce::File SettingsFile::getFile()
{
    return getUserPreferencesDirectory().getChildFile(fileName);
}

bool SettingsFile::exists()
{
    return getFile().existsAsFile();
}

juce::ValueTree SettingsFile::parse()
{
    return parse(getFile());
}

juce::ValueTree SettingsFile::parse(const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    if (file.getSize() > static_cast<juce::int64>(maximumFileSize))
    {
        utils::log::warning(
            "settings", "The settings file is too large to be read: " + file.getFullPathName().toStdString());
        return {};
    }
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData(bytes))
    {
        utils::log::warning("settings", "The settings file could not be read: " + file.getFullPathName().toStdString());
        return {};
    }
    return parse(bytes.getData(), bytes.getSize());
}

juce::ValueTree SettingsFile::parse(const void* data, std::size_t size)
{
    if (size == 0 || size > maximumFileSize)
        return {};
    const auto xml = korvalund::parseUntrustedXml(data, size);
    if (xml == nullptr)
    {
        utils::log::warning("settings", "The settings file is damaged and is ignored");
        return {};
    }
    return juce::ValueTree::fromXml(*xml);
}

void SettingsFile::restore(const juce::ValueTree& settings, Model& model)
{
    restoreView(settings.getChildWithName(viewTreeConstants::viewTreeType), model);
    if (const auto stream = settings.getChildWithName(updateTreeConstants::updateTreeType); stream.isValid())
        model.setPreReleaseUpdateStream(PreReleaseUpdateStream::fromValueTree(stream));
}

juce::ValueTree SettingsFile::createTree(const Model& model, const juce::ValueTree& feedback)
{
    juce::ValueTree view(viewTreeConstants::viewTreeType);
    if (const auto position = model.getApplicationWindowPosition())
        view.setProperty(windowPosition, juce::VariantConverter<juce::Point<int>>::toVar(*position), nullptr);
    view.setProperty(viewTreeConstants::mixerMetering,
        juce::VariantConverter<MeteringMode>::toVar(model.getMixerMeteringMode()), nullptr);
    view.setProperty(viewTreeConstants::peakAutoResetDuration,
        juce::VariantConverter<PeakAutoResetDuration>::toVar(model.getPeakAutoResetDuration()), nullptr);
    if (const auto size = model.getApplicationWindowSize())
        view.appendChild(size->toValueTree(), nullptr);
    if (const auto saved = model.getViewSubtree().getChildWithName(savedViewSettingsConstants::savedViewSettingsType);
        saved.isValid())
        view.appendChild(saved.createCopy(), nullptr);
    view.appendChild(model.getSkippedWarningModalsSubtree().createCopy(), nullptr);

    juce::ValueTree tree(settingsTreeType);
    tree.appendChild(view, nullptr);
    tree.appendChild(feedback.isValid() ? feedback.createCopy() : makeFeedbackNode(), nullptr);
    if (const auto stream = model.getPreReleaseUpdateStream())
        tree.appendChild(stream->toValueTree(), nullptr);
    return tree;
}

bool SettingsFile::moveLegacySecrets()
{
    if (! legacySecrets.isValid())
        return true;
    if (! credentials::moveRemoteConnectionKeyToStore(legacySecrets, credentials))
        return false;
    legacySecrets = {};
    return true;
}

bool SettingsFile::save()
{
    if (! moveLegacySecrets())
    {
        utils::log::warning(
            "settings", "The settings are not saved while the credential store refuses the old connection key");
        return false;
    }
    const auto file = getFile();
    if (! file.getParentDirectory().createDirectory())
    {
        utils::log::error("settings",
            "The settings folder could not be created: " + file.getParentDirectory().getFullPathName().toStdString());
        return false;
    }
    const auto xml = createTree(model, feedback).createXml();
    juce::TemporaryFile temporary(file);
    if (xml == nullptr || ! xml->writeTo(temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
    {
        utils::log::error(
            "settings", "The settings file could not be written: " + file.getFullPathName().toStdString());
        return false;
    }
    return true;
}

void SettingsFile::scheduleSave()
{
    triggerAsyncUpdate();
}

void SettingsFile::handleAsyncUpdate()
{
    save();
}

} // namespace tamberly
