#include "app/SettingsFile.h"

#include "model/TreeSchema.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/documents/UntrustedXml.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/platform/UserSettingsDirectory.h"

#include "AtomicFileWrite.h"
#include "UserFileRead.h"

#include "vov/StoredNumber.h"

#include "utils/Log.h"

#include <algorithm>
#include <filesystem>
#include <optional>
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
const juce::Identifier savedCustomChannelNamesType { "SavedCustomChannelNames" };
const juce::Identifier firmwareUpdateDeviceCachesType { "FirmwareUpdateDeviceCaches" };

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

// The chosen input is remembered, never whether it is plugged in: that is known once the inputs
// are listed.
void restoreMidi(const juce::ValueTree& midi, Model& model)
{
    if (const auto selected = midi.getChildWithName(midiTreeConstants::selectedMidiDeviceTreeType); selected.isValid())
    {
        const auto identifier = selected[midiTreeConstants::identifier].toString();
        const auto name = selected[midiTreeConstants::name].toString();
        if (identifier.isNotEmpty())
            model.setSelectedMidiDevice({ identifier, name, false });
    }
    // Checked as read: narrowed first, 4294967299 became channel 3. The model takes only channels.
    if (const auto channel = vov::storedNumber::toInt(midi[midiTreeConstants::midiChannel]))
        model.setMidiChannel(*channel);
    if (midi.hasProperty(midiTreeConstants::midiPickupEnabled))
        model.setMidiPickupEnabled(
            vov::storedNumber::toBoolOr(midi[midiTreeConstants::midiPickupEnabled], model.getMidiPickupEnabled()));
}

// A phone pairs at the end of the list, so the newest pairings are the last ones.
void restoreRemoteClients(const juce::ValueTree& stored, Model& model)
{
    std::vector<RemoteClient> clients;
    for (const auto& node : stored)
        if (auto client = RemoteClient::fromValueTreeFromDisk(node))
            clients.push_back(std::move(*client));
    if (clients.size() > SettingsFile::maximumRemoteClients)
    {
        const auto leftOut = clients.size() - SettingsFile::maximumRemoteClients;
        clients.erase(clients.begin(), clients.begin() + static_cast<std::ptrdiff_t>(leftOut));
        utils::log::warning("settings",
            "The settings file holds more paired phones than are kept; the " + std::to_string(leftOut)
                + " paired first were left out");
    }
    model.addRemoteClients(clients);
}

juce::ValueTree createMidiTree(const Model& model)
{
    juce::ValueTree midi(midiTreeConstants::midiTreeType);
    midi.setProperty(midiTreeConstants::midiChannel, model.getMidiChannel(), nullptr);
    midi.setProperty(midiTreeConstants::midiPickupEnabled, model.getMidiPickupEnabled(), nullptr);
    if (const auto selected = model.getSelectedMidiDevice())
    {
        juce::ValueTree node(midiTreeConstants::selectedMidiDeviceTreeType);
        node.setProperty(midiTreeConstants::identifier, selected->identifier, nullptr);
        node.setProperty(midiTreeConstants::name, selected->name, nullptr);
        midi.appendChild(node, nullptr);
    }
    return midi;
}

// Public keys and names only: connection counts last as long as the connections, and the pending
// phone's token is a secret.
juce::ValueTree createRemoteClientsTree(const Model& model)
{
    juce::ValueTree clients(remoteClientsTreeConstants::remoteClientsTreeType);
    for (const auto& client : model.getRemoteClients())
        clients.appendChild(client.toValueTreeForDisk(), nullptr);
    return clients;
}

juce::ValueTree createFirmwareCachesTree(const Model& model)
{
    juce::ValueTree caches(firmwareUpdateDeviceCachesType);
    for (const auto& child : model.getDeviceFirmwareUpdateTree())
        if (child.hasType(deviceFirmwareUpdateTreeConstants::deviceCacheTreeType))
            caches.appendChild(child.createCopy(), nullptr);
    return caches;
}

juce::ValueTree findDeviceNamesNode(const juce::ValueTree& saved, const juce::String& serialNumber)
{
    for (const auto& device : saved)
        if (device.hasType(deviceTreeConstants::deviceTreeType)
            && device[deviceTreeConstants::serialNumber].toString() == serialNumber)
            return device;
    return {};
}

// A copy beside the settings file that holds what the file holds now, if one does: a start that
// made the copy but could not write the file after it (a full disk, a crash) finds the same file
// again, and a second copy would need room that the first may have taken. Regular files only: a
// link among the copies may lead to the settings file itself, which the write then changes.
std::optional<juce::File> findCopyHolding(const juce::Array<juce::File>& copies, const juce::MemoryBlock& bytes)
{
    namespace fs = std::filesystem;
    for (const auto& copy : copies)
    {
        std::error_code error;
        if (fs::symlink_status(copy.getFullPathName().toStdString(), error).type() != fs::file_type::regular
            || copy.getSize() != static_cast<juce::int64>(bytes.getSize()))
            continue;
        if (const auto held = readUserFile(copy, SettingsFile::maximumFileSize); held && *held == bytes)
            return copy;
    }
    return std::nullopt;
}

// A file kept beside the settings file takes a name that sorts by time, and only the newest few of
// each kind stay: a file that is damaged again on every start must not fill the folder. Moved, or
// copied byte for byte when the settings file is to stay where it is; an error that says why
// when that failed.
utils::Result<juce::File> keepBeside(const juce::File& file, const juce::String& prefix, bool move)
{
    const auto folder = file.getParentDirectory();
    std::optional<juce::MemoryBlock> bytes;
    if (! move)
    {
        auto read = readUserFile(file, SettingsFile::maximumFileSize);
        if (! read)
            return utils::unexpected(utils::error(read.error().reason));
        if (const auto kept = findCopyHolding(folder.findChildFiles(juce::File::findFiles, false, prefix + "*"), *read))
            return *kept;
        bytes = std::move(*read);
    }

    const auto stamp = prefix + juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    // Within one second the names go on with a number that sorts after every name taken before.
    int taken = 0;
    for (const auto& earlier : folder.findChildFiles(juce::File::findFiles, false, stamp + "*"))
    {
        const auto name = earlier.getFileName();
        taken = std::max(taken, name == stamp ? 1 : name.fromLastOccurrenceOf("-", false, false).getIntValue());
    }
    const auto kept = folder.getChildFile(taken == 0 ? stamp : stamp + "-" + juce::String(taken + 1).paddedLeft('0', 3));
    // Moving replaces a file of the same name, which must never be one kept before.
    if (kept.exists())
        return utils::unexpected(utils::error(kept.getFullPathName().toStdString() + " is taken"));
    if (move && ! file.moveFileTo(kept))
        return utils::unexpected(utils::error("it could not be moved to " + kept.getFullPathName().toStdString()));
    // A copy is the user's alone, as the file is.
    if (bytes)
        if (auto copied = replaceFileAtomically(kept, bytes->getData(), bytes->getSize()); ! copied)
            return utils::unexpected(copied.error());

    // The one just kept stays whatever its name: a clock that was once ahead, a time zone moved
    // west or the autumn clock change leave earlier names that sort after it, and deleting it
    // would lose what was just kept while the log names it. Of the others, the newest by the time
    // in the name: a moved file keeps its own modification time.
    auto earlier = folder.findChildFiles(juce::File::findFiles, false, prefix + "*");
    earlier.removeFirstMatchingValue(kept);
    std::sort(earlier.begin(), earlier.end(),
        [](const juce::File& a, const juce::File& b) { return a.getFileName() > b.getFileName(); });
    for (int index = SettingsFile::damagedFilesKept - 1; index < earlier.size(); ++index)
        earlier.getReference(index).deleteFile();
    return kept;
}

// The damaged file goes out of the way, so that the user's settings are not lost to the defaults.
void keepDamagedFile(const juce::File& file, const utils::Error& error)
{
    const auto kept = keepBeside(file, SettingsFile::damagedFilePrefix, true);
    if (! kept)
    {
        utils::log::error("settings",
            "The settings file cannot be read (" + error.what() + ") and could not be moved aside ("
                + kept.error().what() + "); it is replaced by the defaults: " + file.getFullPathName().toStdString());
        return;
    }
    utils::log::warning("settings",
        "The settings file cannot be read (" + error.what() + "); the defaults apply and the old file is kept as "
            + kept->getFullPathName().toStdString());
}

bool holdsPhonesOverTheCap(const juce::ValueTree& read)
{
    return static_cast<std::size_t>(
               read.getChildWithName(remoteClientsTreeConstants::remoteClientsTreeType).getNumChildren())
        > SettingsFile::maximumRemoteClients;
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
    fileHoldsPhonesOverTheCap = holdsPhonesOverTheCap(read);

    customNames = read.getChildWithName(savedCustomChannelNamesType).createCopy();
    if (! customNames.isValid())
        customNames = juce::ValueTree(savedCustomChannelNamesType);

    bool keyMoved = false;
    if (auto result = credentials::handRemoteConnectionKeyToStore(read, credentials); result)
        keyMoved = *result;
    else
    {
        utils::log::error("settings",
            "The connection key could not be moved to the credential store: " + result.error().what()
                + "; the settings file is left as it is");
        legacySecrets = read;
    }

    keyIsInKeyring = credentials.keepsAcrossRuns() && (keyMoved || credentials::isRemoteConnectionKeyInKeyring(read));
    const auto keptInFile = credentials.keepsAcrossRuns() ? std::nullopt : credentials::findRemoteConnectionKey(read);
    if (keptInFile)
        model.setRemoteConnectionKey(*keptInFile);

    feedback = read.getChildWithName(feedbackTreeType).createCopy();
    const auto hasFeedbackState
        = feedback.hasProperty(runsTillFirstTimeFeedbackIsDue) || feedback.hasProperty(lastFeedbackPromptProperty);
    if (! hasFeedbackState)
        feedback = makeFeedbackNode();
    // A key leaves the disk as soon as a store keeps it; one that stays is written again at once,
    // so that a file an older version left open to others is the user's alone from now on.
    if (! hasFeedbackState || keyMoved || keptInFile)
        save();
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
    const auto bytes = readUserFile(file, maximumFileSize);
    if (! bytes)
    {
        switch (bytes.error().kind)
        {
            case UserFileReadFailure::Kind::missing:
                break;
            // Moving a link aside would take the user's own layout of links with it: the file stays,
            // and the first save says that nothing can be saved there.
            case UserFileReadFailure::Kind::unreachable:
                utils::log::error("settings",
                    "The settings file cannot be read (" + bytes.error().reason
                        + "); the defaults apply and it is left as it is: " + file.getFullPathName().toStdString());
                break;
            case UserFileReadFailure::Kind::unusable:
                keepDamagedFile(file, utils::error(bytes.error().reason));
                break;
        }
        return {};
    }
    auto read = parse(bytes->getData(), bytes->getSize());
    if (read)
        return std::move(*read);
    keepDamagedFile(file, read.error());
    return {};
}

utils::Result<juce::ValueTree> SettingsFile::parse(const juce::File& file)
{
    const auto bytes = readUserFile(file, maximumFileSize);
    if (! bytes && bytes.error().kind == UserFileReadFailure::Kind::missing)
        return juce::ValueTree {};
    if (! bytes)
        return utils::unexpected(utils::error(bytes.error().reason));
    return parse(bytes->getData(), bytes->getSize());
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
    restoreMidi(settings.getChildWithName(midiTreeConstants::midiTreeType), model);
    restoreRemoteClients(settings.getChildWithName(remoteClientsTreeConstants::remoteClientsTreeType), model);
    // Before any device is shown, so that a device back from a firmware update gets its settings.
    for (const auto& cache : settings.getChildWithName(firmwareUpdateDeviceCachesType))
        if (cache.hasType(deviceFirmwareUpdateTreeConstants::deviceCacheTreeType)
            && cache.hasProperty(deviceTreeConstants::serialNumber))
            model.storeFirmwareUpdateDeviceCache(cache.createCopy());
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
    tree.appendChild(createMidiTree(model), nullptr);
    tree.appendChild(createRemoteClientsTree(model), nullptr);
    tree.appendChild(createFirmwareCachesTree(model), nullptr);
    return tree;
}

bool SettingsFile::moveLegacySecrets()
{
    if (! legacySecrets.isValid())
        return true;
    if (const auto moved = credentials::handRemoteConnectionKeyToStore(legacySecrets, credentials); ! moved)
        return failSave("the credential store refuses the connection key that the settings file holds, which "
                        "stays in the file until the store takes it ("
            + moved.error().what() + ")");
    legacySecrets = {};
    return true;
}

bool SettingsFile::keepFileWithEveryPhone()
{
    if (! fileHoldsPhonesOverTheCap)
        return true;
    const auto file = getFile();
    // A file gone meanwhile holds no phone that a write could take from it.
    if (file.existsAsFile())
    {
        const auto kept = keepBeside(file, overfullFilePrefix, false);
        if (! kept)
            return failSave("the settings file holds more paired phones than are kept, and they leave it only once "
                            "it is copied aside, which failed ("
                + kept.error().what() + ")");
        utils::log::warning("settings",
            "The settings file as it was, with every paired phone, is kept as "
                + kept->getFullPathName().toStdString());
    }
    fileHoldsPhonesOverTheCap = false;
    return true;
}

bool SettingsFile::save()
{
    if (! moveLegacySecrets() || ! keepFileWithEveryPhone())
        return false;
    const auto file = getFile();
    if (const auto created = file.getParentDirectory().createDirectory(); created.failed())
        return failSave("the settings folder " + file.getParentDirectory().getFullPathName().toStdString()
            + " could not be made: " + created.getErrorMessage().toStdString());
    auto tree = createTree(model, feedback);
    tree.appendChild(customNames.createCopy(), nullptr);
    // Without a store that keeps it across runs the key lives here, or every paired phone would
    // have to pair again after a restart. With one, only the fact that it holds the key: a later
    // start that finds no keyring then knows that the keyring is away, not empty.
    const auto key = model.getRemoteConnectionKey();
    keyIsInKeyring = keyIsInKeyring || (key && credentials.keepsAcrossRuns());
    juce::ValueTree mobile(mobileTreeConstants::mobileTreeType);
    if (key && ! credentials.keepsAcrossRuns())
        mobile.setProperty(mobileTreeConstants::remoteConnectionKey, *key, nullptr);
    else if (keyIsInKeyring)
        mobile.setProperty(mobileTreeConstants::remoteConnectionKeyInKeyring, true, nullptr);
    if (mobile.getNumProperties() > 0)
        tree.appendChild(mobile, nullptr);
    const auto xml = tree.createXml();
    const auto written = xml != nullptr ? replaceFileAtomically(file, xml->toString())
                                        : utils::unexpected(utils::error("the settings have no XML form"));
    if (! written)
        return failSave(written.error().what());
    return true;
}

bool SettingsFile::failSave(const std::string& reason)
{
    utils::log::error("settings", "The settings file could not be written: " + reason);
    // Told once per run: every change would otherwise bring the same dialog back.
    if (saveFailureTold)
        return false;
    saveFailureTold = true;
    saveFailure = reason;
    // Later, from the message loop: the first save runs before the window that shows it is built.
    tellingSaveFailure.invokeAfter(std::chrono::milliseconds(0));
    return false;
}

void SettingsFile::showSaveFailure() const
{
    dispatcher.dispatch<actions::NotifySettingsNotSaved>(juce::String(saveFailure));
    Modal modal;
    modal.dialog = Modal::Dialog::settingsNotSaved;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
}

std::optional<juce::Time> SettingsFile::getLastFeedbackPrompt() const
{
    if (! feedback.hasProperty(lastFeedbackPromptProperty))
        return std::nullopt;
    const auto time = juce::Time::fromISO8601(feedback[lastFeedbackPromptProperty].toString());
    if (time.toMilliseconds() == 0)
        return std::nullopt;
    return time;
}

void SettingsFile::setLastFeedbackPrompt(juce::Time time)
{
    KC_ASSERT_MESSAGE_THREAD();
    feedback.setProperty(lastFeedbackPromptProperty, time.toISO8601(true), nullptr);
    save();
}

void SettingsFile::onCustomInputNameChanged(const Model&, const customChannelName::Entry&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto serialNumber = model.getDeviceSerialNumber();
    if (! serialNumber || serialNumber->isEmpty())
        return;
    customNames.removeChild(findDeviceNamesNode(customNames, *serialNumber), nullptr);
    juce::ValueTree device(deviceTreeConstants::deviceTreeType);
    device.setProperty(deviceTreeConstants::serialNumber, *serialNumber, nullptr);
    device.appendChild(model.getCustomChannelNamesSubtree().createCopy(), nullptr);
    customNames.appendChild(device, nullptr);
    scheduleSave();
}

void SettingsFile::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto serialNumber = model.getDeviceSerialNumber();
    if (! serialNumber)
        return;
    if (const auto saved = findDeviceNamesNode(customNames, *serialNumber); saved.isValid())
        model.setCustomNames(Model::getCustomInputNameEntries(saved));
}

void SettingsFile::onRemoteConnectionKeyChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! credentials.keepsAcrossRuns() || ! keyIsInKeyring)
        scheduleSave();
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
