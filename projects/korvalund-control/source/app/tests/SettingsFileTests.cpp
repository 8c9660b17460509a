#include "app/PresetsMediator.h"
#include "app/SettingsFile.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/PresetActions.h"
#include "model/testsupport/KeyringStandIn.h"
#include "model/testsupport/RecordingModelListener.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace settingsFileTests
{

namespace
{

using namespace tamberly;

// A store that refuses every write, as a locked keyring does.
class RefusingStore : public CredentialStore
{
public:
    utils::Result<std::optional<juce::String>> read(const juce::String&) override { return std::nullopt; }
    utils::Result<void> write(const juce::String&, const juce::String&) override
    {
        return utils::unexpected(utils::error("locked"));
    }
    utils::Result<void> remove(const juce::String&) override { return {}; }
    bool keepsAcrossRuns() const override { return true; }
};

// An input that once hung or crashed a reader, as its fuzz target's corpus keeps it.
std::string corpusInput(const char* target, const char* name)
{
    const auto corpus = juce::File(juce::SystemStats::getEnvironmentVariable("KC_SOURCE_DIR", {}))
                            .getChildFile("projects/korvalund-control/source/app/fuzz/corpus");
    juce::MemoryBlock bytes;
    EXPECT_TRUE(corpus.getChildFile(target).getChildFile(name).loadFileAsData(bytes)) << name;
    return { static_cast<const char*>(bytes.getData()), bytes.getSize() };
}

// Preset files whose overlong UTF-8 ("C0 BF", which the framework reads as "?") made the
// framework's XML reader loop for ever.
constexpr const char* overlongUtf8Hangs[] = { "overlong-utf8-hang-330", "overlong-utf8-hang-2302" };

class SettingsFileTest : public testing::Test
{
protected:
    juce::StringArray optionsWith(juce::StringArray options) const
    {
        options.add("--custom-user-preferences-location=" + juce::String(folder.path().string()));
        return options;
    }

    juce::File file() const { return juce::File(juce::String((folder / "settings.xml").string())); }

    testsupport::TemporaryDirectory folder;
    korvalund::ScopedCommandLine commandLine { optionsWith({}) };
    korvalund::ActionDispatcher bus;
    InMemoryCredentialStore store;
};

TEST_F(SettingsFileTest, PersistedValuesSurviveARestart)
{
    const DeviceWindowSize size { 1024, 700, 0x8215 };
    const DeviceViewSettings saved { "S1", Page::routingPage, 2 };
    {
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, store);
        model.setApplicationWindowSize(size);
        model.setApplicationWindowPosition({ 40, 60 });
        model.setDeviceViewSettings(saved);
        model.addSkippedWarningModal(WarningModal::deletePreset);
        model.setMixerMeteringMode(MeteringMode::postFade);
        model.setPeakAutoResetDuration(PeakAutoResetDuration::tenSeconds);
        model.setPreReleaseUpdateStream(PreReleaseUpdateStream(PreReleaseUpdateStream::StreamType::internal));
        testsupport::drainMessageLoop();
    }
    EXPECT_TRUE(file().loadFileAsString().contains("runsTillFirstTimeFeedbackIsDue=\"4\""));

    struct Case
    {
        juce::StringArray options;
        std::optional<DeviceWindowSize> size;
    };
    const Case cases[] = { { {}, size }, { { "--ignore-custom-window-size" }, std::nullopt } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.joinIntoString(" "));
        const korvalund::ScopedCommandLine scoped(optionsWith(c.options));
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, store);
        EXPECT_EQ(model.getApplicationWindowSize(), c.size);
        EXPECT_EQ(model.getApplicationWindowPosition(), juce::Point<int>(40, 60));
        model.setDevice(
            []
            {
                DeviceState state;
                state.productId = 0x8215;
                state.serialNumber = "S1";
                return state;
            }());
        EXPECT_EQ(model.getSavedViewSettingsForCurrentDevice(), saved);
        EXPECT_EQ(model.getSkippedWarningModals(), std::set<WarningModal> { WarningModal::deletePreset });
        EXPECT_EQ(model.getMixerMeteringMode(), MeteringMode::postFade);
        EXPECT_EQ(model.getPeakAutoResetDuration(), PeakAutoResetDuration::tenSeconds);
        ASSERT_TRUE(model.getPreReleaseUpdateStream().has_value());
        EXPECT_EQ(model.getPreReleaseUpdateStream()->getStreamType(), PreReleaseUpdateStream::StreamType::internal);
    }
}

TEST_F(SettingsFileTest, DamagedFilesLoadWhatTheyCan)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::optional<juce::Point<int>> position;
    };
    const Case cases[] = {
        { "NaN values and unknown nodes",
            R"(<Settings><Future x="1"/><View windowPosition="7, 8" peakAutoResetDuration="nan" mixerMetering="nan">)"
            R"(<DeviceWindowSize width="nan" height="300"/><Unknown/><SkippedWarningModals><noSuchWarning/>)"
            R"(</SkippedWarningModals></View></Settings>)",
            juce::Point<int>(7, 8) },
        { "invalid UTF-8", "<Settings><View windowPosition=\"7, 8\" x=\"\xc3\x28\"/></Settings>", std::nullopt },
        { "a zero byte", std::string("<Settings><View windowPosition=\"7, 8\"/>\0</Settings>", 47), std::nullopt },
        { "a byte-order mark", "\xEF\xBB\xBF<Settings><View windowPosition=\"7, 8\"/></Settings>",
            juce::Point<int>(7, 8) },
        // The framework's own reader never returns from this one.
        { "text after a processing instruction", "<Settings><View windowPosition=\"7, 8\"/><?x?>text</Settings>",
            std::nullopt },
        { "not XML", "settings", std::nullopt },
        { "empty", "", std::nullopt },
        // The same made of an overlong form: the framework's reader sees "<?" where the bytes say
        // "<" and a name.
        { "an overlong form in a name", "<Settings><View windowPosition=\"7, 8\"/><\xC0\xBF_/>text</Settings>",
            std::nullopt },
        { overlongUtf8Hangs[0], corpusInput("fuzz_settings_file", overlongUtf8Hangs[0]), std::nullopt },
        { overlongUtf8Hangs[1], corpusInput("fuzz_settings_file", overlongUtf8Hangs[1]), std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file().replaceWithData(c.bytes.data(), c.bytes.size()));
        const auto tree = SettingsFile::load();
        EXPECT_EQ(tree.isValid(), c.position.has_value());
        Model model(tree);
        SettingsFile::restore(tree, model);
        EXPECT_EQ(model.getApplicationWindowPosition(), c.position);
        EXPECT_FALSE(model.getApplicationWindowSize().has_value());
        EXPECT_EQ(model.getPeakAutoResetDuration(), PeakAutoResetDuration::off);
        EXPECT_TRUE(model.getSkippedWarningModals().empty());
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsKeptBesideTheNewOne)
{
    const juce::String complete
        = R"(<Settings><View windowPosition="7, 8"><SkippedWarningModals/></View><Feedback runsTillFirstTimeFeedbackIsDue="2"/></Settings>)";
    const auto cut = complete.dropLastCharacters(juce::String("</Settings>").length());
    ASSERT_TRUE(file().replaceWithText(cut));
    testsupport::LogCapture log;
    {
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, store);
        EXPECT_FALSE(model.getApplicationWindowPosition().has_value());
        model.setApplicationWindowPosition({ 5, 5 });
        testsupport::drainMessageLoop();
    }

    const auto folder = file().getParentDirectory();
    const auto kept = folder.findChildFiles(juce::File::findFiles, false, "settings.xml.damaged-*");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.getFirst().loadFileAsString(), cut);
    EXPECT_TRUE(file().loadFileAsString().contains("5, 5"));
    const auto lines = log.lines("settings");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(juce::String(lines.front()).contains(kept.getFirst().getFileName())) << lines.front();

    // A file damaged on every start leaves the newest three behind.
    for (int start = 0; start < 4; ++start)
    {
        ASSERT_TRUE(file().replaceWithText("not XML " + juce::String(start)));
        SettingsFile::load();
    }
    auto left = folder.findChildFiles(juce::File::findFiles, false, "settings.xml.damaged-*");
    ASSERT_EQ(left.size(), SettingsFile::damagedFilesKept);
    juce::StringArray contents;
    for (const auto& damaged : left)
        contents.add(damaged.loadFileAsString());
    contents.sort(false);
    EXPECT_EQ(contents.joinIntoString(" | "), "not XML 1 | not XML 2 | not XML 3");
}

// Each saved view once searched every entry before it: 16,000 of them (under 1 MB) took 25 s
// and froze the start. They restore in linear time now, the first ones up to the cap, the
// rest left out with one log line; a later entry of the same device still replaces its own.
TEST_F(SettingsFileTest, ManySavedViewsRestoreInLinearTimeUpToTheCap)
{
    const auto cap = static_cast<int>(SettingsFile::maximumSavedDeviceViews);
    const int count = 16000;
    juce::MemoryOutputStream xml;
    xml << "<Settings><View><SavedViewSettings>";
    for (int i = 0; i < count; ++i)
    {
        xml << "<DeviceViewSettings serialNumber=\"S" << i << "\" activePage=\"routingPage\" activeMix=\"" << i % 4
            << "\"/>";
        if (i == 100)
            xml << "<DeviceViewSettings serialNumber=\"S7\" activePage=\"mixerPage\"/>";
    }
    xml << "</SavedViewSettings></View></Settings>";
    ASSERT_TRUE(file().replaceWithData(xml.getData(), xml.getDataSize()));

    testsupport::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    const auto tree = SettingsFile::load();
    Model model(tree);
    SettingsFile::restore(tree, model);
    // A generous bound: the quadratic restore took minutes for this file, the linear one well
    // under a second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    const auto saved = model.getViewSubtree().getChildWithName("SavedViewSettings");
    // The cap counts entries read: the repeated one is among them.
    EXPECT_EQ(saved.getNumChildren(), cap - 1);
    const auto last = "S" + juce::String(cap - 2);
    EXPECT_EQ(DeviceViewSettings::fromValueTree(model.getSavedViewSettingsSubtreeForDevice(last)),
        (DeviceViewSettings { last, Page::routingPage, (cap - 2) % 4 }));
    EXPECT_FALSE(model.getSavedViewSettingsSubtreeForDevice("S" + juce::String(cap - 1)).isValid());
    EXPECT_EQ(DeviceViewSettings::fromValueTree(saved.getChild(7)),
        (DeviceViewSettings { "S7", Page::mixerPage, std::nullopt }))
        << "replaced in its place";
    EXPECT_EQ(log.messages("settings"),
        std::vector<std::string> { "The settings file holds more saved device views than are kept; the last "
            + std::to_string(count + 1 - cap) + " were left out" });
}

TEST_F(SettingsFileTest, ConnectionKeyMovesToTheStoreAndNeverBackIntoTheFile)
{
    const auto oldFile
        = R"(<Settings><Mobile remoteConnectionKey="old-secret-key"/><View windowPosition="1, 2"/></Settings>)";
    ASSERT_TRUE(file().replaceWithText(oldFile));
    {
        RefusingStore refusing;
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, refusing);
        model.setApplicationWindowPosition({ 5, 5 });
        testsupport::drainMessageLoop();
        EXPECT_EQ(file().loadFileAsString(), oldFile) << "a key the store refused stays where it was";
    }
    test::KeyringStandIn keyring;
    {
        Model model(SettingsFile::load());
        model.setRemoteConnectionKey("live-key");
        SettingsFile settings(model, bus, keyring);
        model.setApplicationWindowPosition({ 5, 5 });
        testsupport::drainMessageLoop();
    }
    EXPECT_EQ(keyring.read(credentials::remoteConnectionKeyName).value(), juce::String("old-secret-key"));
    const auto written = file().loadFileAsString();
    EXPECT_FALSE(written.contains("old-secret-key"));
    EXPECT_FALSE(written.contains("live-key"));
    EXPECT_FALSE(written.contains("remoteConnectionKey"));
    EXPECT_TRUE(written.contains("5, 5"));
}

// Paired phones once restored one by one, each searching all before it, and every one of them
// reported. They restore as one change now, the newest pairings up to the cap and the rest left
// out with one log line; a phone the file names twice keeps its later place and name.
TEST_F(SettingsFileTest, PairedPhonesRestoreInOneChangeUpToTheCap)
{
    const auto cap = SettingsFile::maximumRemoteClients;
    const auto keyOf = [](std::size_t i) { return juce::String(static_cast<int>(i)).paddedLeft('0', 64); };
    const std::size_t entries = cap + 3;
    juce::MemoryOutputStream xml;
    xml << "<Settings><RemoteClients>";
    for (std::size_t i = 0; i < entries; ++i)
        xml << "<RemoteClient publicKey=\"" << keyOf(i) << "\" name=\"Phone " << static_cast<int>(i) << "\"/>";
    xml << "<RemoteClient publicKey=\"" << keyOf(5) << "\" name=\"Renamed\"/>";
    xml << "</RemoteClients></Settings>";
    ASSERT_TRUE(file().replaceWithData(xml.getData(), xml.getDataSize()));

    testsupport::LogCapture log;
    const auto tree = SettingsFile::load();
    Model model(tree);
    test::RecordingModelListener changes(model);
    SettingsFile::restore(tree, model);

    EXPECT_EQ(changes.count("onRemoteClientsChanged"), 1u);
    const auto clients = model.getRemoteClients();
    ASSERT_EQ(clients.size(), cap - 1) << "four left out, one named twice";
    EXPECT_EQ(clients.front().publicKey, keyOf(4).toStdString());
    EXPECT_EQ(clients[1].publicKey, keyOf(6).toStdString());
    EXPECT_EQ(clients[clients.size() - 2].publicKey, keyOf(entries - 1).toStdString());
    EXPECT_EQ(clients.back(), (RemoteClient { keyOf(5).toStdString(), "Renamed", 0 }));
    EXPECT_EQ(log.messages("settings"),
        std::vector<std::string> {
            "The settings file holds more paired phones than are kept; the 4 paired first were left out" });
}

// 40,001 paired phones in a file once left 35,001 of them gone with a log line. The phones over the
// cap still leave the model and the file, but the file as it was is kept beside the new one first.
TEST_F(SettingsFileTest, PhonesOverTheCapLeaveTheFileOnlyWithACopyOfItKeptBeside)
{
    const auto cap = SettingsFile::maximumRemoteClients;
    const auto keyOf = [](std::size_t i) { return juce::String(static_cast<int>(i)).paddedLeft('0', 64); };
    juce::MemoryOutputStream xml;
    xml << "<Settings><RemoteClients>";
    for (std::size_t i = 0; i < cap + 2; ++i)
        xml << "<RemoteClient publicKey=\"" << keyOf(i) << "\" name=\"Phone " << static_cast<int>(i) << "\"/>";
    xml << "</RemoteClients></Settings>";
    const auto original = xml.toString();
    ASSERT_TRUE(file().replaceWithText(original));
    const auto folder = file().getParentDirectory();
    const auto copies = [&] { return folder.findChildFiles(juce::File::findFiles, false, "settings.xml.all-phones-*"); };

    for (const bool overTheCap : { true, false })
    {
        SCOPED_TRACE(overTheCap ? "a file over the cap" : "the file written at the cap");
        testsupport::LogCapture log;
        {
            Model model(SettingsFile::load());
            SettingsFile settings(model, bus, store);
            EXPECT_EQ(model.getRemoteClients().size(), cap);
            model.setMidiChannel(overTheCap ? 3 : 4);
            testsupport::drainMessageLoop();
        }
        const auto written = SettingsFile::parse(file());
        ASSERT_TRUE(written);
        EXPECT_EQ(written->getChildWithName("RemoteClients").getNumChildren(), static_cast<int>(cap));
        const auto kept = copies();
        ASSERT_EQ(kept.size(), 1) << "one copy, of the file over the cap";
        EXPECT_EQ(kept.getFirst().loadFileAsString(), original);
        struct stat status
        {
        };
        ASSERT_EQ(::stat(kept.getFirst().getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "as private as the file";
        juce::String said;
        for (const auto& line : log.lines("settings"))
            said << line << "\n";
        EXPECT_EQ(said.contains(kept.getFirst().getFileName()), overTheCap) << said;
    }
}

class PresetImportTest : public SettingsFileTest, public korvalund::ActionDispatcher::Listener
{
protected:
    PresetImportTest() { bus.addListener(*this); }
    ~PresetImportTest() override { bus.removeListener(*this); }

    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* failed = action.to<actions::NotifyPresetImportFailed>())
            failures.push_back(failed->reason);
        if (action.to<actions::BringAllWindowsToFront>() != nullptr)
            ++broughtToFront;
    }

    juce::File preset(const juce::String& name, const juce::String& content)
    {
        const auto path = juce::File(juce::String(folder.path().string())).getChildFile(name + ".kd2");
        EXPECT_TRUE(path.replaceWithText(content));
        return path;
    }

    juce::File presetOf(const juce::String& name, std::uint32_t productId)
    {
        return preset(name,
            "<Preset name=\"" + name + "\" version=\"1\"><Device productId=\"" + juce::String(productId)
                + "\"/></Preset>");
    }

    std::vector<actions::NotifyPresetImportFailed::FailReason> failures;
    int broughtToFront = 0;
};

TEST_F(PresetImportTest, PresetsOfTheShownProductAreImportedAndTheOthersReported)
{
    using Reason = actions::NotifyPresetImportFailed::FailReason;
    using Method = actions::ImportPresets::Method;
    Model model;
    DeviceState state;
    state.productId = 0x8215;
    // Imported presets are kept in the product's preset folder, which the product's name names.
    state.productName = "Tamberly Trio 4th Gen";
    model.setDevice(state);
    PresetsMediator mediator(model, bus);

    bus.dispatch<actions::ImportPresets>(
        std::vector<juce::File> { presetOf("Vocals", 0x8215), presetOf("Other", 0x8216), presetOf("Drums", 0x8215) },
        Method::loadPresetDialog);
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_EQ(failures, std::vector<Reason> { Reason::otherProduct });
    ASSERT_EQ(model.getPresets().size(), 2u);
    EXPECT_EQ(model.getPresets()[0].name, "Vocals");
    EXPECT_EQ(model.getPresets()[1].name, "Drums");
    EXPECT_EQ(broughtToFront, 0);
    const auto productFolder
        = juce::File(juce::String(folder.path().string())).getChildFile("Presets/Tamberly Trio 4th Gen");
    EXPECT_TRUE(productFolder.getChildFile("Vocals.kd2").existsAsFile());
    EXPECT_FALSE(productFolder.getChildFile("Other.kd2").exists());

    failures.clear();
    bus.dispatch<actions::ImportPresets>(
        std::vector<juce::File> { presetOf("Other", 0x8216), preset("Broken", "<Preset name=\"Broken\">"),
            juce::File(juce::String(folder.path().string())).getChildFile("missing.kd2") },
        Method::secondLaunch);
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_EQ(failures, std::vector<Reason> { Reason::notAReadablePreset }) << "the last failure's reason";
    EXPECT_EQ(model.getPresets().size(), 2u);
    EXPECT_EQ(broughtToFront, 1);
}

// A downloaded preset that the framework's XML reader never finished: handed over by a second
// launch, it froze the application for good.
TEST_F(PresetImportTest, PresetsThatHungTheXmlReaderFailAsUnreadable)
{
    using Reason = actions::NotifyPresetImportFailed::FailReason;
    Model model;
    DeviceState state;
    state.productId = 0x8215;
    model.setDevice(state);
    PresetsMediator mediator(model, bus);
    testsupport::LogCapture log;
    for (const auto* name : overlongUtf8Hangs)
    {
        SCOPED_TRACE(name);
        failures.clear();
        const auto file = juce::File(juce::String(folder.path().string())).getChildFile(juce::String(name) + ".kd2");
        const auto bytes = corpusInput("fuzz_preset_file", name);
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        bus.dispatch<actions::ImportPresets>(
            std::vector<juce::File> { file }, actions::ImportPresets::Method::secondLaunch);
        testsupport::drainMessageLoop();
        EXPECT_EQ(failures, std::vector<Reason> { Reason::notAReadablePreset });
        EXPECT_TRUE(model.getPresets().empty());
        const auto messages = log.messages("presets");
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Not a readable preset: " + file.getFullPathName().toStdString()),
            messages.end());
    }
}

} // namespace

} // namespace settingsFileTests
