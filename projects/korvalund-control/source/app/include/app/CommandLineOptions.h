#pragma once

// The application's command line: the option table that "--help" prints, the developer-feature
// switches and the one-shot firmware query. Options and variables are read through the app kit's
// seams, so everything here works without a running application.

#include <juce_core/juce_core.h>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tamberly
{

// The table of the options a user may give, printed when "--help" is among the arguments.
// Printing does not end the run.
class ArgumentPrinter
{
public:
    struct Argument
    {
        std::string option;
        std::string help;
    };

    ArgumentPrinter();

    static bool shouldPrintArguments();
    // The longest option text; the first of equally long ones counts.
    size_t getMaxArgumentLength() const;
    void printArguments() const;
    void printArguments(std::ostream& out) const;

    const std::vector<Argument>& getArguments() const noexcept { return arguments; }

private:
    std::vector<Argument> arguments;
};

// The value of the first argument that starts with the option, which must end with "=": the
// argument with every occurrence of the option removed, possibly empty. None when the option has
// no final "=" or no argument starts with it.
std::optional<juce::String> parseCommandLineArgument(const juce::String& option);

// Whether a developer feature named in lower-case words joined by "-" ("model-dump") is on: under
// a debugger, with "--enable-<feature>", or with ENABLE_<FEATURE> set to exactly "ENABLE" or
// "ENABLED" (the help names the second). A command without a feature is always on.
bool isDeveloperFeatureEnabled(const std::optional<juce::String>& feature);

// "--allow-multiple-instances", or ALLOW_MULTIPLE_INSTANCES set to exactly "ENABLED".
bool areMultipleInstancesAllowed();

// "--enable-analytics-logging", or ENABLE_ANALYTICS_LOGGING set to exactly "ENABLE" or "ENABLED".
bool isAnalyticsLoggingEnabled();

// The product ID of the first "--log-bundled-firmware=" argument: hexadecimal after "0x", else
// decimal; a value that is no number reads as 0.
std::optional<unsigned int> findBundledFirmwarePidToLog(const juce::StringArray& arguments);

// The answer to the firmware query, when the arguments ask it: the line for standard output and
// the exit code. The caller prints it and quits without starting anything else.
struct FirmwareQueryAnswer
{
    juce::String line;
    int exitCode = 0;
};
std::optional<FirmwareQueryAnswer> answerBundledFirmwareQuery(const juce::StringArray& arguments);

} // namespace tamberly
