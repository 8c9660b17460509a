/*
 * Turns callback arguments into short text through a family of describe overloads, which
 * describeCall joins into one line such as "name(a, b)". The recording listeners hand those lines
 * to a Journal they hold by reference, so the journal has to outlive them. Callbacks may arrive on
 * other threads than the test's, so the journal guards its lines with a mutex and wakes waiting
 * tests through a condition variable.
 */
#pragma once

// What simulated-device tests hear: a device listener and a registry listener that write one
// line per callback into a shared journal ("onSampleRateChanged(12345)"), with the thread that
// made the call, and let the test wait for a line instead of sleeping.

#include "vov/DeviceListener.h"
#include "vov/Vov.h"

#include <fmt/format.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace devicetest
{

inline std::string describe(bool value)
{
    return value ? "true" : "false";
}
inline std::string describe(int value)
{
    return std::to_string(value);
}
inline std::string describe(utils::Hertz rate)
{
    return std::to_string(rate.value);
}
// Written as linear gain with up to eight significant digits, not in decibels, so unity gain reads
// "1".
inline std::string describe(const utils::Level& level)
{
    return fmt::format("{:.8g}", level.toGain());
}
inline std::string describe(vov::Enabled enabled)
{
    return enabled ? "on" : "off";
}
inline std::string describe(const vov::Clock& clock)
{
    return clock.name;
}
inline std::string describe(vov::MixId mix)
{
    return fmt::format("mix {:#x}", mix.value());
}

template <typename Tag>
std::string describe(const vov::OptionalIdentifier<Tag>& id)
{
    return id.isValid() ? fmt::format("{:#x}", id.value()) : "none";
}

inline std::string describe(const vov::GainRange& range)
{
    return fmt::format("{:.4g} to {:.4g} dB", range.minimum.toDecibels(), range.maximum.toDecibels());
}

// Declared ahead of its body because the templates below call describe on their contents. Such a
// call finds the overloads declared above the template, and argument lookup does not search this
// namespace for vov or standard types, so a new overload belongs above the templates that need it.
template <typename T>
std::string describe(const T& value);

template <typename T>
std::string describe(const vov::ValueWithAvailability<T>& value)
{
    return describe(value.value) + (value.available ? " available" : " unavailable");
}

template <typename T>
std::string describe(const std::vector<T>& values);

// A value 1 with the options 1 and 2 reads "{1, [1, 2]}"; without options the brackets stay empty.
template <typename T>
std::string describe(const vov::ValueWithOptions<T>& value)
{
    std::string text = "{" + describe(value.value) + ", [";
    for (std::size_t i = 0; i < value.options.size(); ++i)
        text += (i > 0 ? ", " : "") + describe(value.options[i]);
    return text + "]}";
}

inline std::string describe(vov::PanPosition pan)
{
    return fmt::format("{:g}", pan.value());
}

inline std::string describe(const vov::Routing& routing)
{
    return fmt::format("{:#x}>{:#x}", routing.source.value(), routing.destination.value());
}

inline std::string describe(const vov::MonitorGroupEntry& entry)
{
    return describe(entry.destinationId) + "<" + describe(entry.sourceId) + "@" + describe(entry.trim);
}

// An output by its name, marked when an interface mode hides it.
inline std::string describe(const vov::Channel<vov::DestinationId>& channel)
{
    return channel.getName() + (channel.isAvailable() ? "" : " (hidden)");
}

// The channel is a variant, so the visit picks the describe overload that fits whichever
// identifier it holds.
inline std::string describe(const vov::MeterLevel& level)
{
    return std::visit([](const auto& id) { return describe(id); }, level.channel) + "=" + describe(level.level);
}

// Catches types without an overload of their own. An enumerator of value 2 gives "2", and anything
// else gives "...", including unsigned numbers and strings, for which this exact match beats a
// conversion to int or bool.
template <typename T>
std::string describe(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else
        return "...";
}

template <typename T>
std::string describe(const std::vector<T>& values)
{
    std::string text = "[";
    // The text starts as "[", so a length above 1 means an element has been written and a comma is
    // due.
    for (const auto& value : values)
        text += (text.size() > 1 ? ", " : "") + describe(value);
    return text + "]";
}

// The fold appends the arguments from left to right and puts a comma before an argument once the
// text is no longer empty. No arguments give "name()".
template <typename... Args>
std::string describeCall(const char* name, const Args&... args)
{
    std::string text;
    ((text += (text.empty() ? "" : ", ") + describe(args)), ...);
    return std::string(name) + "(" + text + ")";
}

inline std::string currentThreadName()
{
    // Zeroed, so a thread without a name gives an empty string; there is room for 15 characters
    // and the terminator.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

class Journal
{
public:
    void add(std::string line)
    {
        {
            // Both vectors grow under one lock, so a line and its thread share an index. The name
            // is read here because it must be that of the calling thread.
            const std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
            threads.push_back(currentThreadName());
        }
        changed.notify_all();
    }

    std::vector<std::string> get() const
    {
        const std::lock_guard lock(mutex);
        return lines;
    }

    std::vector<std::string> getThreads() const
    {
        const std::lock_guard lock(mutex);
        return threads;
    }

    // The lines that start with the prefix, in order.
    std::vector<std::string> starting(const std::string& prefix) const
    {
        // Filters a copy, so the lock is no longer held while the lines are compared.
        auto all = get();
        std::erase_if(all, [&](const std::string& line) { return ! line.starts_with(prefix); });
        return all;
    }

    // The condition is checked before the first wait, so lines already written count. It runs with
    // the mutex held and must not call back into this journal, which would lock the same mutex
    // again. False means it still did not hold when the time ran out.
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& condition,
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return condition(lines); });
    }

    // Waits until `count` lines equal the text.
    bool waitFor(const std::string& line, std::size_t count = 1) const
    {
        return waitUntil([&](const auto& all)
            { return static_cast<std::size_t>(std::count(all.begin(), all.end(), line)) >= count; });
    }

    // Waits until `count` lines start with the prefix.
    bool waitForPrefix(const std::string& prefix, std::size_t count = 1) const
    {
        return waitUntil(
            [&](const auto& all)
            {
                return static_cast<std::size_t>(std::count_if(
                           all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); }))
                    >= count;
            });
    }

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> lines;
    std::vector<std::string> threads;
};

class RecordingDeviceListener : public vov::DeviceListener
{
public:
    explicit RecordingDeviceListener(Journal& journal)
        : journal(journal)
    {
    }

// Generates one override per callback in the list. No comma stands after #name because the
// argument macro has to supply it, which lets a callback without parameters compile too.
#define DEVICETEST_RECORD_CALLBACK(name, parameterTypes)                                                               \
    void name(VOV_NAMED_PARAMETERS(parameterTypes)) override                                                           \
    {                                                                                                                  \
        journal.add(describeCall(#name VOV_LEADING_ARGUMENT_NAMES(parameterTypes)));                                   \
    }
    VOV_DEVICE_LISTENER_CALLBACKS(DEVICETEST_RECORD_CALLBACK)
#undef DEVICETEST_RECORD_CALLBACK

private:
    Journal& journal;
};

class RecordingRegistryListener : public vov::Vov::Listener
{
public:
    explicit RecordingRegistryListener(Journal& journal)
        : journal(journal)
    {
    }

    void onVovDeviceConnected(const vov::Device& device) override
    {
        {
            // Stored before the line is written, so a test that has waited for "device connected"
            // finds the device in getDevices. The lock is released before the journal takes its
            // own.
            const std::lock_guard lock(mutex);
            devices.push_back(device);
        }
        journal.add("device connected");
    }

    void onVovDeviceDisconnected(const vov::Device&) override { journal.add("device disconnected"); }

    std::vector<vov::Device> getDevices() const
    {
        const std::lock_guard lock(mutex);
        return devices;
    }

private:
    Journal& journal;
    mutable std::mutex mutex;
    // Devices in the order they connected; a disconnection does not remove its entry.
    std::vector<vov::Device> devices;
};

} // namespace devicetest
