// What the settings file keeps across runs beside the view: MIDI, the update stream, paired phones,
// custom names per device, firmware-update caches and the last rating prompt; what it never keeps
// (secrets, availability, connection counts); and how it protects itself on disk.

#include "app/PlatformCredentialStore.h"
#include "app/SettingsFile.h"
#include "app/preferences/RemoteDevicesCategoryPage.h"
#include "app/remote/Aes70Server.h"

#include "PrivateSecretService.h"
#include "SecurePhone.h"
#include "ServerTestSupport.h"

#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "model/TreeSchema.h"
#include "model/testsupport/KeyringStandIn.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

namespace tamberly
{
namespace settingsFilePersistenceTests
{

namespace
{

using customChannelName::MonoEntry;

// Two distinct values of 64 hex digits, the length the tests below search the settings file for.
// They differ so that a match tells which of the two was written.
const juce::String oldConnectionKey = "8f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0";
const juce::String phoneKey = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";

// Gives a device whose inputs 1 and 2 can be named but carry empty names. A name found after this
// state is set on a model therefore comes from what the model remembered for the serial number,
// not from the state.
DeviceState deviceWithNamedInputs(const char* serialNumber)
{
    DeviceState state;
    state.productId = 0x8215;
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = serialNumber;
    state.customNames = { MonoEntry { vov::SourceId { 1 }, {} }, MonoEntry { vov::SourceId { 2 }, {} } };
    return state;
}

// Gives nothing for three cases alike: no entry for the source, an entry that is not mono, and a
// mono entry with an empty name. The entry is a local copy that lives through both ifs, so the
// pointer into it stays valid until the name is copied out.
std::optional<juce::String> customNameOf(const Model& model, int source)
{
    if (const auto entry = model.findCustomNameEntry(vov::SourceId { source }))
        if (const auto* mono = std::get_if<MonoEntry>(&*entry); mono != nullptr && mono->customName.isNotEmpty())
            return mono->customName;
    return std::nullopt;
}

// The phone on the server's secure endpoint, paired first as a completed pairing leaves it when
// the model does not list it yet; none unless it passes the challenge.
std::unique_ptr<remoteServerTestSupport::SecurePhone> connectThroughTheChallenge(
    Aes70Server& server, Model& model, const korvalund::crypto::KeyPair& phone)
{
    const auto key = juce::String(phone.getPublicKey().toHexString());
    // A phone the model already lists connects as it is, so a later run relies on the pairing that
    // was restored. Pairing it again here would hide a list lost between runs.
    auto connected = model.findRemoteClient(key) ? remoteServerTestSupport::connectPhone(server, phone)
                                                 : remoteServerTestSupport::connectPairedPhone(server, model, phone);
    // The connection object alone does not prove the challenge was passed. The message loop runs
    // until the model counts exactly one connection for this key, so a phone already connected
    // elsewhere would make the wait fail. The null check comes first, so a failed connect does not
    // wait.
    const auto passed = connected != nullptr
        && testsupport::runMessageLoopUntil(
            [&]
            {
                const auto client = model.findRemoteClient(key);
                return client && client->numConnections == 1;
            });
    // On failure the local pointer keeps the connection and closes it on return. On success the
    // caller owns it, and a caller that merely compares the result with null drops the phone at
    // the end of that statement.
    return passed ? std::move(connected) : nullptr;
}

class SettingsPersistence : public testing::Test
{
protected:
    // The same path the command line below leads the settings to: the file name is fixed, the
    // folder is the test's own.
    juce::File file() const { return juce::File(juce::String((folder / "settings.xml").string())); }

    // One run of the application as far as the settings go: the model built from the file.
    struct Run
    {
        // The members are built in the order they are declared: the bus, the model from the file's
        // content, then the settings that work on both. The store is handed in and must outlive
        // the run, which lets one store serve several runs.
        explicit Run(CredentialStore& store)
            : model(SettingsFile::load())
            , settings(model, bus, store)
        {
        }
        // Messages still queued by the test's changes are delivered here, while the bus, the model
        // and the settings are all alive. The settings then go first, as the last member declared.
        // Tests read the file after this point to see what a finished run left.
        ~Run() { testsupport::drainMessageLoop(); }

        korvalund::ActionDispatcher bus;
        Model model;
        SettingsFile settings;
    };

    // The folder stands before the command line because its path is part of the argument, and
    // SettingsFile::load() takes no path of its own. Swapped, the argument would be built from a
    // folder that does not exist yet.
    testsupport::TemporaryDirectory folder;
    korvalund::ScopedCommandLine commandLine { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) } };
    InMemoryCredentialStore store;
};

TEST_F(SettingsPersistence, EachValueComesBackInTheNextRun)
{
    // Months count from 0 in juce::Time, and the last argument asks for UTC, so the value does not
    // depend on the machine's time zone. The 250 milliseconds make a store that rounds to whole
    // seconds fail the comparison.
    const auto prompt = juce::Time(2026, 11, 17, 18, 30, 5, 250, false);
    struct Case
    {
        const char* what;
        std::function<void(Model&, SettingsFile&)> change;
        std::function<void(Model&, SettingsFile&)> expectAfterRestart;
    };
    // Each case changes one run's model or settings and states what the next run must show. The
    // lambdas take both objects as arguments, since the two steps work on different runs.
    const Case cases[] = {
        { "the selected MIDI device, unavailable until listed",
            [](Model& m, SettingsFile&) {
                m.setSelectedMidiDevice({ "midi-7", "Pad Controller", true });
            },
            [](Model& m, SettingsFile&) {
                // The device was selected as available, true, and must come back with the same
                // identifier and name but false: being plugged in is a fact of the run, not a
                // setting.
                EXPECT_EQ(m.getSelectedMidiDevice(), (MidiDevice { "midi-7", "Pad Controller", false }));
            } },
        { "the MIDI channel", [](Model& m, SettingsFile&) { m.setMidiChannel(11); },
            [](Model& m, SettingsFile&) { EXPECT_EQ(m.getMidiChannel(), 11); } },
        { "MIDI pickup", [](Model& m, SettingsFile&) { m.setMidiPickupEnabled(! m.getMidiPickupEnabled()); },
            [](Model& m, SettingsFile&) { EXPECT_EQ(m.getMidiPickupEnabled(), ! Model().getMidiPickupEnabled()); } },
        { "the pre-release update stream",
            [](Model& m, SettingsFile&)
            { m.setPreReleaseUpdateStream(PreReleaseUpdateStream(PreReleaseUpdateStream::StreamType::beta)); },
            [](Model& m, SettingsFile&)
            {
                // An assertion that fails here leaves this lambda, not the whole test. It guards
                // the dereference on the next line.
                ASSERT_TRUE(m.getPreReleaseUpdateStream().has_value());
                EXPECT_EQ(m.getPreReleaseUpdateStream()->getStreamType(), PreReleaseUpdateStream::StreamType::beta);
            } },
        { "paired phones with where each last got in from, without their connections or the pending phone",
            [](Model& m, SettingsFile&)
            {
                m.addRemoteClient(phoneKey, "Stage phone");
                m.addRemoteClient("0badc0de", "Tablet");
                // Three connections are set so that the 0 expected after the restart cannot be a
                // value that was simply left alone.
                m.updateRemoteClientNumConnections(phoneKey, 3);
                m.updateRemoteClientLastAddress(phoneKey, "192.168.1.23");
                m.addPendingRemoteClient("feedface", "Stranger", Token { "pairing-token-123" });
            },
            [](Model& m, SettingsFile&)
            {
                // The vectors are compared in order, so the phones must come back in the order
                // they were added. The tablet never had an address and must not pick up the first
                // phone's.
                EXPECT_EQ(m.getRemoteClients(),
                    (std::vector<RemoteClient> {
                        { phoneKey.toStdString(), "Stage phone", 0, "192.168.1.23" }, { "0badc0de", "Tablet", 0 } }));
                EXPECT_FALSE(m.getPendingRemoteClient().has_value());
            } },
        { "custom names of each device by serial number",
            [](Model& m, SettingsFile&)
            {
                // Naming applies to the device set at that moment, so the order of these four
                // calls matters: source 1 is named on S1, then source 2 on S2. The different
                // sources show a name that leaks from one device to the other.
                m.setDevice(deviceWithNamedInputs("S1"));
                m.setMonoCustomName(vov::SourceId { 1 }, "Kick");
                m.setDevice(deviceWithNamedInputs("S2"));
                m.setMonoCustomName(vov::SourceId { 2 }, "Snare");
            },
            [](Model& m, SettingsFile&)
            {
                m.setDevice(deviceWithNamedInputs("S1"));
                EXPECT_EQ(customNameOf(m, 1), juce::String("Kick"));
                EXPECT_EQ(customNameOf(m, 2), std::nullopt);
                m.setDevice(deviceWithNamedInputs("S2"));
                EXPECT_EQ(customNameOf(m, 1), std::nullopt);
                EXPECT_EQ(customNameOf(m, 2), juce::String("Snare"));
                // S3 was never named. It has the same product and inputs as S1, so a name looked
                // up by product instead of serial number would show up here.
                m.setDevice(deviceWithNamedInputs("S3"));
                EXPECT_EQ(customNameOf(m, 1), std::nullopt);
            } },
        { "the firmware-update device cache, there before any device is shown",
            [](Model& m, SettingsFile&)
            {
                m.setDevice(deviceWithNamedInputs("S1"));
                m.storeFirmwareUpdateDeviceCache();
                // The device is cleared before the run ends, so the cache has to survive without a
                // device in the model, and the next run starts with none.
                m.clearDevice();
            },
            [](Model& m, SettingsFile&)
            {
                EXPECT_FALSE(m.hasDevice());
                EXPECT_TRUE(m.hasFirmwareUpdateDeviceCache("S1"));
                // The cache holds the product id as decimal text: 0x8215 is compared as "33301".
                EXPECT_EQ(m.getFirmwareUpdateDeviceCache("S1")[deviceTreeConstants::productId].toString(),
                    juce::String(0x8215));
            } },
        { "the last rating prompt", [&](Model&, SettingsFile& s) { s.setLastFeedbackPrompt(prompt); },
            [&](Model&, SettingsFile& s)
            {
                EXPECT_EQ(s.getLastFeedbackPrompt(), prompt);
                // The file is read while the second run is still alive, so this is what stands on
                // disk after the first run and the second one's start.
                EXPECT_TRUE(file().loadFileAsString().contains("runsTillFirstTimeFeedbackIsDue=\"4\""));
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, a value saved by an earlier case would still be in the file and could
        // satisfy a later one. A file that was never written is fine too.
        ASSERT_TRUE(! file().exists() || file().deleteFile());
        {
            // The inner block ends the first run before the next one loads. With both alive, the
            // second could read the file before the first had finished with it.
            Run first(store);
            c.change(first.model, first.settings);
        }
        Run next(store);
        c.expectAfterRestart(next.model, next.settings);
    }
}

TEST_F(SettingsPersistence, TheFileIsTheUsersAloneAndHoldsNoSecretWhileAKeyringKeepsTheKey)
{
    // The keyring is handed to the run as its credential store, so the key set below has somewhere
    // to live other than the file.
    test::KeyringStandIn keyring;
    {
        Run run(keyring);
        run.model.setRemoteConnectionKey(oldConnectionKey);
        run.model.addRemoteClient(phoneKey, "Stage phone");
        run.model.addPendingRemoteClient("feedface", "Stranger", Token { "pairing-token-123" });
        run.model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        run.model.setMidiChannel(3);
    }
    // The keyword struct is needed: stat names both a type and a function, and the bare name means
    // the function.
    struct stat status
    {
    };
    ASSERT_EQ(::stat(file().getFullPathName().toRawUTF8(), &status), 0);
    // The mask drops the bits for the file's type and leaves the permissions. 0600 is read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Text and pattern are named variables because the regex iterator refers to both for as long
    // as the loop runs.
    const auto text = file().loadFileAsString().toStdString();
    EXPECT_EQ(text.find("pairing-token"), std::string::npos);
    EXPECT_EQ(text.find("Stranger"), std::string::npos);
    EXPECT_EQ(text.find("Analytics"), std::string::npos);
    EXPECT_EQ(text.find("numConnections"), std::string::npos);
    // A key of 32 bytes is 64 hex digits. Searching by shape finds a secret under whatever
    // attribute it was written; the paired phone's public key has the same length, so it is the
    // one match allowed.
    const std::regex hexSecret("[0-9a-fA-F]{64}");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), hexSecret); match != std::sregex_iterator();
         ++match)
        EXPECT_EQ(match->str(), phoneKey.toStdString()) << "only a phone's public key is that long";
}

// The channel is checked as read: narrowed to an int first, 4294967299 came back as channel 3.
TEST_F(SettingsPersistence, AStoredMidiChannelOutsideTheChannelsRestoresTheDefault)
{
    // Taken from a fresh model, so the table keeps holding if the default changes.
    const auto defaultChannel = Model().getMidiChannel();
    struct Case
    {
        const char* stored;
        int expected;
    };
    // 16 and 17 stand on either side of the upper limit. -4294967293 is 3 less 2 to the power 32,
    // so cut to 32 bits it too would become 3, and 9223372036854775807 would become -1. The value
    // of twenty nines does not fit 64 bits at all, and the last has no digits.
    const Case cases[] = {
        { "3", 3 },
        { "16", 16 },
        { "17", defaultChannel },
        { "-1", defaultChannel },
        { "4294967299", defaultChannel },
        { "-4294967293", defaultChannel },
        { "9223372036854775807", defaultChannel },
        { "99999999999999999999", defaultChannel },
        { "three", defaultChannel },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(
            file().replaceWithText("<Settings><Midi midiChannel=\"" + juce::String(c.stored) + "\"/></Settings>"));
        Run run(store);
        EXPECT_EQ(run.model.getMidiChannel(), c.expected);
    }
}

// A settings file kept elsewhere behind a link (with the user's dotfiles) stays there: the file
// the link leads to is replaced, from its own folder, and the link stays a link.
TEST_F(SettingsPersistence, ASettingsFileThatIsALinkIsWrittenThroughTheLink)
{
    namespace fs = std::filesystem;
    const testsupport::TemporaryDirectory dotfiles;
    const auto kept = dotfiles / "korvalund" / "settings.xml";
    struct Case
    {
        // The name appears in the trace. The links are given as the text to store in each one, so
        // a relative entry stays relative on disk.
        const char* name;
        // The links from the settings file to the kept file, the settings file's first.
        std::vector<fs::path> links;
        bool keptExists;
    };
    // A relative link is read from the folder that holds it, which is why the second case is
    // worked out from the settings folder. In the third, the settings file leads to "link", and
    // "link" leads to the kept file.
    const Case cases[] = {
        { "an absolute link", { kept }, true },
        { "a relative link", { fs::relative(kept, folder.path()) }, true },
        { "a link to a link", { dotfiles / "link", kept }, true },
        { "a link to a file not made yet", { kept }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This removes the dotfiles folder itself with everything in it, including the middle link
        // of an earlier case. The next line makes it again together with the kept file's folder.
        fs::remove_all(dotfiles.path());
        fs::create_directories(kept.parent_path());
        // Removing a symbolic link takes the link and not what it leads to. On the first pass
        // there is nothing to remove, which is no error.
        fs::remove(file().getFullPathName().toStdString());
        if (c.keptExists)
        {
            // The stream is a temporary, closed and flushed at the end of this statement, so the
            // file is complete before its permissions are set and the run reads it.
            std::ofstream(kept) << "<Settings><Midi midiChannel=\"5\"/></Settings>";
            fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
        }
        auto from = fs::path(file().getFullPathName().toStdString());
        // Builds the chain one link at a time: a link is made at "from", then "from" moves to
        // where it leads. For the link to a link, settings.xml to dotfiles/link comes first, then
        // dotfiles/link to the kept file. A relative target is joined to the settings folder,
        // since the link there is read from it.
        for (const auto& to : c.links)
        {
            fs::create_symlink(to, from);
            from = to.is_absolute() ? to : folder.path() / to;
        }
        {
            Run run(store);
            // A link to a file not made yet loads as no settings, which gives the default channel,
            // 0. Saving 9 then has to create the file at the link's end.
            EXPECT_EQ(run.model.getMidiChannel(), c.keptExists ? 5 : 0);
            run.model.setMidiChannel(9);
        }
        // symlink_status looks at the link itself; plain status would follow it and report a
        // regular file. The next check compares the link's stored text, so a link rewritten to an
        // equivalent path fails too.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file().getFullPathName().toStdString())));
        EXPECT_EQ(fs::read_symlink(file().getFullPathName().toStdString()), c.links.front());
        std::ifstream written(kept);
        const std::string text { std::istreambuf_iterator<char>(written), {} };
        EXPECT_NE(text.find("midiChannel=\"9\""), std::string::npos) << text;
        // For the file that existed, these are the permissions it was given above. For the one not
        // made yet, the save itself has to choose them.
        EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // A partial file could be left beside the link or beside the file it leads to, so both
        // folders are searched.
        for (const auto& leftOver : { folder.path(), kept.parent_path() })
            for (const auto& entry : fs::directory_iterator(leftOver))
                EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
    }
}

// The settings folder a link into a synced folder, and the settings file in it a relative link to
// the synced copy beside: ".." is the synced folder's parent, as the system reads it. Joined to
// the path that named the link, it once led every save into a stray file of its own making while
// the copy that every start reads stayed as it was, and the save said it had succeeded.
TEST_F(SettingsPersistence, ARelativeLinkInALinkedFolderIsWrittenWhereTheSystemReadsIt)
{
    namespace fs = std::filesystem;
    const testsupport::TemporaryDirectory synced;
    const auto shared = synced / "shared" / "settings.xml";
    fs::create_directories(synced / "laptop" / "Korvalund");
    fs::create_directories(shared.parent_path());
    std::ofstream(shared) << "<Settings><Midi midiChannel=\"5\"/></Settings>";
    // This path goes through a link: folder/config/Korvalund leads to synced/laptop/Korvalund, so
    // the settings link made below through it really lies in the synced folder.
    const auto linkedFolder = folder / "config" / "Korvalund";
    fs::create_directories(linkedFolder.parent_path());
    fs::create_symlink(synced / "laptop" / "Korvalund", linkedFolder);
    // Read by the system, the two steps up start at synced/laptop/Korvalund and end at
    // synced/shared/settings.xml. Joined as text to folder/config/Korvalund they would end at
    // folder/shared/settings.xml, the place checked for a stray copy further down.
    fs::create_symlink("../../shared/settings.xml", linkedFolder / "settings.xml");
    // Points the settings at the linked folder for the rest of this test. The fixture's file()
    // still names the plain folder, so the checks below use their own paths.
    const korvalund::ScopedCommandLine throughTheLink { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(linkedFolder.string()) } };
    {
        Run run(store);
        EXPECT_EQ(run.model.getMidiChannel(), 5);
        run.model.setMidiChannel(9);
    }
    std::ifstream written(shared);
    const std::string text { std::istreambuf_iterator<char>(written), {} };
    EXPECT_NE(text.find("midiChannel=\"9\""), std::string::npos) << text;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linkedFolder / "settings.xml")));
    EXPECT_FALSE(fs::exists(folder / "shared")) << "no stray copy where the link's text leads from its path";
    EXPECT_FALSE(fs::exists(folder / "config" / "shared"));
    {
        Run next(store);
        EXPECT_EQ(next.model.getMidiChannel(), 9) << "the next start reads what was saved";
    }
}

TEST_F(SettingsPersistence, AnOldFilesKeyMovesIntoTheSecretServiceAndLeavesTheFile)
{
    using namespace secretServiceTesting;
    if (! isInPath("dbus-daemon") || ! isInPath("gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/packages.txt installs both)";
    // The order of these locals matters: the keyring daemon needs the bus, and both use the
    // folder. They are destroyed in reverse, so the folder goes last.
    testsupport::TemporaryDirectory serviceFolder;
    PrivateSessionBus sessionBus(serviceFolder.path());
    ASSERT_FALSE(sessionBus.address.empty()) << "the private bus did not start";
    PrivateKeyring keyring(serviceFolder.path(), sessionBus.address);
    ASSERT_TRUE(keyring.isAnswering) << "the keyring daemon did not take its name on the bus";
    // Has to stand before the store is opened, so that the store finds the private bus and not the
    // desktop's own.
    SessionBusAddress session(sessionBus.address);

    ASSERT_TRUE(file().replaceWithText("<Settings><Mobile remoteConnectionKey=\"" + oldConnectionKey
        + "\"/><Feedback runsTillFirstTimeFeedbackIsDue=\"2\"/>"
          "<Midi midiChannel=\"5\"/></Settings>"));
    {
        // Declared before the run, which keeps a reference to it and so must end first.
        const auto secretService = credentials::openPlatformStore();
        Run run(*secretService);
        EXPECT_EQ(run.model.getMidiChannel(), 5);
    }
    const auto written = file().loadFileAsString();
    EXPECT_FALSE(written.contains(oldConnectionKey)) << "rewritten at start, with nothing else changed";
    EXPECT_FALSE(written.contains("remoteConnectionKey"));
    EXPECT_TRUE(written.contains("runsTillFirstTimeFeedbackIsDue=\"2\""));
    EXPECT_TRUE(written.contains("midiChannel=\"5\""));
    EXPECT_FALSE(std::regex_search(written.toStdString(), std::regex("[0-9a-fA-F]{64}")));

    // A store opened anew has nothing left over from the run above, so the key it reads comes from
    // the Secret Service. An empty answer would compare unequal to the key.
    const auto afterRestart = credentials::openPlatformStore();
    EXPECT_EQ(afterRestart->read(credentials::remoteConnectionKeyName).value(), oldConnectionKey);
}

// A desktop without a keyring: the platform's store forgets at exit, so the settings file keeps
// the server's key, and a phone paired in one run gets in at the next as it did before.
TEST_F(SettingsPersistence, WithoutAKeyringAPairedPhoneStillConnectsAfterARestart)
{
    using namespace secretServiceTesting;
    const remoteServerTestSupport::RefusedAdvertising advertising;
    // A socket path in the test's own folder where nothing listens, so no Secret Service can be
    // reached even on a machine that has one.
    const SessionBusAddress noBus("unix:path=" + (folder / "no-bus").string());
    const korvalund::crypto::KeyPair phone, earlierServer;
    const auto& earlierSecret = earlierServer.getSecretKey();
    const juce::String earlierKey(
        korvalund::crypto::stringToHex(std::string(earlierSecret.begin(), earlierSecret.end())));
    struct Case
    {
        const char* what;
        juce::String file;
        std::optional<std::string> serverKey;
    };
    // With a key in the file, even the first run must use it. Without one, the first run has
    // nothing to match and the key it makes becomes the one the second run must show.
    const Case cases[] = {
        { "a key an earlier version left in the file",
            "<Settings><Mobile remoteConnectionKey=\"" + earlierKey + "\"/></Settings>",
            earlierServer.getPublicKey().toHexString() },
        { "no key before the first run", {}, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(! file().exists() || file().deleteFile());
        if (c.file.isNotEmpty())
        {
            ASSERT_TRUE(file().replaceWithText(c.file));
        }
        auto serverKey = c.serverKey;
        // Both runs open a new store, so what passes from one to the other is the settings file
        // alone. Within a run the store, the settings and the server are declared in that order
        // and end in reverse, each before what it refers to.
        for (const bool restarted : { false, true })
        {
            SCOPED_TRACE(restarted ? "second run" : "first run");
            testsupport::LogCapture log;
            const auto platformStore = credentials::openPlatformStore();
            ASSERT_FALSE(platformStore->keepsAcrossRuns());
            Run settings(*platformStore);
            Aes70Server server(settings.model, settings.bus, *platformStore);
            if (serverKey)
            {
                EXPECT_EQ(server.getPublicKeyHex(), *serverKey) << "the key of the run before";
            }
            serverKey = server.getPublicKeyHex();

            // Paired in the first run, as a completed pairing leaves it; only connected in the second.
            EXPECT_EQ(settings.model.findRemoteClient(juce::String(phone.getPublicKey().toHexString())).has_value(),
                restarted);
            EXPECT_NE(connectThroughTheChallenge(server, settings.model, phone), nullptr)
                << "the phone passes the secure endpoint's challenge";

            const auto where = log.lines("credentials");
            ASSERT_EQ(where.size(), 1u) << "said once per start";
            EXPECT_TRUE(juce::String(where[0]).contains("kept in the settings file")) << where[0];
            for (const auto& line : log.lines())
                EXPECT_FALSE(juce::String(line).containsIgnoreCase(*settings.model.getRemoteConnectionKey()));
        }
        testsupport::drainMessageLoop();
        struct stat status
        {
        };
        ASSERT_EQ(::stat(file().getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

// A keyring that held the key and does not answer for one start (over ssh, a keyring that failed
// to start) is away, not empty: that start makes no key, unpairs no phone and writes no key over
// the kept one; it runs without the server and says why. With the keyring back the same phone
// connects with the same key.
TEST_F(SettingsPersistence, AKeyringAwayForOneStartLosesNoPairing)
{
    using namespace secretServiceTesting;
    if (! isInPath("dbus-daemon") || ! isInPath("gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/packages.txt installs both)";
    const remoteServerTestSupport::RefusedAdvertising advertising;
    // Each bus has a folder of its own, so the keyring's files cannot be found from the bus that
    // is meant to have none.
    testsupport::TemporaryDirectory serviceFolder, emptyBusFolder;
    PrivateSessionBus keyringBus(serviceFolder.path());
    ASSERT_FALSE(keyringBus.address.empty()) << "the private bus did not start";
    PrivateKeyring keyring(serviceFolder.path(), keyringBus.address);
    ASSERT_TRUE(keyring.isAnswering) << "the keyring daemon did not take its name on the bus";
    PrivateSessionBus busWithoutKeyring(emptyBusFolder.path());
    ASSERT_FALSE(busWithoutKeyring.address.empty()) << "the second private bus did not start";

    const korvalund::crypto::KeyPair phone;
    const auto phoneKey = juce::String(phone.getPublicKey().toHexString());
    struct Start
    {
        const char* what;
        std::string busAddress;
        bool keyringAnswers;
    };
    // A start with the keyring follows each start without it, so harm done while it was away, such
    // as a new key or a phone dropped from the file, shows in the start after.
    const Start starts[] = {
        { "the first start, with the keyring", keyringBus.address, true },
        { "no session bus at all", "unix:path=" + (folder / "no-bus").string(), false },
        { "the keyring back", keyringBus.address, true },
        { "a session bus without a Secret Service", busWithoutKeyring.address, false },
        { "the keyring back again", keyringBus.address, true },
    };
    std::optional<std::string> serverKey;
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.what);
        const SessionBusAddress session(start.busAddress);
        testsupport::LogCapture log;
        // As the application starts: the settings read first say which store the key lives in.
        const auto store = credentials::openPlatformStore(SettingsFile::load());
        Run run(*store);
        const auto server = Aes70Server::create(run.model, run.bus, *store);
        if (! start.keyringAnswers)
        {
            EXPECT_EQ(server, nullptr) << "no server without its key";
            const auto failure = run.model.getRemoteServerFailure();
            ASSERT_TRUE(failure.has_value()) << "the remote devices page says why";
            EXPECT_EQ(failure->cause, RemoteServerFailure::Cause::keyUnavailable);
            EXPECT_EQ(run.model.getRemoteClientKeys(), std::vector<std::string> { phoneKey.toStdString() });
            EXPECT_FALSE(run.model.getRemoteConnectionKey().has_value());
            const auto said = log.lines("credentials");
            ASSERT_EQ(said.size(), 1u) << "said once per start";
            EXPECT_TRUE(juce::String(said[0]).contains("keyring that does not answer")) << said[0];
            EXPECT_FALSE(log.lines("remote control").empty()) << "the log says the server did not start";
            // The remembered server key is left as it was, so the next start with the keyring is
            // compared with the first one's key.
            continue;
        }
        ASSERT_NE(server, nullptr);
        EXPECT_FALSE(run.model.getRemoteServerFailure().has_value());
        if (serverKey)
        {
            EXPECT_EQ(server->getPublicKeyHex(), *serverKey) << "the key of the first start";
        }
        serverKey = server->getPublicKeyHex();
        EXPECT_NE(connectThroughTheChallenge(*server, run.model, phone), nullptr)
            << "the phone passes the secure endpoint's challenge";
    }
    const auto written = file().loadFileAsString().toStdString();
    const std::regex hexSecret("[0-9a-fA-F]{64}");
    for (auto match = std::sregex_iterator(written.begin(), written.end(), hexSecret); match != std::sregex_iterator();
         ++match)
        EXPECT_EQ(match->str(), phoneKey.toStdString()) << "no key in the file, only the phone's public key";
}

// The settings beside a Secret Service of the test's own, whose keyring the test locks and
// unlocks; the server under test advertises nothing.
class SettingsBesideAKeyring : public SettingsPersistence
{
protected:
    // Skipping or a fatal failure here keeps the test body from running, so the bodies may use the
    // service without checking it.
    void SetUp() override
    {
        using namespace secretServiceTesting;
        if (! isInPath("dbus-daemon") || ! isInPath("gnome-keyring-daemon"))
            GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/packages.txt installs both)";
        service.emplace(serviceFolder.path());
        ASSERT_TRUE(service->isAnswering()) << "the private bus or its keyring daemon did not start";
    }

    const remoteServerTestSupport::RefusedAdvertising advertising;
    testsupport::TemporaryDirectory serviceFolder;
    // Optional so that the daemons start in SetUp, after the check that they are installed.
    // Declared after its folder, it is destroyed before it.
    std::optional<secretServiceTesting::PrivateSecretService> service;
};

// A desktop that refuses the unlock a read asks for and grants the one a write asks for: the
// keyring unlocks once each read is answered.
class UnlockedAfterEachRead : public CredentialStore
{
public:
    UnlockedAfterEachRead(CredentialStore& store, const secretServiceTesting::PrivateKeyring& keyring)
        : store(store)
        , keyring(keyring)
    {
    }

    utils::Result<std::optional<juce::String>> read(const juce::String& name) override
    {
        // The answer is taken before the unlock. The other way round, the read would find the
        // keyring open and the refused read would not happen.
        auto read = store.read(name);
        EXPECT_TRUE(keyring.unlock());
        return read;
    }
    utils::Result<void> write(const juce::String& name, const juce::String& secret) override
    {
        // Passed on as it is: after an earlier read the keyring is open, so a new key written by
        // mistake would get through and show up in the test.
        return store.write(name, secret);
    }
    utils::Result<void> remove(const juce::String& name) override { return store.remove(name); }
    bool keepsAcrossRuns() const override { return store.keepsAcrossRuns(); }

private:
    CredentialStore& store;
    const secretServiceTesting::PrivateKeyring& keyring;
};

// A locked keyring was read as an empty one: the server made a new key, and where the desktop let
// the write in that the read was refused, every phone was unpaired for good. Locked, the keyring
// is away: no key is made, no phone goes, and the remote devices page says to unlock it. Unlocked,
// the same phone connects with the same key.
TEST_F(SettingsBesideAKeyring, ALockedKeyringLosesNoPairingHoweverItAnswersTheWrite)
{
    using namespace secretServiceTesting;
    const auto& keyring = service->keyring;

    const korvalund::crypto::KeyPair phone;
    const auto phoneKey = juce::String(phone.getPublicKey().toHexString());
    struct Start
    {
        const char* what;
        bool locked;
    };
    // Nothing in the loop unlocks the keyring for the third start. It is open by then because the
    // reads of the locked start went through UnlockedAfterEachRead.
    const Start starts[] = {
        { "the first start, unlocked", false },
        { "locked: the read's unlock refused, the write's granted", true },
        { "unlocked again", false },
    };
    std::optional<std::string> serverKey;
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.what);
        if (start.locked)
        {
            ASSERT_TRUE(keyring.lock());
        }
        const auto store = credentials::openPlatformStore(SettingsFile::load());
        // Wraps the platform's store for both the settings and the server, and is declared before
        // them because they use it until they end.
        UnlockedAfterEachRead desktop(*store, keyring);
        Run run(desktop);
        const auto server = Aes70Server::create(run.model, run.bus, desktop);
        if (start.locked)
        {
            EXPECT_EQ(server, nullptr) << "no server without its key";
            EXPECT_EQ(run.model.getRemoteClientKeys(), std::vector<std::string> { phoneKey.toStdString() });
            EXPECT_FALSE(run.model.getRemoteConnectionKey().has_value());
            const auto failure = run.model.getRemoteServerFailure();
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->cause, RemoteServerFailure::Cause::keyringLocked) << failure->reason;
            // The page is built after the server has failed, from the same model, so it has to
            // show a failure that was already there.
            RemoteDevicesCategoryPage page(run.model, run.bus);
            EXPECT_TRUE(page.getServerStatus().isVisible());
            EXPECT_EQ(page.getServerStatusReason().getText(),
                "Remote control needs its key from your keyring, which is locked. Your remote devices stay paired: "
                "unlock the keyring, then restart Korvalund Control 2.");
            continue;
        }
        ASSERT_NE(server, nullptr);
        if (serverKey)
        {
            EXPECT_EQ(server->getPublicKeyHex(), *serverKey) << "the key of the first start";
        }
        serverKey = server->getPublicKeyHex();
        EXPECT_NE(connectThroughTheChallenge(*server, run.model, phone), nullptr)
            << "the phone passes the secure endpoint's challenge";
    }
}

// A desktop whose keyring never held the key, locked at a start: the keyring cannot take the key
// the settings file holds, which stays there for that start, and the server runs with it. At the
// first start with the keyring unlocked the key moves into it and leaves the file; the phone
// connects with the same key throughout.
TEST_F(SettingsBesideAKeyring, ALockedKeyringLeavesTheKeyInTheFileUntilItIsUnlocked)
{
    using namespace secretServiceTesting;
    const auto& keyring = service->keyring;

    const korvalund::crypto::KeyPair phone, earlierServer;
    const auto& earlierSecret = earlierServer.getSecretKey();
    const juce::String earlierKey(
        korvalund::crypto::stringToHex(std::string(earlierSecret.begin(), earlierSecret.end())));
    // The key is placed in the file and not in the keyring, and the keyring is locked before the
    // first store is opened.
    ASSERT_TRUE(file().replaceWithText("<Settings><Mobile remoteConnectionKey=\"" + earlierKey + "\"/></Settings>"));
    ASSERT_TRUE(keyring.lock());
    for (const bool locked : { true, false })
    {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        if (! locked)
        {
            ASSERT_TRUE(keyring.unlock());
        }
        testsupport::LogCapture log;
        const auto store = credentials::openPlatformStore(SettingsFile::load());
        // A locked keyring makes the store report that it does not keep secrets across runs, which
        // is why the key has to stay in the file.
        EXPECT_EQ(store->keepsAcrossRuns(), ! locked);
        {
            Run run(*store);
            const auto server = Aes70Server::create(run.model, run.bus, *store);
            ASSERT_NE(server, nullptr) << "the key is in the file";
            EXPECT_EQ(server->getPublicKeyHex(), earlierServer.getPublicKey().toHexString());
            EXPECT_NE(connectThroughTheChallenge(*server, run.model, phone), nullptr)
                << "the phone passes the secure endpoint's challenge";
            for (const auto& line : log.lines())
                EXPECT_FALSE(juce::String(line).containsIgnoreCase(earlierKey)) << line;
        }
        // One check for both passes: with the keyring locked the key must still be in the file,
        // with it unlocked the key must be gone.
        EXPECT_EQ(file().loadFileAsString().contains(earlierKey), locked);
    }
    EXPECT_EQ(credentials::openPlatformStore()->read(credentials::remoteConnectionKeyName).value(), earlierKey);
}

} // namespace

} // namespace settingsFilePersistenceTests
} // namespace tamberly
