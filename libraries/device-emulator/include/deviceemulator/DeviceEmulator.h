#pragma once

#include "deviceemulator/DeviceState.h"
#include "deviceemulator/Fault.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace deviceemulator
{

// Status words that the emulated device answers with. Success is 0; the others are the
// emulator's own choice (the device's real codes are not needed by the host).
namespace deviceStatus
{
inline constexpr std::uint32_t success = 0;
inline constexpr std::uint32_t unsupportedCategory = 0x10;
inline constexpr std::uint32_t unknownCommand = 0x11;
inline constexpr std::uint32_t badRequest = 0x12;
inline constexpr std::uint32_t outOfRange = 0x13;
} // namespace deviceStatus

struct Request
{
    std::uint16_t category = 0;
    std::uint16_t command = 0;
    std::span<const std::uint8_t> data;
    // What the host can take; a reply may be longer, the transport keeps what fits.
    std::size_t responseCapacity = 0;
};

struct Reply
{
    std::uint32_t status = deviceStatus::success;
    std::vector<std::uint8_t> data;
    bool acknowledged = true;
};

// One exchange as the device saw it, for tests that check what went over the wire.
struct Exchange
{
    std::uint16_t category = 0;
    std::uint16_t command = 0;
    std::vector<std::uint8_t> request;
    std::size_t responseCapacity = 0;
    std::uint32_t status = 0;
    std::size_t responseSize = 0;
};

// Serves one command of one category. Runs under the emulator's lock, which it may take again
// (the lock is recursive), so a handler can read or change the emulator's state.
using CommandHandler = std::function<Reply(const Request&)>;

// A device of the maker, from the device's side of DCP: it answers the System, Peak, Mixer,
// Router and NVM categories from its state, and any command for which a handler is installed
// (the vendor category's commands come that way). Faults are applied on demand. Thread-safe:
// transports may call execute() from their own threads while a test changes the state.
class DeviceEmulator
{
public:
    explicit DeviceEmulator(DeviceState initialState = {});
    DeviceEmulator(const DeviceEmulator&) = delete;
    DeviceEmulator& operator=(const DeviceEmulator&) = delete;

    // One DCP exchange. May throw (exception faults) or sleep (delay faults).
    Reply execute(std::uint16_t category, std::uint16_t command, std::span<const std::uint8_t> request,
        std::size_t responseCapacity);

    // Installs or replaces the handler of one command; replaces a built-in one too.
    void setCommandHandler(std::uint16_t category, std::uint16_t command, CommandHandler handler);

    // Where raised notification bits go: the transport under test installs it. Bits are
    // delivered outside the emulator's lock, in the order raised, on the thread that raised them
    // unless another is delivering already, and never in the middle of an exchange: bits raised
    // while one runs follow when it has completed, as a device's interrupt follows its response.
    // Replacing the sink waits for a delivery running on another thread.
    using NotificationSink = std::function<void(std::uint32_t bits)>;
    void setNotificationSink(NotificationSink sink);
    void raiseNotification(std::uint32_t bits);

    void injectFault(Fault fault);
    void clearFaults();

    template <typename F>
    decltype(auto) withState(F&& f)
    {
        std::lock_guard lock(mutex);
        return std::forward<F>(f)(state);
    }
    DeviceState getState() const;

    std::vector<Exchange> getJournal() const;
    std::vector<Exchange> getJournal(std::uint16_t category, std::uint16_t command) const;
    void clearJournal();

private:
    struct EraseProgress
    {
        bool active = false;
        std::size_t polls = 0;
    };

    void installBuiltInHandlers();
    std::optional<Fault> takeFault(std::uint16_t category, std::uint16_t command);
    Reply executeExchange(std::uint16_t category, std::uint16_t command, std::span<const std::uint8_t> request,
        std::size_t responseCapacity);
    void deliverNotifications();
    Reply dispatch(const Request& request);

    Reply isCategorySupported(const Request& request);
    Reply systemInfo(const Request& request);
    Reply peakCapabilities(const Request& request);
    Reply readPeaks(const Request& request);
    Reply mixerCapabilities(const Request& request);
    Reply readMixer(const Request& request);
    Reply writeMixer(const Request& request);
    Reply routerCapabilities(const Request& request);
    Reply readRoutes(const Request& request);
    Reply writeRoutes(const Request& request);
    Reply nvmCapabilities(const Request& request);
    Reply segmentInfo(const Request& request);
    Reply eraseSegment(const Request& request);
    Reply eraseProgress(const Request& request);
    Reply programSegment(const Request& request);
    Reply downloadSegment(const Request& request);
    Reply segmentCrc(const Request& request);

    std::vector<std::uint32_t>& routerTable(std::uint8_t table);
    Segment* segmentAt(std::uint32_t index);

    mutable std::recursive_mutex mutex;
    DeviceState state;
    std::map<std::uint32_t, CommandHandler> handlers;
    std::vector<Fault> faults;
    std::vector<Exchange> journal;
    EraseProgress erase;
    NotificationSink notificationSink;
    std::vector<std::uint32_t> pendingNotifications;
    int exchangesRunning = 0;
    // One thread delivers at a time, so bits reach the sink in the order they were raised.
    std::thread::id deliverer;
    std::condition_variable_any deliveryEnded;
};

} // namespace deviceemulator
