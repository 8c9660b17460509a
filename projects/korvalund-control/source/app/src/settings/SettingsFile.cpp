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
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>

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

namespace fs = std::filesystem;

// What a name beside the settings file says of a file the application kept there: its number, the
// order it was kept in; 0 for an earlier version's name, which told the time of a clock that may
// have been wrong; nothing for a name the application does not give.
std::optional<std::int64_t> keptNumber(std::string_view rest)
{
    const auto digits = [&](std::size_t from, std::size_t count)
    {
        return rest.size() >= from + count
            && std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(from),
                rest.begin() + static_cast<std::ptrdiff_t>(from + count), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Far more than a folder ever holds, and never past the range of the number.
    constexpr std::size_t longestNumber = 15;
    if (! rest.empty() && rest.front() != '0' && rest.size() <= longestNumber && digits(0, rest.size()))
        return std::stoll(std::string(rest));
    // "YYYYMMDD-HHMMSS", then "-NNN" for a second one within a second.
    const auto timed = rest.size() >= 15 && digits(0, 8) && rest[8] == '-' && digits(9, 6);
    if (timed && (rest.size() == 15 || (rest.size() == 19 && rest[15] == '-' && digits(16, 3))))
        return 0;
    return std::nullopt;
}

struct KeptBeside
{
    std::int64_t number;
    fs::path path;
};

// The files of one kind the application kept beside the settings file, the first kept first:
// anything under such a name, folders and links included, so that a new name is past every one.
std::vector<KeptBeside> findKeptBeside(const juce::File& folder, const juce::String& prefix)
{
    const auto start = prefix.toStdString();
    std::vector<KeptBeside> kept;
    std::error_code error;
    for (fs::directory_iterator entry(folder.getFullPathName().toStdString(), error), end; ! error && entry != end;
         entry.increment(error))
    {
        const auto name = entry->path().filename().string();
        if (name.starts_with(start))
            if (const auto number = keptNumber(std::string_view(name).substr(start.size())))
                kept.push_back({ *number, entry->path() });
    }
    std::sort(kept.begin(), kept.end(),
        [](const KeptBeside& a, const KeptBeside& b)
        { return a.number != b.number ? a.number < b.number : a.path.filename() < b.path.filename(); });
    return kept;
}

// Moves the file to the name unless something is there: a name taken since it was looked at is
// taken. An error that says why when it failed.
utils::Result<void> moveWithoutReplacing(const juce::File& file, const juce::File& destination)
{
    const auto from = file.getFullPathName().toStdString();
    const auto to = destination.getFullPathName().toStdString();
    const auto failed = [&](int error)
    {
        if (error == EEXIST)
            return utils::unexpected(utils::error(to + " is taken"));
        return utils::unexpected(utils::error("it could not be moved to " + to + ": " + std::strerror(error)));
    };
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL)
        return failed(errno);
    // A file system that cannot refuse to replace (some network shares): the look comes just
    // before the move.
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found)
        return failed(EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return failed(errno);
    return {};
}

// A file kept beside the settings file takes the next number of its kind, and only the last few of
// each kind stay: a file that is damaged again on every start must not fill the folder. The order
// is the order they were kept in, never a clock's: a start whose clock was a year behind kept a
// copy that the very next start took for the oldest. Moved, or copied byte for byte when the
// settings file is to stay where it is; an error that says why when that failed.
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

    const auto earlier = findKeptBeside(folder, prefix);
    const auto number = earlier.empty() ? 1 : std::max<std::int64_t>(earlier.back().number, 0) + 1;
    const auto kept = folder.getChildFile(prefix + juce::String(number));
    if (move)
    {
        if (auto moved = moveWithoutReplacing(file, kept); ! moved)
            return utils::unexpected(moved.error());
    }
    else
    {
        // Copying replaces a file of the same name, which must never be one kept before.
        if (kept.exists())
            return utils::unexpected(utils::error(kept.getFullPathName().toStdString() + " is taken"));
        // A copy is the user's alone, as the file is.
        if (auto copied = replaceFileAtomically(kept, bytes->getData(), bytes->getSize()); ! copied)
            return utils::unexpected(copied.error());
    }

    // The one just kept stays, and the ones kept last before it; each that goes is named in the
    // log, or a file the log once said was kept would be gone without a word. A folder that was
    // in the file's place stays: what it holds is the user's.
    const auto staying = static_cast<std::size_t>(SettingsFile::damagedFilesKept - 1);
    for (auto old = earlier.begin(); earlier.end() - old > static_cast<std::ptrdiff_t>(staying); ++old)
    {
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(old->path, error)))
            continue;
        if (fs::remove(old->path, error))
            utils::log::info("settings",
                "Removed " + old->path.string() + ", kept beside the settings file before the last "
                    + std::to_string(SettingsFile::damagedFilesKept) + " of its kind");
        else if (error)
            utils::log::warning("settings",
                "Could not remove " + old->path.string() + ", kept beside the settings file: " + error.message());
    }
    return kept;
}

// The damaged file goes out of the way, so that the user's settings are not lost to the defaults:
// the file it was kept as, or why it could not be moved aside.
utils::Result<juce::File> keepDamagedFile(const juce::File& file, const std::string& whyUnreadable)
{
    auto kept = keepBeside(file, SettingsFile::damagedFilePrefix, true);
    if (kept)
        utils::log::warning("settings",
            "The settings file cannot be read (" + whyUnreadable + "); the defaults apply and the old file is kept as "
                + kept->getFullPathName().toStdString());
    return kept;
}

// What a start finds: the tree, and why the file cannot be read when it could not be moved aside
// either. Such a file stays where it is, and nothing may be written over it.
struct FoundAtStart
{
    juce::ValueTree tree;
    std::optional<std::string> unreadFileInPlace;
};

FoundAtStart readAtStart()
{
    const auto file = SettingsFile::getFile();
    std::optional<std::string> whyUnreadable;
    const auto bytes = readUserFile(file, SettingsFile::maximumFileSize);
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
                whyUnreadable = bytes.error().reason;
                break;
        }
    }
    else if (auto read = SettingsFile::parse(bytes->getData(), bytes->getSize()); read)
        return { std::move(*read), std::nullopt };
    else
        whyUnreadable = read.error().what();

    if (! whyUnreadable)
        return {};
    if (const auto kept = keepDamagedFile(file, *whyUnreadable); ! kept)
    {
        utils::log::error("settings",
            "The settings file cannot be read (" + *whyUnreadable + ") and could not be moved aside ("
                + kept.error().what() + "); the defaults apply, and it is left as it is, with nothing saved over it: "
                + file.getFullPathName().toStdString());
        return { {}, whyUnreadable };
    }
    return {};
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
    auto [read, unreadFile] = readAtStart();
    unreadFileInPlace = std::move(unreadFile);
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
    return readAtStart().tree;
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

bool SettingsFile::moveUnreadFileAside()
{
    if (! unreadFileInPlace)
        return true;
    const auto file = getFile();
    // A file gone meanwhile holds nothing that a write could take the place of.
    std::error_code error;
    if (fs::symlink_status(file.getFullPathName().toStdString(), error).type() != fs::file_type::not_found)
        if (const auto kept = keepDamagedFile(file, *unreadFileInPlace); ! kept)
            return failSave("the settings file " + file.getFullPathName().toStdString() + " cannot be read ("
                + *unreadFileInPlace + "), and nothing is saved over it until it is moved aside, which failed ("
                + kept.error().what() + ")");
    unreadFileInPlace.reset();
    return true;
}

bool SettingsFile::save()
{
    if (! moveLegacySecrets() || ! keepFileWithEveryPhone() || ! moveUnreadFileAside())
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
    modal.arrival = Modal::Arrival::byItself;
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
