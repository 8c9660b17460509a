/*
 * Checks how options and environment variables are read: the printed help, option values,
 * developer switches and the query for carried firmware. Arguments and variables are installed
 * through scoped objects, which must be alive while the tested code reads them, so the tables
 * build them anew in each row. The help is caught by swapping the buffer of std::cout. The
 * firmware query differs in that it gets its arguments directly, not from the installed command
 * line.
 */
#include "app/CommandLineOptions.h"

#include "device/Firmware.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/Environment.h"
#include "model/Model.h"
#include "ui/modal/ConnectVirtualDeviceDialog.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace commandLineOptionsTests
{

namespace
{

using namespace tamberly;

// Standard output while it lives.
struct CapturedOutput
{
    // Has to stand before previous, whose initialiser already hands this stream's buffer to
    // std::cout. The destructor's body puts the old buffer back before text is destroyed.
    std::ostringstream text;
    std::streambuf* previous = std::cout.rdbuf(text.rdbuf());
    ~CapturedOutput() { std::cout.rdbuf(previous); }
};

// Compared character by character, with the blank after "Commands:" and the final line break, so a
// changed text in the printer's table needs the same change here. A row is two blanks, the option
// padded to the longest one's 51 characters, two more blanks and the text, which puts 2 + 51 + 2 =
// 55 characters before it.
const char* const expectedHelp = R"(Commands: 
  --help                                               Show the help
  --bypass-updater                                     Disable the auto updater from running
  --skip-first-update-check                            Dont do the first update check
  --bypass-firmware-updates                            Disable checking and updating firmware on device connection. Beware: that this may cause bugs/issues related to firmware incompatibility. Use at your own risk.
  --bypass-analytics                                   Disable the analytics
  --test-analytics                                     Tests the analytics as if they were running, but wont send events
  --analytics-log-file=<FILENAME>                      Where to write analytics events logs, defaults to 'analytics_events.json'
  --auto-connect=<DEVICE>                              Auto connect to a virtual device. Options supported for device are [Brask, Duon, DuonFF, Hexor, Narvog2, Pimo, Quarn, Vesk, Veskg2, Veskg3, Zenth, vorstenplusostvo, vorstenusbostvo]
  --language=<LANG>                                    Specify the language to use
  --skip-kd1-updater                                   Skip the KD1 updater
  --allow-multiple-instances                           Are multiple instances allowed to run concurrently. Has corresponding env var (ALLOW_MULTIPLE_INSTANCES=ENABLED)
  --force-kd1-updater                                  Force the KD1 updater to run
  --enable-model-dump                                  Enable dumping of the model. Has corresponding env var (ENABLE_MODEL_DUMP=ENABLED)
  --enable-component-dump                              Enable dumping of the component tree. Has corresponding env var (ENABLE_COMPONENT_DUMP=ENABLED)
  --enable-simulate-low-power-mode                     Enable toggling low power mode. Has corresponding env var (ENABLE_SIMULATE_LOW_POWER_MODE=ENABLED)
  --enable-virtual-devices                             Enable virtual devices. Has corresponding env var (ENABLE_VIRTUAL_DEVICES=ENABLED)
  --enable-analytics-logging                           Log analytics activity to the console. Has corresponding env var (ENABLE_ANALYTICS_LOGGING=ENABLED)
  --trigger-first-run-experience                       Force the first-run-experience UI to display even if it is not the first run of the app
  --bypass-first-run-experience                        Skip the first-run-experience UI even if it is the first run of the app
  --bypass-loading-page                                Skip the loading animation to speed up app launch
  --force-firmware-update=<FACTORY_DEFAULT_BEHAVIOUR>  Force a firmware update to the latest. Supported options are [noFactoryDefault, defaultsDestructive, defaultsNonDestructive]
  --custom-firmware=<PATH>                             Absolute path to a firmware binary or bundle to use instead of the built-in one. Use at your own risk.
  --custom-user-preferences-location=<DIRECTORY>       Set a custom location to save/load user preferences files
  --custom-preset-export-location=<DIRECTORY>          Set a custom location to export presets to, skipping the file picker entirely
  --ignore-physical-devices                            Only allow virtual devices to be connected
  --ignore-custom-window-size                          Ignore the custom window size stored in the settings file
  --bypass-kd1-install-check                           Bypass the KD1 install checks, and it's associated prompt page. To use legacy devices you'll need to manually stop the KD1 server.
)";

TEST(ArgumentPrinter, HelpPrintsTheTableWithHelpTextsFromColumnFiftySixAndTheRunGoesOn)
{
    // Outlives both printers and goes on collecting: if the second one printed anything, the last
    // comparison would fail.
    CapturedOutput output;
    {
        korvalund::ScopedCommandLine commandLine({ "--verbose", "--help", "--language=de" });
        // The constructor does the printing and then returns, so --help need not come first and
        // does not end the run. The block removes this command line before the next one is
        // installed.
        const ArgumentPrinter printer;
        EXPECT_EQ(printer.getArguments().size(), 27u);
        EXPECT_EQ(printer.getMaxArgumentLength(), 51u);
    }
    EXPECT_EQ(output.text.str(), expectedHelp);
    // The heading with its line break takes 11 characters, so the first help text starts at 11 +
    // 55 = 66.
    EXPECT_EQ(output.text.str().find("Show the help"), std::string("Commands: \n").size() + 55);

    // Only the whole argument asks; without it nothing is printed.
    korvalund::ScopedCommandLine commandLine({ "--help=1", "--HELP" });
    const ArgumentPrinter silent;
    EXPECT_EQ(output.text.str(), expectedHelp);
}

// The help once named three models, one of them as the switch does not take it, and left out the
// Vesk and the others: every name it lists now is one the switch connects, written as it takes it.
TEST(ArgumentPrinter, TheAutoConnectHelpListsEveryModelTheSwitchTakes)
{
    CapturedOutput output;
    {
        korvalund::ScopedCommandLine commandLine({ "--help" });
        const ArgumentPrinter printer;
    }
    const juce::String help(output.text.str());
    // Takes the rest of that one row. The names are then cut from between its brackets, and trim()
    // removes the blank that follows each comma.
    const auto line
        = help.fromFirstOccurrenceOf("--auto-connect=<DEVICE>", false, false).upToFirstOccurrenceOf("\n", false, false);
    juce::StringArray names;
    names.addTokens(line.fromFirstOccurrenceOf("[", false, false).upToLastOccurrenceOf("]", false, false), ",", "");
    names.trim();
    // Guards the loop below, which would pass without a single check if the row or its brackets
    // were not found.
    for (const auto* named : { "Duon", "Vesk", "Veskg3", "Zenth" })
        EXPECT_TRUE(names.contains(named)) << named << " in " << line;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        const korvalund::ScopedCommandLine commandLine(juce::StringArray { "--auto-connect=" + name });
        std::ostringstream errors;
        // A name the dialog does not take is expected to show on std::cerr. The inner block
        // destroys the dialog while errors still collects, and the old buffer must be back before
        // errors goes out of scope, or std::cerr would keep a dangling one.
        auto* previous = std::cerr.rdbuf(errors.rdbuf());
        {
            const ConnectVirtualDeviceDialog dialog(dispatcher);
        }
        std::cerr.rdbuf(previous);
        EXPECT_EQ(errors.str(), "");
    }
}

// The value is what remains once the option is taken out wherever it occurs, not just at the
// start: in the last argument both copies go, so "/a/" and "/b" join to "/a//b". Of the two
// --language= arguments the first wins, and case counts.
TEST(CommandLineArgument, TheFirstArgumentStartingWithAnOptionEndingInEqualsGivesItsValue)
{
    korvalund::ScopedCommandLine commandLine({ "--custom-preset-export-location=", "--language=de", "--language=fr",
        "--custom-user-preferences-location=/a/--custom-user-preferences-location=/b" });
    struct Case
    {
        const char* option;
        // Empty and absent differ: an option with nothing after its equals sign gives an empty
        // string, one that is not found gives std::nullopt.
        std::optional<juce::String> expected;
    };
    const Case cases[] = {
        { "--custom-preset-export-location=", juce::String() },
        { "--language=", juce::String("de") },
        { "--language", std::nullopt },
        { "--custom-user-preferences-location=", juce::String("/a//b") },
        { "--auto-connect=", std::nullopt },
        { "--LANGUAGE=", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(parseCommandLineArgument(c.option), c.expected);
    }
}

TEST(DeveloperFeatures, EachFeatureIsSwitchedByItsOwnOptionOrByItsVariableSetToEnableOrTheHelpsEnabled)
{
    // The rows that expect false could not hold there.
    if (juce::Process::isRunningUnderDebugger())
        GTEST_SKIP() << "under a debugger every feature is on";
    struct Case
    {
        juce::StringArray arguments;
        std::map<juce::String, juce::String> environment;
        // std::nullopt names no feature, which counts as enabled even with no option or variable
        // set.
        std::optional<juce::String> feature;
        bool enabled;
    };
    // A name leads to both switches: virtual-devices belongs to --enable-virtual-devices and to
    // ENABLE_VIRTUAL_DEVICES. The variable must be exactly ENABLE or ENABLED, so "ENABLEDX" and
    // "enable" are turned down, and "--enable-component-dump=1" is not the option either. The
    // model-dump rows show that one feature does not switch on another.
    const Case cases[] = {
        { {}, {}, std::nullopt, true },
        { {}, {}, "virtual-devices", false },
        { {}, { { "ENABLE_VIRTUAL_DEVICES", "ENABLED" } }, "virtual-devices", true },
        { {}, { { "ENABLE_VIRTUAL_DEVICES", "ENABLEDX" } }, "virtual-devices", false },
        { {}, { { "ENABLE_VIRTUAL_DEVICES", "enable" } }, "virtual-devices", false },
        { {}, { { "ENABLE_VIRTUAL_DEVICES", "ENABLE" } }, "virtual-devices", true },
        { {}, { { "ENABLE_SIMULATE_LOW_POWER_MODE", "ENABLE" } }, "simulate-low-power-mode", true },
        { { "--enable-device-switching" }, {}, "device-switching", true },
        { {}, { { "ENABLE_DEVICE_SWITCHING", "ENABLE" } }, "device-switching", true },
        { { "--enable-model-dump" }, {}, "model-dump", true },
        { { "--enable-model-dump" }, {}, "component-dump", false },
        { { "--enable-component-dump=1" }, {}, "component-dump", false },
        { {}, { { "ENABLE_MODEL_DUMP", "ENABLE" } }, "component-dump", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" ") + " / " + c.feature.value_or("none"));
        korvalund::ScopedCommandLine commandLine(c.arguments);
        korvalund::ScopedEnvironment environment(c.environment);
        EXPECT_EQ(isDeveloperFeatureEnabled(c.feature), c.enabled);
    }
}

TEST(DeveloperFeatures, MultipleInstancesTakeEnabledWhereAnalyticsLoggingTakesEnableOrEnabled)
{
    struct Case
    {
        juce::StringArray arguments;
        std::map<juce::String, juce::String> environment;
        bool multipleInstances;
        bool analyticsLogging;
    };
    // The two part ways in the fourth row: ENABLE turns on analytics logging but not multiple
    // instances. ENABLED and the plain options work for both.
    const Case cases[] = {
        { {}, {}, false, false },
        { {}, { { "ALLOW_MULTIPLE_INSTANCES", "ENABLED" }, { "ENABLE_ANALYTICS_LOGGING", "ENABLED" } }, true, true },
        { {}, { { "ENABLE_ANALYTICS_LOGGING", "enabled" } }, false, false },
        { {}, { { "ALLOW_MULTIPLE_INSTANCES", "ENABLE" }, { "ENABLE_ANALYTICS_LOGGING", "ENABLE" } }, false, true },
        { { "--allow-multiple-instances", "--enable-analytics-logging" }, {}, true, true },
    };
    for (const auto& c : cases)
    {
        korvalund::ScopedCommandLine commandLine(c.arguments);
        korvalund::ScopedEnvironment environment(c.environment);
        EXPECT_EQ(areMultipleInstancesAllowed(), c.multipleInstances);
        EXPECT_EQ(isAnalyticsLoggingEnabled(), c.analyticsLogging);
    }
}

TEST(FirmwareQuery, TheFirstQueryAnswersWithTheCarriedVersionOrNotBundledAndExitCodeOne)
{
    // An empty command line keeps a --custom-firmware option given to the test program itself out
    // of the answers.
    korvalund::ScopedCommandLine noCustomFirmware(juce::StringArray {});
    // Has to live through the loop: the rows find this version under 0x8215, which is 33301 in
    // decimal.
    const bundledFirmware::ScopedFirmware image(0x8215, Firmware { juce::MemoryBlock("image", 5), "2.1.42.0" });
    struct Case
    {
        juce::StringArray arguments;
        std::optional<juce::String> line;
        int exitCode;
    };
    // The id may be decimal or hexadecimal with 0x, and the answer prints it in decimal: 0x8216
    // becomes 33302. Text without a leading number counts as 0, which has no image. Of two queries
    // the first decides, even when only the second could be met. Without the equals sign it is no
    // query, so the last row has no answer and its exit code is not read.
    const Case cases[] = {
        { { "--log-bundled-firmware=0x8215" }, juce::String("bundled=2.1.42.0"), 0 },
        { { "--verbose", "--log-bundled-firmware=33301" }, juce::String("bundled=2.1.42.0"), 0 },
        { { "--log-bundled-firmware=0x8216" }, juce::String("Firmware not bundled for pid: 33302"), 1 },
        { { "--log-bundled-firmware=abc" }, juce::String("Firmware not bundled for pid: 0"), 1 },
        { { "--log-bundled-firmware=" }, juce::String("Firmware not bundled for pid: 0"), 1 },
        { { "--log-bundled-firmware=1", "--log-bundled-firmware=0x8215" },
            juce::String("Firmware not bundled for pid: 1"), 1 },
        { { "--log-bundled-firmware=0x8215", "--log-bundled-firmware=1" }, juce::String("bundled=2.1.42.0"), 0 },
        { { "--help", "--log-bundled-firmware" }, std::nullopt, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        const auto answer = answerBundledFirmwareQuery(c.arguments);
        // Once both sides agree on whether there is an answer, c.line holds a value wherever
        // answer does and can be dereferenced below.
        ASSERT_EQ(answer.has_value(), c.line.has_value());
        if (! answer)
            continue;
        EXPECT_EQ(answer->line, *c.line);
        EXPECT_EQ(answer->exitCode, c.exitCode);
    }
}

} // namespace

} // namespace commandLineOptionsTests
