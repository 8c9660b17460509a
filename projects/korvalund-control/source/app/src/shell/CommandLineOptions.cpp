#include "app/CommandLineOptions.h"

#include "device/Firmware.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/Environment.h"
#include "ui/modal/ConnectVirtualDeviceDialog.h"

#include <iostream>

namespace tamberly
{
namespace
{

constexpr const char* firmwareQueryOption = "--log-bundled-firmware=";

bool hasArgument(const juce::String& option)
{
    return korvalund::getCommandLineParameters().contains(option);
}

bool environmentVariableEquals(const juce::String& name, const juce::String& value)
{
    return korvalund::getEnvironmentVariable(name).value_or(juce::String()) == value;
}

// The help tells users to set these switches to "ENABLED", while they were first written to take
// "ENABLE": both are taken, so that following the help works.
bool isSwitchVariableOn(const juce::String& name)
{
    return environmentVariableEquals(name, "ENABLE") || environmentVariableEquals(name, "ENABLED");
}

// Every model the switch takes, read from the table it looks them up in.
std::string getAutoConnectHelp()
{
    return ("Auto connect to a virtual device. Options supported for device are ["
        + getAutoConnectModelNames().joinIntoString(", ") + "]")
        .toStdString();
}

} // namespace

ArgumentPrinter::ArgumentPrinter()
    : arguments {
        { "--help", "Show the help" },
        { "--bypass-updater", "Disable the auto updater from running" },
        { "--skip-first-update-check", "Dont do the first update check" },
        { "--bypass-firmware-updates",
            "Disable checking and updating firmware on device connection. Beware: that this may cause bugs/issues "
            "related to firmware incompatibility. Use at your own risk." },
        { "--bypass-analytics", "Disable the analytics" },
        { "--test-analytics", "Tests the analytics as if they were running, but wont send events" },
        { "--analytics-log-file=<FILENAME>",
            "Where to write analytics events logs, defaults to 'analytics_events.json'" },
        { "--auto-connect=<DEVICE>", getAutoConnectHelp() },
        { "--language=<LANG>", "Specify the language to use" },
        { "--skip-kd1-updater", "Skip the KD1 updater" },
        { "--allow-multiple-instances",
            "Are multiple instances allowed to run concurrently. Has corresponding env var "
            "(ALLOW_MULTIPLE_INSTANCES=ENABLED)" },
        { "--force-kd1-updater", "Force the KD1 updater to run" },
        { "--enable-model-dump", "Enable dumping of the model. Has corresponding env var (ENABLE_MODEL_DUMP=ENABLED)" },
        { "--enable-component-dump",
            "Enable dumping of the component tree. Has corresponding env var (ENABLE_COMPONENT_DUMP=ENABLED)" },
        { "--enable-simulate-low-power-mode",
            "Enable toggling low power mode. Has corresponding env var (ENABLE_SIMULATE_LOW_POWER_MODE=ENABLED)" },
        { "--enable-virtual-devices",
            "Enable virtual devices. Has corresponding env var (ENABLE_VIRTUAL_DEVICES=ENABLED)" },
        { "--enable-analytics-logging",
            "Log analytics activity to the console. Has corresponding env var (ENABLE_ANALYTICS_LOGGING=ENABLED)" },
        { "--trigger-first-run-experience",
            "Force the first-run-experience UI to display even if it is not the first run of the app" },
        { "--bypass-first-run-experience", "Skip the first-run-experience UI even if it is the first run of the app" },
        { "--bypass-loading-page", "Skip the loading animation to speed up app launch" },
        { "--force-firmware-update=<FACTORY_DEFAULT_BEHAVIOUR>",
            "Force a firmware update to the latest. Supported options are [noFactoryDefault, defaultsDestructive, "
            "defaultsNonDestructive]" },
        { "--custom-firmware=<PATH>",
            "Absolute path to a firmware binary or bundle to use instead of the built-in one. Use at your own risk." },
        { "--custom-user-preferences-location=<DIRECTORY>",
            "Set a custom location to save/load user preferences files" },
        { "--custom-preset-export-location=<DIRECTORY>",
            "Set a custom location to export presets to, skipping the file picker entirely" },
        { "--ignore-physical-devices", "Only allow virtual devices to be connected" },
        { "--ignore-custom-window-size", "Ignore the custom window size stored in the settings file" },
        { "--bypass-kd1-install-check",
            "Bypass the KD1 install checks, and it's associated prompt page. To use legacy devices you'll need to "
            "manually stop the KD1 server." },
    }
{
    if (shouldPrintArguments())
        printArguments();
}

bool ArgumentPrinter::shouldPrintArguments()
{
    return hasArgument("--help");
}

size_t ArgumentPrinter::getMaxArgumentLength() const
{
    size_t longest = 0;
    for (const auto& argument : arguments)
        longest = std::max(longest, argument.option.size());
    return longest;
}

void ArgumentPrinter::printArguments() const
{
    printArguments(std::cout);
}

void ArgumentPrinter::printArguments(std::ostream& out) const
{
    const auto field = getMaxArgumentLength() + 1;
    out << "Commands: \n";
    for (const auto& argument : arguments)
        out << "  " << argument.option << std::string(field - argument.option.size(), ' ') << ' ' << argument.help
            << '\n';
    out.flush();
}

std::optional<juce::String> parseCommandLineArgument(const juce::String& option)
{
    if (! option.endsWith("="))
        return std::nullopt;
    for (const auto& argument : korvalund::getCommandLineParameters())
        if (argument.startsWith(option))
            return argument.replace(option, "");
    return std::nullopt;
}

bool isDeveloperFeatureEnabled(const std::optional<juce::String>& feature)
{
    if (! feature.has_value())
        return true;
    if (juce::Process::isRunningUnderDebugger())
        return true;
    if (hasArgument("--enable-" + *feature))
        return true;
    return isSwitchVariableOn("ENABLE_" + feature->toUpperCase().replaceCharacter('-', '_'));
}

bool areMultipleInstancesAllowed()
{
    return hasArgument("--allow-multiple-instances")
        || environmentVariableEquals("ALLOW_MULTIPLE_INSTANCES", "ENABLED");
}

bool isAnalyticsLoggingEnabled()
{
    return hasArgument("--enable-analytics-logging") || isSwitchVariableOn("ENABLE_ANALYTICS_LOGGING");
}

std::optional<unsigned int> findBundledFirmwarePidToLog(const juce::StringArray& arguments)
{
    for (const auto& argument : arguments)
    {
        if (! argument.startsWith(firmwareQueryOption))
            continue;
        const auto value = argument.fromFirstOccurrenceOf(firmwareQueryOption, false, false);
        if (value.startsWith("0x"))
            return static_cast<unsigned int>(value.substring(2).getHexValue32());
        return static_cast<unsigned int>(value.getIntValue());
    }
    return std::nullopt;
}

std::optional<FirmwareQueryAnswer> answerBundledFirmwareQuery(const juce::StringArray& arguments)
{
    const auto productId = findBundledFirmwarePidToLog(arguments);
    if (! productId.has_value())
        return std::nullopt;
    if (const auto firmware = findFirmware(*productId))
        return FirmwareQueryAnswer { "bundled=" + firmware->version, 0 };
    return FirmwareQueryAnswer { "Firmware not bundled for pid: " + juce::String(*productId), 1 };
}

} // namespace tamberly
