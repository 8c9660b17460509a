/*
 * Returns the application's command line, or a substitute while a ScopedCommandLine is alive. The
 * substitute is shared by all threads behind one mutex.
 */
#include "korvalund/platform/CommandLine.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace korvalund
{

namespace
{
struct Override
{
    std::mutex mutex;
    // An empty array is still an override; only nullopt lets the real command line through.
    std::optional<juce::StringArray> parameters;
};

Override& getOverride()
{
    static Override instance;
    return instance;
}
} // namespace

juce::StringArray getCommandLineParameters()
{
    auto& o = getOverride();
    const std::lock_guard lock(o.mutex);
    if (o.parameters)
        return *o.parameters;
    return juce::JUCEApplicationBase::getCommandLineParameterArray();
}

ScopedCommandLine::ScopedCommandLine(juce::StringArray parameters)
{
    auto& o = getOverride();
    const std::lock_guard lock(o.mutex);
    // The former override is kept for the destructor to put back, so nested scopes must end in
    // reverse order of creation.
    previous = std::exchange(o.parameters, std::move(parameters));
}

ScopedCommandLine::~ScopedCommandLine()
{
    auto& o = getOverride();
    const std::lock_guard lock(o.mutex);
    o.parameters = std::move(previous);
}

} // namespace korvalund
