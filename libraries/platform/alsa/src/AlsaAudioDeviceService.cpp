/*
 * Answers questions about USB sound cards from what Linux publishes in sysfs and procfs, and tells
 * listeners when cards come or go. A query turns the object identifier into a card number, follows
 * the card's sysfs link to its USB device folder and reads the files anew, so nothing about a card
 * is cached. The first listener starts one watcher thread, which sleeps on an inotify descriptor
 * for the device folder and on an eventfd that ends it. The mutex guards the listeners and the
 * watcher's start and stop, and is released while a listener runs.
 */
#include "pal/AlsaAudioDeviceService.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace Pal
{

using namespace utils;
namespace
{

namespace fs = std::filesystem;

// Object identifiers: cards from here on, so that none is the system object.
constexpr AudioObjectId firstCardObject = 0x100;

// snd_card_next takes -1 as "before the first card" and sets -1 again after the last, which ends
// the loop. An error ends it too, with the cards found so far.
std::vector<int> listAlsaCards()
{
    std::vector<int> cards;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0)
        cards.push_back(card);
    return cards;
}

// Gives the first line without trailing spaces or carriage returns. A missing or empty file gives
// nullopt, a file with just a newline an empty string.
std::optional<std::string> readLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (! in || ! std::getline(in, line))
        return std::nullopt;
    while (! line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// Streams the content instead of asking for its size, since procfs files report 0. A file that
// can't be opened reads as empty text.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AlsaAudioDeviceService final : public NoAudioDeviceService
{
public:
    explicit AlsaAudioDeviceService(AlsaEnvironment environment)
        : environment(std::move(environment))
    {
        if (! this->environment.listCards)
            this->environment.listCards = &listAlsaCards;
    }

    ~AlsaAudioDeviceService() override { stopWatching(); }

    Result<std::vector<AudioObjectId>> getDevices() override
    {
        std::vector<AudioObjectId> devices;
        for (const int card : environment.listCards())
            if (usbDeviceFolder(card))
                devices.push_back(firstCardObject + AudioObjectId(card));
        return devices;
    }

    Result<std::string> getName(AudioObjectId device) override { return usbAttribute(device, "product"); }
    Result<std::string> getManufacturer(AudioObjectId device) override { return usbAttribute(device, "manufacturer"); }

    // Bus and device number name the interface; the serial number, where it has one, too.
    Result<std::string> getUid(AudioObjectId device) override
    {
        const auto folder = folderOf(device);
        if (! folder)
            return unexpected(AudioStatus::unknownObject);
        const auto bus = readLine(*folder / "busnum").value_or("");
        const auto address = readLine(*folder / "devnum").value_or("");
        const auto serial = readLine(*folder / "serial").value_or("");
        return "usb:" + bus + ":" + address + ":" + serial;
    }

    Result<double> getNominalSampleRate(AudioObjectId device) override
    {
        const auto card = cardOf(device);
        if (! card || ! usbDeviceFolder(*card))
            return unexpected(AudioStatus::unknownObject);
        std::error_code error;
        const auto cardFolder = environment.procAsound / ("card" + std::to_string(*card));
        // Searches all streams below the card's folder, playback and capture alike, and takes the
        // first hw_params with a rate; one that reads "closed" is passed over. Errors go into
        // `error`, so a folder that disappears meanwhile ends the search instead of throwing.
        for (fs::recursive_directory_iterator it(cardFolder, error), end; ! error && it != end; it.increment(error))
            if (it->path().filename() == "hw_params")
                if (const auto rate = parseAlsaHwParamsRate(readAll(it->path())))
                    return *rate;
        // No stream is running: Linux has no rate for the card until one is opened.
        return notSupported();
    }

    // Setting the rate, the clock source and the stream formats stays "not supported": ALSA
    // has no way to change them on a USB interface from outside an open stream.

    Result<ListenerId> addListener(AudioObjectId object, AudioProperty property, Listener listener) override
    {
        // Only the arrival and departure of cards can be followed, through their control files.
        if (object != audioSystemObject || property != AudioProperty::devices)
            return notSupported();
        std::lock_guard lock(mutex);
        if (! startWatching())
            return notSupported();
        const auto id = nextListenerId++;
        listeners[id] = std::make_shared<Listener>(std::move(listener));
        return id;
    }

    // Once this returns on a thread other than the watcher's, the listener is not running and
    // won't be called again, so what it captured by reference may be destroyed. On the watcher's
    // thread it doesn't wait: a listener removing itself would wait for its own end.
    Result<void> removeListener(ListenerId id) override
    {
        std::unique_lock lock(mutex);
        if (listeners.erase(id) == 0)
            return unexpected(AudioStatus::illegalOperation);
        if (std::this_thread::get_id() != watcher.get_id())
            idle.wait(lock, [&] { return runningListener != id; });
        return {};
    }

private:
    // Undoes firstCardObject + card: 0x101 gives card 1, and 0x500 gives 1024, the highest
    // accepted.
    std::optional<int> cardOf(AudioObjectId device) const
    {
        if (device < firstCardObject || device - firstCardObject > 1024)
            return std::nullopt;
        return int(device - firstCardObject);
    }

    // The USB device a card belongs to: its sound device is a USB interface, whose parent is
    // the device with the descriptor's strings and its place on the bus.
    std::optional<fs::path> usbDeviceFolder(int card) const
    {
        std::error_code error;
        // For a USB card the link leads to a path such as usb1/1-1/1-1:1.0, whose parent 1-1 holds
        // busnum and devnum. A PCI card has no such files one level up, and a card that is gone
        // has no link; both give nullopt.
        const auto interface = fs::canonical(
            environment.sysClassSound / ("card" + std::to_string(card)) / "device", error);
        if (error)
            return std::nullopt;
        const auto device = interface.parent_path();
        if (! fs::exists(device / "busnum", error) || ! fs::exists(device / "devnum", error))
            return std::nullopt;
        return device;
    }

    std::optional<fs::path> folderOf(AudioObjectId device) const
    {
        const auto card = cardOf(device);
        return card ? usbDeviceFolder(*card) : std::nullopt;
    }

    Result<std::string> usbAttribute(AudioObjectId device, const char* attribute) const
    {
        const auto folder = folderOf(device);
        if (! folder)
            return unexpected(AudioStatus::unknownObject);
        if (auto text = readLine(*folder / attribute))
            return *text;
        return unexpected(AudioStatus::unknownProperty);
    }

    // With the mutex held.
    bool startWatching()
    {
        if (watcher.joinable())
            return true;
        // Non-blocking, because watch() reads until nothing is left; a blocking read would hang
        // there and miss the wake descriptor.
        inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotify < 0)
            return false;
        if (::inotify_add_watch(inotify, environment.devSnd.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO) < 0)
        {
            ::close(inotify);
            inotify = -1;
            return false;
        }
        wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0)
        {
            ::close(inotify);
            inotify = -1;
            return false;
        }
        watcher = std::thread([this] { watch(); });
        return true;
    }

    void stopWatching()
    {
        std::thread thread;
        {
            std::lock_guard lock(mutex);
            if (! watcher.joinable())
                return;
            stopping = true;
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake, &one, sizeof(one));
            thread = std::move(watcher);
        }
        // Joined without the mutex, which the watcher may need in callListeners() to finish. The
        // descriptors are closed after that, when nothing polls them any more.
        thread.join();
        ::close(inotify);
        ::close(wake);
    }

    void watch()
    {
        for (;;)
        {
            pollfd descriptors[2] = { { inotify, POLLIN, 0 }, { wake, POLLIN, 0 } };
            if (::poll(descriptors, 2, -1) < 0)
                continue;
            // Looked at before the inotify descriptor, so a stop wins over waiting card events.
            if ((descriptors[1].revents & POLLIN) != 0)
                return;
            bool cardsChanged = false;
            alignas(inotify_event) char buffer[4096];
            for (ssize_t n; (n = ::read(inotify, buffer, sizeof(buffer))) > 0;)
                for (char* p = buffer; p < buffer + n;)
                {
                    // One read can return several events. event->len counts the name with its
                    // padding, and is 0 without a name, so the step below lands on the next
                    // header. controlC3 counts as a card, pcmC3D0p doesn't.
                    const auto* event = reinterpret_cast<const inotify_event*>(p);
                    if (event->len > 0 && std::string_view(event->name).starts_with("controlC"))
                        cardsChanged = true;
                    p += sizeof(inotify_event) + event->len;
                }
            if (cardsChanged)
                callListeners();
        }
    }

    void callListeners()
    {
        std::unique_lock lock(mutex);
        // The map can change while the mutex is released, so the round uses a copy of the
        // identifiers and looks each one up again. A listener removed meanwhile is skipped; one
        // added meanwhile waits for the next change.
        std::vector<ListenerId> ids;
        for (const auto& [id, listener] : listeners)
            ids.push_back(id);
        for (const auto id : ids)
        {
            const auto it = listeners.find(id);
            if (it == listeners.end() || stopping)
                continue;
            // Shares ownership, so a listener that removes itself isn't destroyed while it runs.
            const auto listener = it->second;
            runningListener = id;
            lock.unlock();
            (*listener)();
            lock.lock();
            runningListener = 0;
            idle.notify_all();
        }
    }

    AlsaEnvironment environment;
    std::mutex mutex;
    std::condition_variable idle;
    std::map<ListenerId, std::shared_ptr<Listener>> listeners;
    ListenerId nextListenerId = 1;
    // The listener being called now, or 0 for none, which is never an identifier because they
    // start at 1.
    ListenerId runningListener = 0;
    bool stopping = false;
    int inotify = -1;
    int wake = -1;
    std::thread watcher;
};

} // namespace

std::shared_ptr<AudioDeviceService> makeAlsaAudioDeviceService(AlsaEnvironment environment)
{
    return std::make_shared<AlsaAudioDeviceService>(std::move(environment));
}

std::shared_ptr<AudioDeviceService> getAlsaAudioDeviceService()
{
    static const auto service = makeAlsaAudioDeviceService();
    return service;
}

// Matches "rate:" at the start of a line only, so "samplerate: 48000" gives nothing. from_chars
// stops at the first non-digit, so "rate: 96000 (96000/1)" gives 96000. It refuses a minus sign
// for an unsigned type and reports overflow; those give nullopt, as do 0 and rates above
// 10,000,000.
std::optional<double> parseAlsaHwParamsRate(std::string_view text)
{
    constexpr std::string_view key = "rate:";
    for (std::size_t start = 0; start < text.size();)
    {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto line = text.substr(start, end - start);
        start = end + 1;
        if (! line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        while (! line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        unsigned long rate = 0;
        const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), rate);
        if (error != std::errc {} || next == line.data() || rate == 0 || rate > 10'000'000)
            return std::nullopt;
        return double(rate);
    }
    return std::nullopt;
}

} // namespace Pal
