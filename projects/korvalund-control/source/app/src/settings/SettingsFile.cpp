#include "app/SettingsFile.h"

#include "model/TreeSchema.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/documents/UntrustedXml.h"
#include "korvalund/platform/UserSettingsDirectory.h"

#include "utils/Log.h"

#include <algorithm>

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

    for (const auto& entry : view.getChildWithName(savedViewSettingsConstants::savedViewSettingsType))
        if (entry.hasType(savedViewSettingsConstants::deviceViewSettingsType))
            if (const auto settings = DeviceViewSettings::fromValueTree(entry))
                model.setDeviceViewSettings(*settings);

    const auto skipped = model.getSkippedWarningModals();
    for (const auto& entry : view.getChildWithName(skippedWarningModalsConstants::skippedWarningModalsType))
        if (const auto warning = storedNames::fromString(storedNames::warningModal, entry.getType().toString()))
            if (skipped.count(*warning) == 0)
                model.addSkippedWarningModal(*warning);
}

// The damaged file goes out of the way under a name that sorts by time, and only the newest few
// stay: a file that is damaged again on every start must not fill the folder.
void keepDamagedFile(const juce::File& file, const utils::Error& error)
{
    const auto folder = file.getParentDirectory();
    const auto stamp = SettingsFile::damagedFilePrefix + juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    // Within one second the names go on with a number that sorts after every name taken before.
    int taken = 0;
    for (const auto& damaged : folder.findChildFiles(juce::File::findFiles, false, stamp + "*"))
    {
        const auto name = damaged.getFileName();
        taken = std::max(taken, name == stamp ? 1 : name.fromLastOccurrenceOf("-", false, false).getIntValue());
    }
    const auto kept = folder.getChildFile(taken == 0 ? stamp : stamp + "-" + juce::String(taken + 1).paddedLeft('0', 3));
    // Moving replaces a file of the same name, which must never be one kept before.
    if (kept.exists() || ! file.moveFileTo(kept))
    {
        utils::log::error("settings",
            "The settings file cannot be read (" + error.what() + ") and could not be moved aside; it is "
                + "replaced by the defaults: " + file.getFullPathName().toStdString());
        return;
    }
    utils::log::warning("settings",
        "The settings file cannot be read (" + error.what() + "); the defaults apply and the old file is kept as "
            + kept.getFullPathName().toStdString());

    // Newest first by the time in the name: a moved file keeps its own modification time.
    auto damaged = folder.findChildFiles(juce::File::findFiles, false, juce::String(SettingsFile::damagedFilePrefix) + "*");
    std::sort(damaged.begin(), damaged.end(),
        [](const juce::File& a, const juce::File& b) { return a.getFileName() > b.getFileName(); });
    for (int index = SettingsFile::damagedFilesKept; index < damaged.size(); ++index)
        damaged.getReference(index).deleteFile();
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
    auto read = load();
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

juce::ValueTree SettingsFile::load()
{
    const auto file = getFile();
    auto read = parse(file);
    if (read)
        return std::move(*read);
    keepDamagedFile(file, read.error());
    return {};
}

utils::Result<juce::ValueTree> SettingsFile::parse(const juce::File& file)
{
    if (! file.existsAsFile())
        return juce::ValueTree {};
    if (file.getSize() > static_cast<juce::int64>(maximumFileSize))
        return utils::unexpected(utils::error("the file is too large to be read"));
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData(bytes))
        return utils::unexpected(utils::error("the file could not be read"));
    return parse(bytes.getData(), bytes.getSize());
}

utils::Result<juce::ValueTree> SettingsFile::parse(const void* data, std::size_t size)
{
    if (size > maximumFileSize)
        return utils::unexpected(utils::error("the file is too large to be read"));
    if (size == 0)
        return juce::ValueTree {};
    const auto xml = korvalund::parseUntrustedXml(data, size);
    if (xml == nullptr)
        return utils::unexpected(utils::error("the file is not well-formed XML in UTF-8"));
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
