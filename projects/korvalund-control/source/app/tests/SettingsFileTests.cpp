#include "FailingRename.h"
#include "FullDisk.h"
#include "MisSetClock.h"
#include "settings/AtomicFileWrite.h"

#include "app/PresetsMediator.h"
#include "app/SettingsFile.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/KeyringStandIn.h"
#include "model/testsupport/RecordingModelListener.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace settingsFileTests
{

namespace
{

using namespace tamberly;

// A store that refuses every write, as a keyring that answers but takes nothing does.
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

    // A settings file that holds this many paired phones, each of the name given.
    static juce::String fileWithPhones(std::size_t count, const juce::String& name)
    {
        juce::MemoryOutputStream xml;
        xml << "<Settings><RemoteClients>";
        for (std::size_t i = 0; i < count; ++i)
            xml << "<RemoteClient publicKey=\"" << juce::String(static_cast<int>(i)).paddedLeft('0', 64) << "\" name=\""
                << name << "\"/>";
        xml << "</RemoteClients></Settings>";
        return xml.toString();
    }

    // The preferences folder emptied, links, FIFOs and folders included, for the next case.
    void emptyFolder() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
    }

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

// Something that is no file in the settings file's place: a FIFO kept the start waiting in open()
// for ever, with no window and no word. Each is kept aside as it is, and the defaults apply.
TEST_F(SettingsFileTest, AnythingButARegularFileIsKeptAsideAndTheDefaultsApply)
{
    namespace fs = std::filesystem;
    const auto path = fs::path(file().getFullPathName().toStdString());
    struct Case
    {
        const char* name;
        std::function<void()> make;
        fs::file_type kept;
    };
    const Case cases[] = {
        { "a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, fs::file_type::fifo },
        { "a folder", [&] { fs::create_directory(path); }, fs::file_type::directory },
        { "a link to a device", [&] { fs::create_symlink("/dev/null", path); }, fs::file_type::symlink },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emptyFolder();
        c.make();
        testsupport::LogCapture log;
        // Were the read to wait, a writer that comes late ends the wait, and the test fails
        // instead of hanging.
        auto read = std::async(std::launch::async, [] { return SettingsFile::load(); });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the read waits";
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(read.get().isValid());

        const auto kept = file().getParentDirectory().findChildFiles(
            juce::File::findFilesAndDirectories, false, juce::String(SettingsFile::damagedFilePrefix) + "*");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(fs::symlink_status(kept.getFirst().getFullPathName().toStdString()).type(), c.kept);
        const auto lines = log.lines("settings");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(juce::String(lines.front()).contains(kept.getFirst().getFileName())) << lines.front();

        Model model(juce::ValueTree {});
        SettingsFile settings(model, bus, store);
        EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular) << "a new file in its place";
    }
}

// A settings file that could not be written was only logged: the user's changes went nowhere
// unseen. The first failure of a run is told in the window, with the file and the reason; and a
// file that cannot be reached at the start is logged, not read as absent without a word.
TEST_F(SettingsFileTest, SettingsThatCannotBeSavedAreToldOncePerRun)
{
    namespace fs = std::filesystem;
    const auto path = fs::path(file().getFullPathName().toStdString());
    const auto chainOf = [&](int links)
    {
        std::ofstream(folder / "kept.xml") << "<Settings/>";
        for (int link = 1; link <= links; ++link)
            fs::create_symlink(link == links ? "kept.xml" : "link-" + std::to_string(link + 1),
                link == 1 ? path : folder / ("link-" + std::to_string(link)));
    };
    const auto loop = std::string(": ") + std::strerror(ELOOP);
    struct Case
    {
        const char* name;
        std::function<void()> make;
        bool diskFull;
        // The reason told, after the settings file's path; nothing when every save works.
        std::optional<std::string> told;
        bool unreadableAtStart;
    };
    const Case cases[] = {
        { "a loop of links",
            [&]
            {
                fs::create_symlink("other.xml", path);
                fs::create_symlink("settings.xml", folder / "other.xml");
            },
            false, loop, true },
        { "a chain of links longer than the system follows", [&] { chainOf(41); }, false, loop, true },
        { "a full disk", [] {}, true, std::string(": ") + std::strerror(EFBIG), false },
        { "a chain the system follows", [&] { chainOf(40); }, false, std::nullopt, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emptyFolder();
        c.make();
        testsupport::LogCapture log;
        test::ActionRecorder recorder(bus);
        {
            std::optional<test::FullDisk> full;
            if (c.diskFull)
                full.emplace();
            Model model(SettingsFile::load());
            SettingsFile settings(model, bus, store);
            for (const int channel : { 3, 4, 5 })
            {
                model.setMidiChannel(channel);
                testsupport::drainMessageLoop();
            }
            // Told from the message loop, once the window is there to show it.
            EXPECT_EQ(testsupport::runMessageLoopUntil([&]
                          { return ! recorder.all<actions::NotifySettingsNotSaved>().empty(); },
                          std::chrono::milliseconds(c.told ? 10'000 : 200)),
                c.told.has_value());
            testsupport::drainMessageLoop();
        }

        const auto told = recorder.all<actions::NotifySettingsNotSaved>();
        const auto shown = recorder.all<actions::ShowModalDialog>();
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        ASSERT_EQ(shown.size(), c.told ? 1u : 0u);
        const auto lines = log.lines("settings");
        const auto startLine = std::find_if(lines.begin(), lines.end(),
            [](const std::string& line) { return juce::String(line).contains("cannot be read"); });
        EXPECT_EQ(startLine != lines.end(), c.unreadableAtStart);
        if (! c.told)
            continue;
        EXPECT_EQ(shown.front()->modal.dialog, Modal::Dialog::settingsNotSaved);
        EXPECT_TRUE(told.front()->reason.endsWith(file().getFullPathName() + *c.told)) << told.front()->reason;
        EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return juce::String(line).contains("could not be written"); }),
            3)
            << "every failure is logged";
        if (c.unreadableAtStart)
        {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path))) << "the links are left as they are";
        }
    }
}

// As root, a settings file linked to a device node had the node replaced by a regular file. A
// save replaces nothing but a regular file: a FIFO, a socket, a folder or a device in the file's
// place or at the end of its link, put there while the application runs, is refused with the
// reason, told as a save that failed, and stays as it was, the link too.
TEST_F(SettingsFileTest, ASaveReplacesNothingButARegularFile)
{
    namespace fs = std::filesystem;
    const auto path = fs::path(file().getFullPathName().toStdString());
    const testsupport::TemporaryDirectory elsewhere;
    const std::string notAFile = "it is not a regular file (a FIFO, a device or a socket)";
    const auto socketAt = [](const fs::path& where)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, where.c_str(), sizeof(address.sun_path) - 1);
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(listening);
        return bound;
    };
    struct Case
    {
        const char* name;
        // Makes the thing; false when this run may not make it.
        std::function<bool(const fs::path&)> make;
        fs::file_type type;
        std::string why;
        bool linked;
    };
    const Case cases[] = {
        { "a FIFO", [](const fs::path& where) { return ::mkfifo(where.c_str(), 0600) == 0; }, fs::file_type::fifo,
            notAFile, false },
        { "a link to a FIFO", [](const fs::path& where) { return ::mkfifo(where.c_str(), 0600) == 0; },
            fs::file_type::fifo, notAFile, true },
        { "a link to a socket", socketAt, fs::file_type::socket, notAFile, true },
        { "a link to a folder", [](const fs::path& where) { return fs::create_directory(where); },
            fs::file_type::directory, "it is a folder, not a file", true },
        // The node of /dev/null, made in the test's own folder: only root may.
        { "a link to a device",
            [](const fs::path& where) { return ::mknod(where.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
            fs::file_type::character, notAFile, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emptyFolder();
        const auto where = c.linked ? fs::canonical(elsewhere.path()) / "kept.xml" : path;
        fs::remove_all(where);
        test::ActionRecorder recorder(bus);
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, store);
        testsupport::drainMessageLoop();
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "written at start";

        fs::remove(path);
        if (! c.make(where))
        {
            ASSERT_EQ(errno, EPERM) << std::strerror(errno);
            std::cout << c.name << ": skipped (only root makes a device node)\n";
            continue;
        }
        if (c.linked)
            fs::create_symlink(where, path);
        model.setMidiChannel(7);
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return ! recorder.all<actions::NotifySettingsNotSaved>().empty(); }));
        EXPECT_EQ(recorder.all<actions::NotifySettingsNotSaved>().front()->reason,
            juce::String("could not replace " + where.string() + ": " + c.why));
        EXPECT_EQ(fs::symlink_status(where).type(), c.type) << "left as it was";
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), c.linked);
        for (const auto& entry : fs::directory_iterator(where.parent_path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path() << " is left behind";
        fs::remove_all(where);
    }
}

// The end of the settings file's link moved to a FIFO while the file is written: a look at it
// before the rename would still let the rename replace it. Swapped in and out all the while, the
// FIFO is never replaced; each save either writes the file or says why it did not.
TEST_F(SettingsFileTest, AFifoSwappedIntoTheFilesPlaceWhileItIsWrittenIsNeverReplaced)
{
    namespace fs = std::filesystem;
    const auto place = folder / "kept.xml";
    const auto parked = folder / "parked";
    std::ofstream(place) << "<Settings/>";
    ASSERT_EQ(::mkfifo(parked.c_str(), 0600), 0);
    fs::create_symlink(place, file().getFullPathName().toStdString());

    std::atomic<bool> stop { false };
    std::thread swapper(
        [&]
        {
            while (! stop)
                ::renameat2(AT_FDCWD, place.c_str(), AT_FDCWD, parked.c_str(), RENAME_EXCHANGE);
        });
    for (int save = 0; save < 200; ++save)
    {
        const auto result = replaceFileAtomically(file(), "<Settings/>");
        if (! result)
            EXPECT_NE(result.error().what().find("regular file"), std::string::npos) << result.error().what();
    }
    stop = true;
    swapper.join();

    int fifos = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        fifos += entry.symlink_status().type() == fs::file_type::fifo ? 1 : 0;
    EXPECT_EQ(fifos, 1) << "the FIFO is still there";
    // How many saves of the race found the file in its place is the scheduler's draw (on one
    // core, all of them can meet the FIFO): once the file is back, a save writes it.
    if (fs::symlink_status(place).type() == fs::file_type::fifo)
        ASSERT_EQ(::renameat2(AT_FDCWD, place.c_str(), AT_FDCWD, parked.c_str(), RENAME_EXCHANGE), 0);
    EXPECT_TRUE(replaceFileAtomically(file(), "<Settings/>")) << "a save that finds the file in its place writes it";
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
        test::ActionRecorder recorder(bus);
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, refusing);
        model.setApplicationWindowPosition({ 5, 5 });
        testsupport::drainMessageLoop();
        EXPECT_EQ(file().loadFileAsString(), oldFile) << "a key the store refused stays where it was";
        // Held back, the change is lost at exit: that is told as any save that fails.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return ! recorder.all<actions::NotifySettingsNotSaved>().empty(); }));
        const auto reason = recorder.all<actions::NotifySettingsNotSaved>().front()->reason;
        EXPECT_TRUE(reason.contains("refuses the connection key")) << reason;
        EXPECT_FALSE(reason.contains("old-secret-key")) << reason;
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

// 40,001 paired phones in a file on a disk with room for the rewrite but not for the copy: the
// copy failed, the file was written with 5,000 of them anyway, and 35,001 pairings were gone with
// nothing on the screen. The file is now held back until its copy is made, and the save fails.
TEST_F(SettingsFileTest, PhonesOverTheCapStayInTheFileWhileNoCopyOfItFits)
{
    const auto cap = SettingsFile::maximumRemoteClients;
    const auto keyOf = [](std::size_t i) { return juce::String(static_cast<int>(i)).paddedLeft('0', 64); };
    juce::MemoryOutputStream xml;
    xml << "<Settings><RemoteClients>";
    for (std::size_t i = 0; i < 2 * cap; ++i)
        xml << "<RemoteClient publicKey=\"" << keyOf(i) << "\" name=\"Phone " << static_cast<int>(i) << "\"/>";
    xml << "</RemoteClients></Settings>";
    const auto original = xml.toString();
    ASSERT_TRUE(file().replaceWithText(original));
    const auto originalSize = file().getSize();
    const auto copies = [&]
    { return file().getParentDirectory().findChildFiles(juce::File::findFiles, false, "settings.xml.all-phones-*"); };

    testsupport::LogCapture log;
    test::ActionRecorder recorder(bus);
    {
        // Room for a file of every phone less one byte: the file without them fits, its copy not.
        const test::FullDisk roomForTheRewrite(static_cast<rlim_t>(originalSize - 1));
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, store);
        EXPECT_EQ(model.getRemoteClients().size(), cap);
        for (const int channel : { 3, 4 })
        {
            model.setMidiChannel(channel);
            testsupport::drainMessageLoop();
        }
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return ! recorder.all<actions::NotifySettingsNotSaved>().empty(); }));
    }
    EXPECT_EQ(file().loadFileAsString(), original) << "every phone stays in the file";
    EXPECT_TRUE(copies().isEmpty());
    const auto told = recorder.all<actions::NotifySettingsNotSaved>();
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_TRUE(told.front()->reason.contains("copied aside")) << told.front()->reason;
    EXPECT_TRUE(told.front()->reason.contains(std::strerror(EFBIG))) << told.front()->reason;
    EXPECT_EQ(recorder.all<actions::ShowModalDialog>().size(), 1u);

    // With room again, the next save keeps the copy first, then writes the file without them.
    {
        Model model(SettingsFile::load());
        SettingsFile settings(model, bus, store);
        model.setMidiChannel(5);
        testsupport::drainMessageLoop();
    }
    const auto kept = copies();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.getFirst().loadFileAsString(), original);
    const auto written = SettingsFile::parse(file());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->getChildWithName("RemoteClients").getNumChildren(), static_cast<int>(cap));
    EXPECT_LT(file().getSize(), originalSize - 1) << "the file without them fitted the room the copy lacked";
}

// Files kept beside the settings file named by a clock that was once ahead, a time zone moved
// west or the autumn clock change sorted after the one just kept, which went at once while the
// log said it was kept: 35,001 pairings, or the damaged file, gone. A folder at the name the clock
// gave a damaged file left it to be replaced by the defaults, and one at a copy's name held every
// save back. And a start that found the file over the cap again, its copy beside it already,
// wanted room for a second copy and could save nothing. What the log says is kept is there,
// holding the file as it was, and what was beside it is there as it was or named as removed.
TEST_F(SettingsFileTest, WhatTheLogSaysIsKeptBesideTheFileIsThere)
{
    namespace fs = std::filesystem;
    const auto cap = SettingsFile::maximumRemoteClients;
    // Twice the cap: the file written without the phones over it has room where their copy has none.
    const auto overfull = fileWithPhones(2 * cap, "Phone");
    const juce::String damaged = "not XML";
    const auto anHourAhead = (juce::Time::getCurrentTime() + juce::RelativeTime::hours(1)).formatted("%Y%m%d-%H%M%S");

    enum class Kind
    {
        file,
        linkToTheSettingsFile,
        folder,
    };
    struct Beside
    {
        juce::String name;
        juce::String content;
        Kind kind = Kind::file;
    };
    struct Case
    {
        std::string name;
        juce::String file;
        std::vector<Beside> beside;
        // Room for one file, as on a disk with that much left; none for no limit.
        std::optional<rlim_t> room;
    };
    const auto roomForAllButACopy = static_cast<rlim_t>(overfull.getNumBytesAsUTF8() - 1);
    std::vector<Case> cases = {
        { "copies named by a clock once ahead", overfull,
            { { "settings.xml.all-phones-20991231-235959", "<Settings/>" },
                { "settings.xml.all-phones-20991231-235958", "<Settings/>" },
                { "settings.xml.all-phones-20991231-235957", "<Settings/>" } } },
        { "a copy named an hour ahead", overfull,
            { { "settings.xml.all-phones-" + anHourAhead, "<Settings/>" },
                { "settings.xml.all-phones-20991231-235959", "<Settings/>" },
                { "settings.xml.all-phones-20991231-235958", "<Settings/>" } } },
        { "a damaged file among files named by a clock once ahead", damaged,
            { { "settings.xml.damaged-20991231-235959", "not XML 1" },
                { "settings.xml.damaged-20991231-235958", "not XML 2" },
                { "settings.xml.damaged-20991231-235957", "not XML 3" } } },
        { "a second start with its copy beside and room for no other", overfull,
            { { "settings.xml.all-phones-20200101-000000", overfull } }, roomForAllButACopy },
        { "a link to the file among the copies", overfull,
            { { "settings.xml.all-phones-20200101-000000", {}, Kind::linkToTheSettingsFile } } },
    };
    // What takes the names a start could give: those the clock gives in the next minute, and the
    // first number.
    const std::pair<const char*, Kind> takers[]
        = { { "a folder", Kind::folder }, { "a file", Kind::file }, { "a link", Kind::linkToTheSettingsFile } };
    for (const auto& [what, kind] : takers)
        for (const auto& file : { overfull, damaged })
        {
            const juce::String prefix
                = file == damaged ? SettingsFile::damagedFilePrefix : SettingsFile::overfullFilePrefix;
            Case taken { std::string(what) + " at every name " + (file == damaged ? "a damaged file" : "a copy")
                    + " could be given",
                file, { { prefix + "1", "someone else's", kind } } };
            const auto now = juce::Time::getCurrentTime();
            for (int second = 0; second < 60; ++second)
                taken.beside.push_back(
                    { prefix + (now + juce::RelativeTime::seconds(second)).formatted("%Y%m%d-%H%M%S"), "someone else's",
                        kind });
            cases.push_back(std::move(taken));
        }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emptyFolder();
        ASSERT_TRUE(file().replaceWithText(c.file));
        for (const auto& beside : c.beside)
        {
            const auto path = folder.path() / beside.name.toStdString();
            if (beside.kind == Kind::file)
                ASSERT_TRUE(juce::File(juce::String(path.string())).replaceWithText(beside.content));
            else if (beside.kind == Kind::folder)
                ASSERT_TRUE(fs::create_directory(path));
            else
                fs::create_symlink("settings.xml", path);
        }

        testsupport::LogCapture log;
        test::ActionRecorder recorder(bus);
        {
            std::optional<test::FullDisk> full;
            if (c.room)
                full.emplace(*c.room);
            Model model(SettingsFile::load());
            SettingsFile settings(model, bus, store);
            model.setMidiChannel(3);
            testsupport::drainMessageLoop();
        }
        testsupport::drainMessageLoop();
        EXPECT_TRUE(recorder.all<actions::NotifySettingsNotSaved>().empty());

        std::string kept;
        std::string said;
        for (const auto& message : log.messages("settings"))
        {
            said += message + "\n";
            if (const auto at = message.find(" is kept as "); at != std::string::npos)
                kept = message.substr(at + std::string(" is kept as ").size());
        }
        EXPECT_FALSE(kept.empty()) << "the log names the file kept";
        EXPECT_EQ(fs::symlink_status(kept).type(), fs::file_type::regular) << kept;
        // Compared, not printed: the file is a megabyte.
        EXPECT_TRUE(juce::File(juce::String(kept)).loadFileAsString() == c.file) << kept << " holds the file as it was";

        const auto written = SettingsFile::parse(file());
        ASSERT_TRUE(written);
        EXPECT_EQ(
            written->getChildWithName("RemoteClients").getNumChildren(), c.file == damaged ? 0 : static_cast<int>(cap));
        const auto prefix = c.file == damaged ? SettingsFile::damagedFilePrefix : SettingsFile::overfullFilePrefix;
        EXPECT_LE(file().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, juce::String(prefix) + "*"),
            SettingsFile::damagedFilesKept);
        for (const auto& beside : c.beside)
        {
            const auto path = folder.path() / beside.name.toStdString();
            const auto type = fs::symlink_status(path).type();
            if (type == fs::file_type::not_found)
            {
                EXPECT_NE(said.find("Removed " + path.string() + ","), std::string::npos)
                    << path << " gone without a word";
                continue;
            }
            EXPECT_EQ(type,
                beside.kind == Kind::file         ? fs::file_type::regular
                    : beside.kind == Kind::folder ? fs::file_type::directory
                                                  : fs::file_type::symlink)
                << path;
            if (beside.kind == Kind::file)
            {
                EXPECT_TRUE(juce::File(juce::String(path.string())).loadFileAsString() == beside.content) << path;
            }
        }
    }
}

// Six starts, each with another file to keep beside the settings file, the third with the clock a
// day ahead and the fifth a year behind: later starts removed the copies of the first, the second
// and the fifth without a word, the fifth's at the very next start, its name sorting oldest. Each
// start's copy stays at least through the next start, and each one removed is named in the log.
TEST_F(SettingsFileTest, CopiesBesideTheFileLeaveInTheOrderTheyWereKeptEachWithALine)
{
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    constexpr std::chrono::seconds day = 24h;
    const std::chrono::seconds clocks[] = { 0s, 0s, day, 0s, -365 * day, 0s };
    struct Kind
    {
        const char* name;
        juce::String prefix;
        std::function<juce::String(int start)> file;
    };
    const Kind kinds[] = {
        { "files over the cap of paired phones", SettingsFile::overfullFilePrefix,
            [](int start)
            { return fileWithPhones(SettingsFile::maximumRemoteClients + 1, "Start " + juce::String(start)); } },
        { "damaged files", SettingsFile::damagedFilePrefix,
            [](int start) { return "not XML " + juce::String(start); } },
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        emptyFolder();
        testsupport::LogCapture log;
        // Each start's copy, and what it holds.
        std::vector<std::pair<std::string, juce::String>> copies;
        for (int start = 0; start < static_cast<int>(std::size(clocks)); ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start + 1));
            const auto content = kind.file(start);
            ASSERT_TRUE(file().replaceWithText(content));
            const auto before = log.messages("settings").size();
            {
                const test::MisSetClock clock(clocks[start]);
                Model model(SettingsFile::load());
                SettingsFile settings(model, bus, store);
                model.setMidiChannel(3 + start);
                testsupport::drainMessageLoop();
            }
            const auto messages = log.messages("settings");
            std::string kept;
            for (auto message = messages.begin() + static_cast<std::ptrdiff_t>(before); message != messages.end();
                 ++message)
                if (const auto at = message->find(" is kept as "); at != std::string::npos)
                    kept = message->substr(at + std::string(" is kept as ").size());
            ASSERT_FALSE(kept.empty()) << "the log names the file kept";
            copies.emplace_back(kept, content);
            for (const auto& [path, held] : { copies.back(), copies[copies.size() > 1 ? copies.size() - 2 : 0] })
            {
                const auto there = fs::symlink_status(path).type() == fs::file_type::regular;
                EXPECT_TRUE(there) << path << " is gone";
                if (there)
                {
                    EXPECT_TRUE(juce::File(juce::String(path)).loadFileAsString() == held) << path << " holds its file";
                }
            }
        }

        std::string said;
        for (const auto& message : log.messages("settings"))
            said += message + "\n";
        for (const auto& [path, held] : copies)
            if (! fs::exists(fs::symlink_status(path)))
            {
                EXPECT_NE(said.find("Removed " + path + ","), std::string::npos) << path << " gone without a word";
            }
        EXPECT_EQ(file().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, kind.prefix + "*"),
            SettingsFile::damagedFilesKept);
    }
}

// A damaged settings file that could not be moved aside was logged as replaced by the defaults,
// and the first save wrote them over it with nothing in the window. It stays as it was while it
// cannot be moved, every save is held back and the first is told; once it can be moved, the next
// save moves it aside first and then writes the file.
TEST_F(SettingsFileTest, ADamagedFileThatCannotBeMovedAsideIsLeftAsItIsAndTold)
{
    struct Case
    {
        const char* name;
        int error;
        std::string why;
    };
    const Case cases[] = {
        { "its name taken between the look and the move", EEXIST, " is taken" },
        { "a network share that fails the move", EIO, std::strerror(EIO) },
    };
    const juce::String damaged = R"(<Settings><View windowPosition="7, 8">)";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emptyFolder();
        ASSERT_TRUE(file().replaceWithText(damaged));
        testsupport::LogCapture log;
        test::ActionRecorder recorder(bus);
        const auto kept = [&]
        {
            return file().getParentDirectory().findChildFiles(
                juce::File::findFiles, false, juce::String(SettingsFile::damagedFilePrefix) + "*");
        };
        {
            std::optional<test::FailingRename> failing(std::in_place, SettingsFile::damagedFilePrefix, c.error);
            Model model(SettingsFile::load());
            SettingsFile settings(model, bus, store);
            for (const int channel : { 3, 4 })
            {
                model.setMidiChannel(channel);
                testsupport::drainMessageLoop();
            }
            EXPECT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return ! recorder.all<actions::NotifySettingsNotSaved>().empty(); }));
            EXPECT_GT(failing->getFailures(), 0);
            EXPECT_EQ(file().loadFileAsString(), damaged) << "left as it was";
            EXPECT_TRUE(kept().isEmpty());
            const auto told = recorder.all<actions::NotifySettingsNotSaved>();
            const auto shown = recorder.all<actions::ShowModalDialog>();
            EXPECT_EQ(told.size(), 1u) << "told once";
            EXPECT_EQ(shown.size(), 1u);
            if (told.size() == 1u && shown.size() == 1u)
            {
                const auto reason = told.front()->reason;
                EXPECT_TRUE(reason.contains(file().getFullPathName() + " cannot be read")) << reason;
                EXPECT_TRUE(reason.contains(c.why)) << reason;
                EXPECT_EQ(shown.front()->modal.dialog, Modal::Dialog::settingsNotSaved);
            }

            failing.reset();
            model.setMidiChannel(5);
            testsupport::drainMessageLoop();
        }
        ASSERT_EQ(kept().size(), 1) << "moved aside once it could be";
        EXPECT_EQ(kept().getFirst().loadFileAsString(), damaged);
        const auto written = SettingsFile::parse(file());
        ASSERT_TRUE(written);
        EXPECT_EQ(written->getChildWithName("Midi")["midiChannel"].toString(), "5");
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
                      "Not a readable preset: " + file.getFullPathName().toStdString()
                          + " (the file is not well-formed XML in UTF-8)"),
            messages.end());
    }
}

} // namespace

} // namespace settingsFileTests
