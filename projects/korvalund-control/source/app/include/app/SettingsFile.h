#pragma once

// The user's settings file, "settings.xml": read once at start, then rewritten whenever a value
// that the model persists changes. The file is outside input: its values reach the model only
// through the model's own tolerant converters. A file that cannot be written is told to the user
// once per run (NotifySettingsNotSaved, then the "settingsNotSaved" dialog). Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/DelayedTask.h"
#include "model/CredentialStore.h"
#include "model/Model.h"

#include "utils/Error.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <optional>
#include <string>

namespace tamberly
{

// The folder of the user's files: the "--custom-user-preferences-location=" folder when the
// command line names an absolute one (the first such option counts), else the user settings folder.
juce::File getUserPreferencesDirectory();

class SettingsFile : private Model::Listener, private juce::AsyncUpdater
{
public:
    static constexpr const char* fileName = "settings.xml";
    // Larger files are not read: nothing the application writes comes near it.
    static constexpr std::size_t maximumFileSize = 4 * 1024 * 1024;
    // The saved views (page and mix per device ever shown) restored from a file, in file order;
    // far more devices than one person ever connects.
    static constexpr std::size_t maximumSavedDeviceViews = 10'000;
    // The paired phones restored from a file, the newest pairings; far more phones than one
    // person ever pairs. The file as it was is kept beside the new one when it holds more: until
    // that copy is made, the file is not written, and the save fails.
    static constexpr std::size_t maximumRemoteClients = 5'000;

    // Restores the persisted values into the model. The connection key in the file moves to a
    // credential store that keeps it across runs before the file is written again; without such a
    // store it stays in the file, and the model holds it.
    SettingsFile(const Model& model, const korvalund::ActionDispatcher& dispatcher, CredentialStore& store);
    ~SettingsFile() override;

    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // A damaged file is kept beside the new one under this name and a number; a file with more
    // paired phones than are kept is copied beside it under the other name and a number before it
    // is written without them, unless a copy beside it holds the same already. Numbers count up in
    // the order the files are kept, whatever the clock says; of each kind the one just kept and the
    // ones kept last before it stay, and the log names each one removed.
    static constexpr const char* damagedFilePrefix = "settings.xml.damaged-";
    static constexpr const char* overfullFilePrefix = "settings.xml.all-phones-";
    static constexpr int damagedFilesKept = 3;

    static juce::File getFile();
    static bool exists();
    // The file's tree, read at start: an empty tree when there is no file. A file that cannot be
    // read (no regular file, too large, not XML) is moved aside as "settings.xml.damaged-<number>"
    // before anything writes a new one, so that the user's settings are not lost to the defaults;
    // one that cannot be moved aside, and a path that leads to no file (a loop of links), are
    // logged and left as they are, and no save writes over them.
    static juce::ValueTree load();
    // The file's tree; an empty tree when the file is absent, an error when it is no regular file,
    // too large, unreadable, not valid UTF-8 or not XML.
    static utils::Result<juce::ValueTree> parse(const juce::File& file);
    static utils::Result<juce::ValueTree> parse(const void* data, std::size_t size);

    // Copies what the tree holds of the persisted values into the model. Unknown nodes and
    // unreadable values are skipped.
    static void restore(const juce::ValueTree& settings, Model& model);

    // The tree that is written for the model, with the given feedback node (a new one when it is
    // invalid).
    static juce::ValueTree createTree(const Model& model, const juce::ValueTree& feedback);
    // Writes at once, through a temporary file renamed over the old one and readable by the user
    // alone; false when it failed or was held back (a key the store has not taken, phones over
    // the cap not yet copied aside, a file that cannot be read not yet moved aside), each told as
    // a save that failed.
    bool save();

    // When the user was last asked to rate the application; kept beside the runs until the first
    // request, and written at once.
    std::optional<juce::Time> getLastFeedbackPrompt() const;
    void setLastFeedbackPrompt(juce::Time time);

private:
    void handleAsyncUpdate() override;
    void scheduleSave();
    bool moveLegacySecrets();
    bool keepFileWithEveryPhone();
    bool moveUnreadFileAside();
    // Logs why the save failed and tells the user the first time in a run; false.
    bool failSave(const std::string& reason);
    void showSaveFailure() const;

    void onApplicationWindowPositionChanged(const Model&) override { scheduleSave(); }
    void onApplicationWindowSizeChanged(const Model&) override { scheduleSave(); }
    void onDeviceViewSettingsChanged(const Model&, const DeviceViewSettings&) override { scheduleSave(); }
    void onSkippedWarningModalsChanged(const Model&) override { scheduleSave(); }
    void onMixerMeteringModeChanged(const Model&) override { scheduleSave(); }
    void onPeakAutoResetDurationChanged(const Model&) override { scheduleSave(); }
    void onPreReleaseUpdateStreamChanged(const PreReleaseUpdateStream&) override { scheduleSave(); }
    void onSelectedMidiDeviceChanged(const Model&) override { scheduleSave(); }
    void onMidiChannelChanged(const Model&) override { scheduleSave(); }
    void onMidiPickupEnabledChanged(const Model&) override { scheduleSave(); }
    void onRemoteClientsChanged() override { scheduleSave(); }
    void onRemoteConnectionKeyChanged() override;
    void onDeviceFirmwareUpdateCacheUpdated(const Model&) override { scheduleSave(); }
    void onCustomInputNameChanged(const Model&, const customChannelName::Entry&) override;
    void onTamberlyDeviceConnected() override;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    CredentialStore& credentials;
    // The nodes read from the file that are written back as they were read (the feedback
    // state, which the rating prompt owns); everything else is written from the model.
    juce::ValueTree feedback;
    // A key that an older file held and the store has not taken yet: until it has, the file is
    // left as it is, so the key is neither lost nor written again.
    juce::ValueTree legacySecrets;
    // The file holds more paired phones than the model took, and no copy of it is kept yet: a
    // write would take them from it for good.
    bool fileHoldsPhonesOverTheCap = false;
    // Why the file found at start cannot be read, while it could not be moved aside: a write
    // would put the defaults in place of what the user may still get back.
    std::optional<std::string> unreadFileInPlace;
    // The key lives in a store that keeps it across runs (whether or not it answers this run);
    // the file says so, without the key.
    bool keyIsInKeyring = false;
    // The custom channel names of every device seen, by serial number: a "Device" node per device
    // holding a copy of its "CustomChannelNames". Only the shown device's names are in the model.
    juce::ValueTree customNames;
    // Why the first save of this run that failed did, told once.
    bool saveFailureTold = false;
    std::string saveFailure;
    korvalund::DelayedTask tellingSaveFailure { [this] { showSaveFailure(); } };
};

} // namespace tamberly
