/*
 * Tests a boolean feature flag that starts from a JSON cache file, can be overridden by command
 * line options, and is saved and announced to listeners. Each test sets the command line first,
 * then builds controllers on the fixture's bus and compares the flag in memory with what is on
 * disk, since the two may differ. Direct calls are checked at once, while actions sent over the
 * bus need the message loop to run.
 */
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/ExperimentalFeaturesController.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace experimentalFeaturesControllerTests
{

namespace
{

using korvalund::ExperimentalFeaturesController;
using State = ExperimentalFeaturesController::State;
using SaveProcess = ExperimentalFeaturesController::SaveProcess;

struct Recorder : ExperimentalFeaturesController::Listener
{
    void onExperimentalFeaturesStateChanged(ExperimentalFeaturesController& controller) override
    {
        // The flag is read back during the callback, so the recorded values are right only if the
        // controller updates its state before it notifies.
        states.push_back(controller.isEnabled());
    }
    std::vector<bool> states;
};

struct ExperimentalFeaturesTest : testing::Test
{
    // TemporaryFile only picks an unused name and deletes what is there at the end, so a test
    // begins without a cache file. It must be declared before cache, which is initialised from it.
    juce::TemporaryFile temporary { ".json" };
    juce::File cache = temporary.getFile();
    korvalund::ActionDispatcher bus;

    juce::String cacheText() const { return cache.loadFileAsString(); }
};

TEST_F(ExperimentalFeaturesTest, StartsFromTheCacheFileThenTheCommandLine)
{
    struct Case
    {
        const char* description;
        std::optional<const char*> stored; // none: no file
        juce::StringArray arguments;
        bool enabled;
        const char* storedAfterwards; // none: the file is left as it was
    };
    // Compared exactly, CRLF line ends and indentation included. The stored inputs are compact, so
    // a match shows that construction wrote the file again, with the stored value and not the one
    // from the option.
    const char* const storedTrue = "{\r\n  \"experimental-features-enabled\": true\r\n}";
    const char* const storedFalse = "{\r\n  \"experimental-features-enabled\": false\r\n}";
    const Case cases[] = {
        { "no file", std::nullopt, {}, false, nullptr },
        { "stored true", "{\"experimental-features-enabled\": true}", {}, true, storedTrue },
        { "stored true, disabled for this run", "{\"experimental-features-enabled\": true}",
            { "--disable-experimental-features" }, false, storedTrue },
        { "stored false, enabled for this run", "{\"experimental-features-enabled\": false}",
            { "--enable-experimental-features" }, true, storedFalse },
        { "both options: disabled", std::nullopt,
            { "--disable-experimental-features", "--enable-experimental-features" }, false, nullptr },
        { "options are matched whole and exactly", std::nullopt,
            { "--Enable-experimental-features", "--enable-experimental-features=1" }, false, nullptr },
        { "empty object: untouched", "{}", {}, false, "{}" },
        { "not JSON: untouched", "{oops", {}, false, "{oops" },
        { "stored text reads as a boolean", "{\"experimental-features-enabled\": \"1\"}", {}, true, storedTrue },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        // The cases share one path, so text left by the previous case would otherwise be loaded by
        // one that expects no file.
        cache.deleteFile();
        if (c.stored)
        {
            ASSERT_TRUE(cache.replaceWithText(*c.stored));
        }
        const korvalund::ScopedCommandLine commandLine(c.arguments);

        const ExperimentalFeaturesController controller(bus, cache);
        EXPECT_EQ(controller.isEnabled(), c.enabled);
        if (c.storedAfterwards == nullptr)
            EXPECT_FALSE(cache.exists());
        else
            EXPECT_EQ(cacheText(), c.storedAfterwards);
    }
}

TEST_F(ExperimentalFeaturesTest, ChangesAreSavedAndReportedInOrder)
{
    const korvalund::ScopedCommandLine commandLine({});
    ExperimentalFeaturesController controller(bus, cache);
    Recorder first, second;
    controller.addListener(first);
    controller.addListener(second);
    controller.addListener(first);

    controller.enable();
    EXPECT_EQ(cacheText(), "{\r\n  \"experimental-features-enabled\": true\r\n}");
    controller.setState(State::disabled, SaveProcess::doNotSave);
    EXPECT_FALSE(controller.isEnabled());
    EXPECT_TRUE(cacheText().contains("true")) << "doNotSave must leave the file";
    controller.enable(); // no change of state, still reported
    // Three reports, from enable, the unsaved disable and the repeated enable, give two entries
    // each for first, which was added twice, and one each for second.
    EXPECT_EQ(first.states, (std::vector<bool> { true, true, false, false, true, true }));
    EXPECT_EQ(second.states, (std::vector<bool> { true, false, true }));

    controller.removeListener(first);
    controller.disable();
    // One removal drops both registrations, so the count stays at six after disable.
    EXPECT_EQ(first.states.size(), 6u);
    EXPECT_EQ(second.states.back(), false);
    EXPECT_TRUE(cacheText().contains("false"));
}

TEST_F(ExperimentalFeaturesTest, StateActionOnTheBusEnablesAndSaves)
{
    const korvalund::ScopedCommandLine commandLine({});
    ExperimentalFeaturesController controller(bus, cache);
    Recorder recorder;
    controller.addListener(recorder);

    // An action sent through a copy of the dispatcher must still reach the controller built on the
    // original.
    const korvalund::ActionDispatcher copy(bus);
    copy.dispatch<ExperimentalFeaturesController::ExperimentalFeaturesStateAction>(true);
    EXPECT_FALSE(controller.isEnabled()) << "the asynchronous bus delivers later";
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return controller.isEnabled(); }));
    EXPECT_TRUE(cacheText().contains("true"));

    // If this base action caused a report, the recorder would end with a third entry.
    bus.dispatch<korvalund::Action>();
    bus.dispatch<ExperimentalFeaturesController::ExperimentalFeaturesStateAction>(false);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! controller.isEnabled(); }));
    EXPECT_EQ(recorder.states, (std::vector<bool> { true, false })) << "other actions are ignored";
}

TEST_F(ExperimentalFeaturesTest, WithoutUsableFolderNothingIsKept)
{
    // The option turns the flag on with no file involved, so the disable below is a real change
    // held only in memory.
    const korvalund::ScopedCommandLine commandLine({ "--enable-experimental-features" });
    ExperimentalFeaturesController withoutFile(bus);
    EXPECT_FALSE(withoutFile.cacheLocationIsValid());
    EXPECT_TRUE(withoutFile.isEnabled());
    withoutFile.disable();
    EXPECT_FALSE(withoutFile.isEnabled());

    const auto missingFolder = cache.getSiblingFile("no-such-folder").getChildFile("flag.json");
    ExperimentalFeaturesController elsewhere(bus, missingFolder);
    EXPECT_FALSE(elsewhere.cacheLocationIsValid());
    elsewhere.enable();
    EXPECT_FALSE(missingFolder.getParentDirectory().exists());
    // The cache file does not exist here either, but its folder does, and that is enough for a
    // valid location.
    EXPECT_TRUE(ExperimentalFeaturesController(bus, cache).cacheLocationIsValid());
}

} // namespace

} // namespace experimentalFeaturesControllerTests
