/*
 * Reads environment variables, or a substitute set of them while a ScopedEnvironment is alive. The
 * substitute is shared by all threads behind one mutex, and nested scopes must end in reverse
 * order because each restores what it found.
 */
#include "korvalund/platform/Environment.h"

#include <cstdlib>
#include <mutex>

namespace korvalund
{

namespace
{
struct EnvironmentOverride
{
    std::mutex mutex;
    std::optional<std::map<juce::String, juce::String>> variables;
};

EnvironmentOverride& getEnvironmentOverride()
{
    static EnvironmentOverride instance;
    return instance;
}
} // namespace

std::optional<juce::String> getEnvironmentVariable(const juce::String& name)
{
    auto& o = getEnvironmentOverride();
    const std::lock_guard lock(o.mutex);
    // The substitute replaces the whole environment: a name missing from it counts as unset, even
    // if the process has that variable.
    if (o.variables)
    {
        if (const auto found = o.variables->find(name); found != o.variables->end())
            return found->second;
        return std::nullopt;
    }
    // A variable that is set but empty gives an empty string, not nullopt.
    if (const char* value = std::getenv(name.toRawUTF8()))
        return juce::String::fromUTF8(value);
    return std::nullopt;
}

ScopedEnvironment::ScopedEnvironment(std::map<juce::String, juce::String> variables)
{
    auto& o = getEnvironmentOverride();
    const std::lock_guard lock(o.mutex);
    previous = std::exchange(o.variables, std::move(variables));
}

ScopedEnvironment::~ScopedEnvironment()
{
    auto& o = getEnvironmentOverride();
    const std::lock_guard lock(o.mutex);
    o.variables = std::move(previous);
}

} // namespace korvalund
