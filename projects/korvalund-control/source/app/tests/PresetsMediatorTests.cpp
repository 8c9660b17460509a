// The presets of a simulated Duon through the real device mediation: files in the product's folder
// under a preferences folder of the test's own, and the device's state as the mediation applies it.

#include "DuonPresets.h"
#include "FailingClose.h"
#include "FullDisk.h"

#include "app/PresetFilePicker.h"
#include "app/PresetsMediator.h"

#include "device/VovMediator.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/testsupport/MediationKit.h"
#include "model/DeviceTree.h"
#include "model/FlattenedGroups.h"
#include "model/PresetName.h"
#include "model/actions/InputActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"
#include "model/actions/SimulatedDeviceActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamberly
{
namespace presetsMediatorTests
{

namespace
{

using namespace std::chrono_literals;
using Reason = actions::NotifyPresetImportFailed::FailReason;
using Write = actions::NotifyPresetWritten::Write;
using Method = actions::ImportPresets::Method;

// connectDuon puts this serial into the options it dispatches and then waits until the model
// reports the same one, so a single constant ties the request to the condition that ends the wait.
constexpr const char* duonSerial = "TDVD0000000112";

// Keeps the order of the list, so one comparison checks both which presets are there and how they
// are sorted. The dates differ from run to run and stay out of it.
std::vector<juce::String> namesOf(const std::vector<PresetMetadata>& presets)
{
    std::vector<juce::String> names;
    for (const auto& preset : presets)
        names.push_back(preset.name);
    return names;
}

// Runs the presets' mediator and the device's mediator on one model and one bus, as two parts that
// meet only there. A test dispatches an action, lets the message loop settle and then looks in
// three places: the model for the list and the active preset, the recorder for the answers and
// dialogs, and the disk for the files. A test that needs the device's state must connect the Duon
// first, because several helpers dereference that state unchecked.
class PresetsOnASimulatedDuon : public testing::Test
{
protected:
    // The body runs once the members below are built, so the command line already points at the
    // test's folder and the recorder already listens when the mediators are created.
    PresetsOnASimulatedDuon() { start(); }

    // Stopping here, before the members are destroyed, lets messages still queued run while the
    // model and the bus exist.
    ~PresetsOnASimulatedDuon() override { stop(); }

    void start()
    {
        presets = std::make_unique<PresetsMediator>(model, bus);
        // The mediation shares the test's manual delays, so what it postpones waits until the test
        // fires it instead of depending on the clock.
        mediator = VovMediator::create(model, bus, { mediationkit::makeRegistryWithoutTransport, delays });
        // Messages posted while the mediators were being built are handled here, before the test's
        // first action.
        testsupport::drainMessageLoop();
    }

    void stop()
    {
        // The reverse of the order in start(). The drain comes last, so that whatever the
        // mediators left in the queue is handled before a restart replaces the model.
        mediator.reset();
        presets.reset();
        testsupport::drainMessageLoop();
    }

    // As the application starts again: a new model, a new mediation, the same folder.
    void restart()
    {
        stop();
        // Comes after stop(), so no mediator is alive while the model is replaced. The folder, the
        // bus and the recorder carry over, which means presets can come back into the new model's
        // list only by way of their files, and actions recorded earlier stay recorded until a test
        // clears them.
        model = Model();
        start();
    }

    // Connecting finishes in later messages, so the result says whether the serial reached the
    // model. After a restart the wait cannot be met by the earlier connection, since the model is
    // a new one.
    bool connectDuon()
    {
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = duonSerial;
        bus.dispatch<actions::ConnectVirtualDevice>(options);
        return testsupport::runMessageLoopUntil([&] { return model.getDeviceSerialNumber() == duonSerial; });
    }

    // Dispatches and runs what follows on the message loop, but fires no delay: a loaded preset
    // has been asked for when this returns, and reaches the device only through runUntilApplied.
    template <typename Action, typename... Args>
    void dispatchAndSettle(Args&&... args)
    {
        bus.dispatch<Action>(std::forward<Args>(args)...);
        testsupport::drainMessageLoop();
        // The second round picks up messages that handlers run in the first may have posted in
        // turn.
        testsupport::drainMessageLoop();
    }

    juce::File folderFile(const juce::String& relative) const
    {
        // JUCE's getChildFile takes an absolute path as it stands and ignores the parent. Tests
        // use this to list the other temporary folder through everyFileUnder.
        return juce::File(juce::String(folder.path().string())).getChildFile(relative);
    }

    juce::File presetFileOf(const juce::String& name) const { return test::duonPresetFile(folder, name); }
    InputChannel firstPreamp() const { return test::firstPreampOf(model); }
    std::optional<utils::Level> gainOf(vov::SourceId id) const { return test::preampGainOf(model, id); }

    // The mediation applies a preset on a delay that the test fires.
    bool runUntilApplied(const std::function<bool()>& condition)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                // Fired at each check and not once before the wait, because the delay may be set
                // only when a later message is handled.
                delays->fire(0ms);
                return condition();
            });
    }

    std::vector<juce::File> everyFileUnder(const juce::String& relative) const
    {
        // Searches subfolders too, and without the flag that ignores hidden files it also finds a
        // hidden temporary file left behind. The result holds paths alone: two equal lists say
        // that no file came or went, not that the contents are the same, so tests compare texts
        // separately where that matters.
        auto found = folderFile(relative).findChildFiles(juce::File::findFiles, true, "*");
        return std::vector<juce::File>(found.begin(), found.end());
    }

    // The writes the mediator answered as done, in order.
    std::vector<Write> writesDone() const
    {
        std::vector<Write> done;
        for (const auto* written : recorder.all<actions::NotifyPresetWritten>())
            done.push_back(written->write);
        return done;
    }

    // The dialogs the mediator asked to show, in order.
    std::vector<Modal::Dialog> dialogsShown() const
    {
        std::vector<Modal::Dialog> shown;
        for (const auto* show : recorder.all<actions::ShowModalDialog>())
            shown.push_back(show->modal.dialog);
        return shown;
    }

    // Whether each dialog the mediator asked to show comes by itself, as a failure told does: no
    // key on its way to a field answers it.
    bool shownByThemselves() const
    {
        const auto shown = recorder.all<actions::ShowModalDialog>();
        // Holds for an empty list as well, so the tests check dialogsShown() first to be sure
        // there was a dialog.
        return std::all_of(shown.begin(), shown.end(),
            [](const auto* show) { return show->modal.arrival == Modal::Arrival::byItself; });
    }

    // A preset of the shown Duon in a folder of the user's, its first preamp at the given gain.
    juce::File presetElsewhere(const juce::String& fileName, const juce::String& storedName, utils::Level gain)
    {
        // A copy of the state: the gain is changed for the file alone, and the model and the
        // device keep theirs.
        auto state = *model.getDeviceState();
        for (auto& group : state.inputGroups)
            for (auto& input : group.channels)
                if (input.id == firstPreamp().id)
                    input.controls.preampGain = gain;
        // The file's name and the name stored inside it are separate parameters, because an import
        // takes the copy's name from the stored one.
        const auto file = juce::File(juce::String(elsewhere.path().string())).getChildFile(fileName);
        const auto now = juce::Time::getCurrentTime();
        // An EXPECT and not an ASSERT, since a fatal GoogleTest assertion returns without a value
        // and so cannot stand in a function that returns a file.
        EXPECT_TRUE(presetFile::write(file, { storedName, 1, now, now }, buildDeviceTree(state)));
        return file;
    }

    // Reads the gain from the disk and not from the model, so a test sees what was really stored.
    // An unreadable file, a missing channel and a channel without a gain all give an empty result,
    // which fails a comparison with a level instead of crashing the test.
    std::optional<utils::Level> savedGainOf(const juce::File& file)
    {
        const auto summary = presetFile::read(file);
        if (! summary)
            return std::nullopt;
        const auto inputs = flattenInputGroups(DeviceState::build(summary->device).inputGroups);
        const auto input = InputChannel::findById(inputs, firstPreamp().id);
        return input ? input->controls.preampGain : std::nullopt;
    }

    // The order of these members matters. The folder comes before the command line that holds its
    // path, the bus before the recorder that listens to it, and the mediators come last, so they
    // are built on and destroyed before what they use.
    testsupport::TemporaryDirectory folder;
    testsupport::TemporaryDirectory elsewhere;
    // Sends the preferences, and with them the presets, into the temporary folder for as long as
    // the fixture lives, so the test leaves the real user's presets alone.
    korvalund::ScopedCommandLine commandLine { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) } };
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    std::shared_ptr<mediationkit::ManualDelays> delays = std::make_shared<mediationkit::ManualDelays>();
    std::unique_ptr<PresetsMediator> presets;
    std::shared_ptr<VovMediator> mediator;
};

// Takes one preset through its whole life. The steps build on each other: a later one relies on
// the file, the active preset and the gain that the earlier ones left.
TEST_F(PresetsOnASimulatedDuon, ASavedPresetLoadsOverwritesRenamesExportsAndDeletes)
{
    ASSERT_TRUE(connectDuon());
    const auto preamp = firstPreamp();
    // Taken before anything changes, as the value that loading the preset must bring back.
    const auto savedGain = *preamp.controls.preampGain;
    const auto range = *preamp.controls.preampGainRange;

    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    const auto live = presetFileOf("Live");
    ASSERT_TRUE(live.existsAsFile());
    // A second parser reads the file, so a mistake shared by the application's own writer and
    // reader would still show. The machine that runs the test needs xmllint.
    EXPECT_EQ(testsupport::runProcess({ "xmllint", "--noout", live.getFullPathName().toStdString() }).exitCode, 0);
    ASSERT_EQ(namesOf(model.getPresets()), std::vector<juce::String> { "Live" });
    EXPECT_EQ(model.getActivePreset(), juce::String("Live"));
    EXPECT_TRUE(model.getDeviceMatchesActivePreset());
    const auto created = presetFile::read(live)->metadata.dateCreated;

    // Picks an end of the range that differs from the saved gain. With a range of 0 to 60, a saved
    // 0 gives 60 and a saved 20 gives 0. Without a real difference the checks below would pass
    // though nothing had changed.
    const auto changedGain = savedGain == range.minimum ? range.maximum : range.minimum;
    bus.dispatch<actions::SetPreampGain>(preamp.id, changedGain);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return gainOf(preamp.id) == changedGain; }));
    // Waited for separately, because the comparison with the active preset may follow later than
    // the gain itself.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getDeviceMatchesActivePreset(); }));

    dispatchAndSettle<actions::LoadPreset>(juce::String("Live"));
    // Loading ends in this request to the device mediation. The gain changes only once the delay
    // has fired, which the next check takes care of.
    ASSERT_NE(recorder.single<actions::SetPresetDeviceState>(), nullptr);
    EXPECT_TRUE(runUntilApplied([&] { return gainOf(preamp.id) == savedGain; })) << "the gain is back on the device";
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getDeviceMatchesActivePreset(); }));

    // Moves the device away from the file again. If both held the same gain, an overwrite that
    // stored nothing could not be told from one that worked.
    bus.dispatch<actions::SetPreampGain>(preamp.id, changedGain);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return gainOf(preamp.id) == changedGain; }));
    dispatchAndSettle<actions::OverwritePreset>(juce::String("Live"));
    const auto overwritten = presetFile::read(live);
    ASSERT_TRUE(overwritten.has_value());
    EXPECT_EQ(overwritten->metadata.dateCreated, created);
    // At least, not later than: on a fast machine the save and the overwrite can fall within the
    // same tick of the clock.
    EXPECT_GE(overwritten->metadata.dateModified, created);
    EXPECT_EQ(model.getPresets().front().dateCreated, created);
    EXPECT_EQ(InputChannel::findById(flattenInputGroups(DeviceState::build(overwritten->device).inputGroups), preamp.id)
                  ->controls.preampGain,
        changedGain);
    EXPECT_TRUE(model.getDeviceMatchesActivePreset());

    dispatchAndSettle<actions::RenamePreset>(juce::String("Live"), juce::String("Stage"));
    EXPECT_FALSE(live.exists());
    const auto stage = presetFileOf("Stage");
    ASSERT_TRUE(stage.existsAsFile());
    // A rename has to change the name stored in the file as well as the file's own, while the
    // creation date stays as it was.
    EXPECT_EQ(presetFile::read(stage)->metadata.name, "Stage");
    EXPECT_EQ(presetFile::read(stage)->metadata.dateCreated, created);
    EXPECT_EQ(namesOf(model.getPresets()), std::vector<juce::String> { "Stage" });
    EXPECT_EQ(model.getActivePreset(), juce::String("Stage"));

    // Chosen without an extension, to see the export add it.
    const auto chosen = juce::File(juce::String((elsewhere / "gig").string()));
    dispatchAndSettle<actions::ExportPreset>(juce::String("Stage"), chosen);
    const auto exported = chosen.getSiblingFile("gig.kd2");
    ASSERT_TRUE(exported.existsAsFile()) << "\".kd2\" is added to the chosen name";
    EXPECT_EQ(exported.loadFileAsString(), stage.loadFileAsString());
    // The second export goes onto the file the first one made. Afterwards the folder must still
    // hold one file: the old one is replaced, and no second extension is added.
    dispatchAndSettle<actions::ExportPreset>(juce::String("Stage"), exported);
    EXPECT_EQ(everyFileUnder(juce::String(elsewhere.path().string())).size(), 1u) << "a \".kd2\" is not doubled";

    dispatchAndSettle<actions::DeletePreset>(juce::String("Stage"));
    EXPECT_FALSE(stage.exists());
    EXPECT_TRUE(model.getPresets().empty());
    EXPECT_FALSE(model.getActivePreset().has_value());
    EXPECT_TRUE(recorder.all<actions::NotifyPresetImportFailed>().empty());
    EXPECT_TRUE(everyFileUnder("Presets").empty()) << "no temporary file is left behind";
    // Five answers for the save, the overwrite, the rename and the two exports. Loading and
    // deleting are not answered with this action, so they leave no entry.
    const std::vector<Write> answered { Write::save, Write::overwrite, Write::rename, Write::exportToFile,
        Write::exportToFile };
    EXPECT_EQ(writesDone(), answered);
    EXPECT_TRUE(recorder.all<actions::NotifyPresetWriteFailed>().empty());
}

TEST_F(PresetsOnASimulatedDuon, ARestartListsTheProductsPresetsOldestFirst)
{
    ASSERT_TRUE(connectDuon());
    // Saved before the other two are written but dated last. The expected order therefore matches
    // neither the order of writing nor the alphabet, which would put Middle first.
    dispatchAndSettle<actions::SavePreset>(juce::String("Newest"));
    // A ValueTree refers to shared data, so a deep copy is needed for a tree that stays as it is
    // when the model changes.
    const auto device = model.getDeviceSubtree().createCopy();
    const auto now = juce::Time::getCurrentTime();
    const auto writePreset = [&](const juce::String& name, juce::RelativeTime age) {
        // The two dates lie in the past by the given age, which puts presets of different ages in
        // the folder without waiting. The fatal assertion works here because the lambda returns
        // nothing.
        ASSERT_TRUE(presetFile::write(presetFileOf(name), { name, 1, now - age, now - age }, device));
    };
    writePreset("Oldest", juce::RelativeTime::days(2));
    writePreset("Middle", juce::RelativeTime::hours(1));
    // The following files lie in the same folder and must stay off the list: one of another
    // product, one that breaks off in the middle of a tag, and one with another extension.
    auto otherProduct = device.createCopy();
    otherProduct.setProperty("productId", 0x8215, nullptr);
    ASSERT_TRUE(presetFile::write(presetFileOf("Other product"), { "Other product", 1, now, now }, otherProduct));
    ASSERT_TRUE(presetFileOf("Truncated").replaceWithText("<Preset name=\"Truncated\" version=\"1\"><Dev"));
    ASSERT_TRUE(presetFileOf("Notes").withFileExtension("txt").replaceWithText("not a preset"));

    restart();
    EXPECT_TRUE(model.getPresets().empty()) << "no device, no presets";
    ASSERT_TRUE(connectDuon());
    EXPECT_EQ(namesOf(model.getPresets()), (std::vector<juce::String> { "Oldest", "Middle", "Newest" }));
    EXPECT_FALSE(model.getActivePreset().has_value());

    // No message loop runs between this call and the check, so the list has to be empty as soon as
    // the device is gone.
    model.clearDevice();
    EXPECT_TRUE(model.getPresets().empty());
}

TEST_F(PresetsOnASimulatedDuon, NamesThatCannotNameAFileAreRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(connectDuon());
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    // Saved last, so this one is the active preset. It stays active through the loop below even
    // though the refused renames are aimed at the other.
    dispatchAndSettle<actions::SavePreset>(juce::String("Taken"));
    const auto before = everyFileUnder("");
    const auto listed = model.getPresets();

    // Two of the names are paths that would lead out of the product's folder or into a subfolder,
    // one is a byte over the limit, since each of its letters is one byte in UTF-8, and the last
    // belongs to another preset.
    for (const auto& name : { juce::String("../x"), juce::String("a/b"), juce::String(),
             juce::String::repeatedString("n", presetName::maximumBytes + 1), juce::String("Taken") })
    {
        SCOPED_TRACE(name.toStdString());
        recorder.clear();
        dispatchAndSettle<actions::SavePreset>(name);
        // The same name goes through both ways of creating a file, which is why two failures are
        // expected in each round.
        dispatchAndSettle<actions::RenamePreset>(juce::String("Live"), name);
        EXPECT_EQ(everyFileUnder(""), before);
        EXPECT_EQ(model.getPresets(), listed);
        EXPECT_EQ(model.getActivePreset(), juce::String("Taken"));
        // Answered all the same, so that a dialog waiting for the answer says why.
        EXPECT_EQ(recorder.all<actions::NotifyPresetWriteFailed>().size(), 2u);
        EXPECT_TRUE(writesDone().empty());
    }
    EXPECT_TRUE(everyFileUnder(juce::String(elsewhere.path().string())).empty());
}

TEST_F(PresetsOnASimulatedDuon, UnreadableAndForeignPresetsReportTheFailureAndChangeNothing)
{
    ASSERT_TRUE(connectDuon());
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    const auto device = model.getDeviceSubtree().createCopy();
    auto otherProduct = device.createCopy();
    otherProduct.setProperty("productId", 0x8215, nullptr);
    const auto now = juce::Time::getCurrentTime();
    // Complete in every other respect, so the load gets past the format and fails on the product.
    ASSERT_TRUE(presetFile::write(presetFileOf("Foreign"), { "Foreign", 1, now, now }, otherProduct));
    // One above the current version is the smallest that counts as a later one.
    ASSERT_TRUE(
        presetFile::write(presetFileOf("Future"), { "Future", presetFile::formatVersion + 1, now, now }, device));
    const auto whole = presetFileOf("Live").loadFileAsString();
    ASSERT_TRUE(presetFileOf("Truncated").replaceWithText(whole.substring(0, whole.length() / 2)));
    // Versions no int holds once read as 0, the current format's predecessor, and loaded.
    ASSERT_TRUE(whole.contains("version=\"1\""));
    // 4294967297 is 2 to the power of 32 plus 1, which would wrap to 1 in 32 bits, and the
    // negative number lies beyond 64 bits too. The replaced text ends with its quotation mark, so
    // a version of 1.0 in an XML declaration would not match.
    for (const auto* version : { "4294967297", "-99999999999999999999" })
        ASSERT_TRUE(presetFileOf(juce::String("Version ") + version)
                        .replaceWithText(whole.replace("version=\"1\"", juce::String("version=\"") + version + "\"")));

    struct Case
    {
        const char* name;
        Reason reason;
        // What the user is told, after the file's name.
        const char* told;
    };
    // Nothing is written for the last name, so its load finds no file.
    const Case cases[] = {
        { "Foreign", Reason::otherProduct, "A preset of another product" },
        { "Future", Reason::notAReadablePreset,
            "Not a readable preset (the preset was saved by a later version of the application)" },
        { "Version 4294967297", Reason::notAReadablePreset,
            "Not a readable preset (its format version is no number this application can read)" },
        { "Version -99999999999999999999", Reason::notAReadablePreset,
            "Not a readable preset (its format version is no number this application can read)" },
        { "Truncated", Reason::notAReadablePreset, "Not a readable preset (the file is not well-formed XML in UTF-8)" },
        { "Missing", Reason::notAReadablePreset, "Not a readable preset (the file is not there)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.clear();
        dispatchAndSettle<actions::LoadPreset>(juce::String(c.name));
        const auto* failure = recorder.single<actions::NotifyPresetImportFailed>();
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(failure->details, juce::String(c.name) + ".kd2: " + c.told);
        // Without this request nothing reaches the device, so a preset that fails to load cannot
        // be applied in part.
        EXPECT_EQ(recorder.single<actions::SetPresetDeviceState>(), nullptr);
        EXPECT_EQ(model.getActivePreset(), juce::String("Live"));
        // The files written directly into the folder do not appear in the list, although a failed
        // load has just tried to read one of them.
        EXPECT_EQ(namesOf(model.getPresets()), std::vector<juce::String> { "Live" });
    }
}

TEST_F(PresetsOnASimulatedDuon, AFileCannotPushValuesBeyondTheShownDevice)
{
    ASSERT_TRUE(connectDuon());
    const auto preamp = firstPreamp();
    auto crafted = *model.getDeviceState();
    for (auto& group : crafted.inputGroups)
        for (auto& input : group.channels)
            if (input.id == preamp.id)
            {
                input.controls.preampGain = utils::Level(1.0e6f);
                // The file claims a range wide enough for its own gain. Were that range believed,
                // 1,000,000 would pass as valid, so the limit has to come from the shown device.
                input.controls.preampGainRange = vov::GainRange { utils::Level(0.0f), utils::Level(1.0e9f) };
            }
    auto stranger = preamp;
    stranger.id = vov::SourceId { 4000 };
    // getReference gives the group inside the array. Reading it with operator[] would give a copy,
    // and the added channel would be lost.
    crafted.inputGroups.getReference(0).channels.add(stranger);
    const auto now = juce::Time::getCurrentTime();
    ASSERT_TRUE(presetFile::write(presetFileOf("Crafted"), { "Crafted", 1, now, now }, buildDeviceTree(crafted)));

    dispatchAndSettle<actions::LoadPreset>(juce::String("Crafted"));
    const auto* applied = recorder.single<actions::SetPresetDeviceState>();
    ASSERT_NE(applied, nullptr);
    // Looks at the state as it is sent to the mediation, before any delay fires. The unknown
    // channel is dropped and the gain is brought down to the device's maximum, while the preset as
    // a whole still loads.
    const auto inputs = flattenInputGroups(applied->state.inputGroups);
    EXPECT_FALSE(InputChannel::findById(inputs, stranger.id).has_value());
    EXPECT_EQ(InputChannel::findById(inputs, preamp.id)->controls.preampGain, preamp.controls.preampGainRange->maximum);
}

TEST_F(PresetsOnASimulatedDuon, AFailedWriteLeavesThePresetAndTheModelAsTheyWere)
{
    ASSERT_TRUE(connectDuon());
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    const auto listed = model.getPresets();
    // A folder in the file's place: the rename over it fails, as a full disk or a lost mount would.
    const auto live = presetFileOf("Live");
    // The file has to go first, because its name is needed for a folder.
    ASSERT_TRUE(live.deleteFile());
    // JUCE's create() also makes the missing parent, so the preset's path becomes a folder with
    // something in it, and a file cannot be renamed over that.
    ASSERT_TRUE(live.getChildFile("keep").create());

    dispatchAndSettle<actions::OverwritePreset>(juce::String("Live"));
    EXPECT_EQ(model.getPresets(), listed);
    EXPECT_TRUE(live.getChildFile("keep").existsAsFile());
    ASSERT_NE(recorder.single<actions::NotifyPresetWriteFailed>(), nullptr);
    // The wording shows that the write got as far as putting the finished file in place, and did
    // not fail earlier on the temporary one.
    EXPECT_TRUE(recorder.single<actions::NotifyPresetWriteFailed>()->message.contains("could not replace"));
    // Looks for names that start with a dot, in the preset's own folder.
    const auto hidden = live.getParentDirectory().findChildFiles(juce::File::findFiles, false, ".*");
    EXPECT_TRUE(hidden.isEmpty()) << "the temporary file is removed";
}

TEST_F(PresetsOnASimulatedDuon, NamesUpToTheFileSystemsLimitAreWrittenAndLongerOnesRefused)
{
    ASSERT_TRUE(connectDuon());
    // The text goes through fromUTF8 because juce::String expects plain ASCII from a bare char
    // pointer.
    const auto repeated = [](const char* utf8, int times)
    { return juce::String::repeatedString(juce::String::fromUTF8(utf8), times); };
    struct Case
    {
        const char* label;
        juce::String name;
        bool written;
    };
    // The limit counts UTF-8 bytes, not characters. 225 Latin letters take 225 bytes, 75 CJK
    // characters of 3 bytes take 225 as well, and 56 emoji of 4 bytes take 224, which leaves room
    // for one letter. The refused names come to 226 bytes each.
    const Case cases[] = {
        { "Latin at the limit", repeated("a", 225), true },
        { "Latin one past", repeated("b", 226), false },
        { "CJK at the limit", repeated("\u97f3", 75), true },
        { "CJK one past", repeated("\u697d", 75) + "a", false },
        { "emoji at the limit", repeated("\U0001F3B8", 56) + "a", true },
        { "emoji one past", repeated("\U0001F941", 56) + "ab", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        recorder.clear();
        dispatchAndSettle<actions::SavePreset>(c.name);
        EXPECT_EQ(presetFileOf(c.name).existsAsFile(), c.written);
        EXPECT_EQ(model.hasPreset(c.name), c.written);
        EXPECT_EQ(writesDone().size(), c.written ? 1u : 0u);
        if (c.written)
            continue;
        const auto* refused = recorder.single<actions::NotifyPresetWriteFailed>();
        ASSERT_NE(refused, nullptr);
        EXPECT_TRUE(refused->message.contains("225 bytes")) << refused->message;
    }
    // The longest name also renames, and the renamed file lists on the next start.
    const auto longest = repeated("\u97f3", 74) + "ab";
    dispatchAndSettle<actions::RenamePreset>(repeated("a", 225), longest);
    EXPECT_TRUE(presetFileOf(longest).existsAsFile());
    restart();
    ASSERT_TRUE(connectDuon());
    EXPECT_TRUE(model.hasPreset(longest));
    // Three of the six names were written, and the rename replaced one of them without adding
    // another.
    EXPECT_EQ(model.getPresets().size(), 3u);
}

// An import never takes the place of one of the user's presets: a name that is taken is numbered.
TEST_F(PresetsOnASimulatedDuon, AnImportNeverTakesTheNameOfTheUsersPreset)
{
    ASSERT_TRUE(connectDuon());
    const auto preamp = firstPreamp();
    const auto savedGain = *preamp.controls.preampGain;
    const auto range = *preamp.controls.preampGainRange;
    // Differs from the saved gain, so the gain in a file tells the user's preset from the imported
    // one.
    const auto otherGain = savedGain == range.minimum ? range.maximum : range.minimum;
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    const auto users = presetFileOf("Live").loadFileAsString();
    const auto incoming = presetElsewhere("Live.kd2", "Live", otherGain);

    recorder.clear();
    // The same file twice in one request: the first copy finds Live taken and becomes Live 2, and
    // the second must see that one too and becomes Live 3.
    dispatchAndSettle<actions::ImportPresets>(std::vector<juce::File> { incoming, incoming }, Method::loadPresetDialog);
    EXPECT_EQ(namesOf(model.getPresets()), (std::vector<juce::String> { "Live", "Live 2", "Live 3" }));
    EXPECT_EQ(presetFileOf("Live").loadFileAsString(), users) << "the user's file is untouched";
    EXPECT_EQ(savedGainOf(presetFileOf("Live 2")), otherGain);
    // The number goes into the stored name as well, so the file and what it says of itself agree.
    EXPECT_EQ(presetFile::read(presetFileOf("Live 2"))->metadata.name, "Live 2");
    EXPECT_TRUE(recorder.all<actions::NotifyPresetImportFailed>().empty());
    EXPECT_EQ(dialogsShown(), std::vector<Modal::Dialog> { Modal::Dialog::loadPreset }) << "the list shows the result";

    // Moves the device off the saved gain, so that its return below can only come from the loaded
    // preset.
    bus.dispatch<actions::SetPreampGain>(preamp.id, otherGain);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return gainOf(preamp.id) == otherGain; }));
    dispatchAndSettle<actions::LoadPreset>(juce::String("Live"));
    ASSERT_NE(recorder.single<actions::SetPresetDeviceState>(), nullptr);
    EXPECT_TRUE(runUntilApplied([&] { return gainOf(preamp.id) == savedGain; })) << "the user's own preset loads";

    // A name at the limit makes room for its number by a whole character.
    const auto longest = juce::String::repeatedString(juce::String::fromUTF8("\u97f3"), 75);
    dispatchAndSettle<actions::SavePreset>(longest);
    dispatchAndSettle<actions::ImportPresets>(std::vector<juce::File> { presetElsewhere("long.kd2", longest, otherGain) },
        Method::gettingStartedWithPresetsDialog);
    // 75 characters of 3 bytes fill the 225 bytes, and the space and digit need 2 more. Cutting 2
    // bytes would split a character, so a whole one goes: 74 times 3 plus 2 makes 224.
    const auto numbered = juce::String::repeatedString(juce::String::fromUTF8("\u97f3"), 74) + " 2";
    EXPECT_TRUE(model.hasPreset(numbered));
    EXPECT_EQ(savedGainOf(presetFileOf(numbered)), otherGain);
    EXPECT_EQ(savedGainOf(presetFileOf(longest)), savedGain);
}

// A downloaded preset's stored name becomes its copy's file name. One that cannot name a file was
// counted as taken under every number, so the import failed only after trying 9,999 of them, and
// for the wrong reason; an overlong one was cut and numbered though nothing was taken.
TEST_F(PresetsOnASimulatedDuon, AnImportWhoseStoredNameCannotNameAFileFailsForTheNameRulesReason)
{
    ASSERT_TRUE(connectDuon());
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    const auto gain = firstPreamp().controls.preampGain.value();
    const auto files = everyFileUnder("Presets");
    const auto listed = model.getPresets();
    // Separators, parent folders, a leading dot, control characters and 300 letters where 225
    // bytes are allowed. presetName::check must refuse each one, which the loop asserts before it
    // reads the error.
    const juce::String names[] = { "a/b", "../../../evil", "C:\\evil", ".hidden", "Live\x01", "Tab\tName",
        juce::String::repeatedString("L", 300) };
    for (const auto& name : names)
    {
        SCOPED_TRACE(name.toStdString());
        recorder.clear();
        // The file's own name is harmless and the same in each round, so the failure can come only
        // from the name stored inside.
        const auto file = presetElsewhere("Downloaded.kd2", name, gain);
        dispatchAndSettle<actions::ImportPresets>(std::vector<juce::File> { file }, Method::loadPresetDialog);
        const auto* failed = recorder.single<actions::NotifyPresetImportFailed>();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->reason, Reason::notAReadablePreset);
        // The expected reason is taken from the rule itself, so the message has to pass on what
        // the check says and not a wording of its own.
        const auto rule = presetName::check(name);
        ASSERT_FALSE(rule);
        EXPECT_EQ(failed->details,
            "Downloaded.kd2: the name it holds cannot name a preset (" + juce::String(rule.error().what()) + ")");
        EXPECT_EQ(everyFileUnder("Presets"), files);
        EXPECT_EQ(model.getPresets(), listed);
        EXPECT_EQ(dialogsShown(), std::vector<Modal::Dialog> { Modal::Dialog::presetImportFailure });
        EXPECT_TRUE(shownByThemselves());
    }
}

// A full disk: every write fails, as it would for any user, root included.
TEST_F(PresetsOnASimulatedDuon, EveryFailedWriteIsAnsweredWithWhatAndWhyAndChangesNothing)
{
    ASSERT_TRUE(connectDuon());
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));
    // Written while the disk still takes files, because the simulated failure would hit the test's
    // own writes too.
    const auto drums = presetElsewhere("Drums.kd2", "Drums", firstPreamp().controls.preampGain.value());
    const auto chosen = juce::File(juce::String((elsewhere / "gig.kd2").string()));
    const auto files = everyFileUnder("");
    const auto live = presetFileOf("Live").loadFileAsString();
    const auto listed = model.getPresets();

    struct Case
    {
        const char* label;
        // Held as a function, so that building the table dispatches nothing and the request runs
        // while the disk is full.
        std::function<void()> request;
        Write write;
        const char* told;
        // The file the message names: the preset's own, never the write's hidden temporary one.
        juce::File named;
    };
    // A rename is expected to name its target, Stage, and an export the chosen file, since these
    // are the files that could not be written.
    const Case cases[] = {
        { "save", [&] { bus.dispatch<actions::SavePreset>(juce::String("Gig")); }, Write::save,
            "The preset \"Gig\" could not be saved: ", presetFileOf("Gig") },
        { "overwrite", [&] { bus.dispatch<actions::OverwritePreset>(juce::String("Live")); }, Write::overwrite,
            "The preset \"Live\" could not be overwritten: ", presetFileOf("Live") },
        { "rename", [&] { bus.dispatch<actions::RenamePreset>(juce::String("Live"), juce::String("Stage")); },
            Write::rename, "The preset \"Live\" could not be renamed: ", presetFileOf("Stage") },
        { "export", [&] { bus.dispatch<actions::ExportPreset>(juce::String("Live"), chosen); }, Write::exportToFile,
            "The preset \"Live\" could not be exported: ", chosen },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        recorder.clear();
        {
            // Full for this block only. The drains belong inside it, because a write may happen in
            // a message that runs after the dispatch returns.
            const test::FullDisk full;
            c.request();
            testsupport::drainMessageLoop();
            testsupport::drainMessageLoop();
        }
        const auto* failed = recorder.single<actions::NotifyPresetWriteFailed>();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->write, c.write);
        EXPECT_TRUE(failed->message.startsWith(c.told)) << failed->message;
        // This is the system's text for EFBIG, the error with which the simulated disk turns
        // writes down.
        EXPECT_TRUE(failed->message.endsWith("File too large")) << failed->message;
        EXPECT_TRUE(failed->message.contains(c.named.getFullPathName() + ": ")) << failed->message;
        EXPECT_FALSE(failed->message.contains(".partial-")) << failed->message;
        EXPECT_TRUE(writesDone().empty()) << "nothing is counted as written";
        EXPECT_EQ(dialogsShown(), std::vector<Modal::Dialog> { Modal::Dialog::presetWriteFailure })
            << "no name dialog waits: the failure dialog says it";
        EXPECT_TRUE(shownByThemselves());
        EXPECT_EQ(everyFileUnder(""), files);
        // The list of paths would not show a file cut short or half overwritten, so the text is
        // compared too.
        EXPECT_EQ(presetFileOf("Live").loadFileAsString(), live);
        EXPECT_FALSE(chosen.exists());
        EXPECT_EQ(model.getPresets(), listed);
        EXPECT_EQ(model.getActivePreset(), juce::String("Live"));
    }

    recorder.clear();
    {
        // An import is tried apart from the table, because it answers with another action, a
        // reason of its own and another dialog.
        const test::FullDisk full;
        bus.dispatch<actions::ImportPresets>(std::vector<juce::File> { drums }, Method::secondLaunch);
        testsupport::drainMessageLoop();
        testsupport::drainMessageLoop();
    }
    const auto* failed = recorder.single<actions::NotifyPresetImportFailed>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->reason, Reason::notWritten);
    EXPECT_EQ(failed->method, Method::secondLaunch);
    EXPECT_TRUE(failed->details.startsWith("Drums.kd2: its copy could not be stored among your presets: "))
        << failed->details;
    EXPECT_TRUE(failed->details.endsWith("File too large")) << failed->details;
    // Names the place of the copy among the user's presets, not the file it was read from.
    EXPECT_TRUE(failed->details.contains(presetFileOf("Drums").getFullPathName() + ": ")) << failed->details;
    EXPECT_EQ(dialogsShown(), std::vector<Modal::Dialog> { Modal::Dialog::presetImportFailure });
    // The last action recorded: for files handed over by a second launch, the windows come forward
    // after the failure and its dialog have been sent.
    EXPECT_EQ(recorder.names().back(), "BringAllWindowsToFront");
    EXPECT_FALSE(model.hasPreset("Drums"));
    EXPECT_EQ(everyFileUnder(""), files);
}

// Every write and flush succeeded and only the close failed, as a network share fails: the
// message once gave a reason left over from before ("Success") and the temporary file's name.
TEST_F(PresetsOnASimulatedDuon, AWriteThatFailsAsItClosesIsToldWithTheClosesReason)
{
    ASSERT_TRUE(connectDuon());
    recorder.clear();
    {
        // Aims at the temporary file by the start of its name, so closing other files goes on
        // working.
        const test::FailingClose failing("Gig.kd2.partial-");
        dispatchAndSettle<actions::SavePreset>(juce::String("Gig"));
        // One failure shows that the close really was reached and that the write was not tried a
        // second time.
        EXPECT_EQ(failing.getFailures(), 1);
    }
    const auto* failed = recorder.single<actions::NotifyPresetWriteFailed>();
    ASSERT_NE(failed, nullptr);
    // Compared in full, with the preset's own path and the system's text for EIO, so neither the
    // temporary name nor an older error can slip in.
    EXPECT_EQ(failed->message,
        "The preset \"Gig\" could not be saved: could not write " + presetFileOf("Gig").getFullPathName() + ": "
            + juce::String(std::strerror(EIO)));
    EXPECT_FALSE(model.hasPreset("Gig"));
    EXPECT_TRUE(everyFileUnder("Presets").empty()) << "neither the preset nor its temporary file is left";
}

TEST_F(PresetsOnASimulatedDuon, WithACustomExportFolderTheCopyGoesThereAndNoChooserOpens)
{
    testsupport::TemporaryDirectory exports;
    // The preferences location is given again beside the export folder, so the presets stay in the
    // fixture's folder while this command line is in force.
    const korvalund::ScopedCommandLine withExportFolder { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(folder.path().string()),
        "--custom-preset-export-location=" + juce::String(exports.path().string()) } };
    ASSERT_TRUE(connectDuon());
    dispatchAndSettle<actions::SavePreset>(juce::String("Live"));

    std::optional<juce::File> picked;
    PresetFilePicker picker;
    picker.openForExport("Live", [&](juce::File file) { picked = file; });
    const auto expected = juce::File(juce::String((exports / "Live.kd2").string()));
    // Nothing has run the message loop since the call, so the callback must have been called
    // inside openForExport.
    EXPECT_EQ(picked, expected) << "answered at once";

    // The action carries no chosen file, and yet the copy must land where the picker said: the
    // export follows the custom folder by itself.
    dispatchAndSettle<actions::ExportPreset>(juce::String("Live"), juce::File());
    ASSERT_TRUE(expected.existsAsFile());
    EXPECT_EQ(presetFile::read(expected)->metadata.name, "Live");
}

// Needs no device and no mediation, since the folder is worked out from the product's name and the
// command line alone.
TEST(PresetFolder, AnEditionSharesItsProductsFolderAndADeviceNameCannotLeavePresets)
{
    testsupport::TemporaryDirectory folder;
    const korvalund::ScopedCommandLine commandLine { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) } };
    const auto presets = juce::File(juce::String((folder / "Presets").string()));
    struct Case
    {
        const char* productName;
        std::optional<juce::File> expected;
    };
    // An edition drops its suffix and shares the folder of the product it belongs to. A name with
    // a path separator gets no folder, even where, as with a/b, the path would still lie under
    // Presets.
    const Case cases[] = {
        { "Tamberly Duon 4th Gen", presets.getChildFile("Tamberly Duon 4th Gen") },
        { "Tamberly Duon 4th Gen Orvane Edition", presets.getChildFile("Tamberly Duon 4th Gen") },
        { "Zeq Zenth", presets.getChildFile("Zeq Zenth") },
        { "Tamberly ../../etc", std::nullopt },
        { "Tamberly a/b", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productName);
        // Compares paths only, so the folders need not exist on disk.
        EXPECT_EQ(presetFile::getFolder(ProductName(c.productName)), c.expected);
    }
}

} // namespace

} // namespace presetsMediatorTests
} // namespace tamberly
