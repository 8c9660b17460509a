/*
 * Runs the service against a made-up machine in a temporary folder, so no sound hardware is
 * needed. AlsaMachine writes the proc, sys and dev trees, and its environment() points a service
 * at them with a fixed card list. The queries are compared with the files' contents, and the
 * listener test creates and removes control files to drive the real inotify watcher. A table
 * checks the hw_params parser by itself.
 */
#include "pal/AlsaAudioDeviceService.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace alsaAudioDeviceServiceTests
{

namespace
{

namespace fs = std::filesystem;

// Makes the parent folders first, since an ofstream creates a file but no folders. An empty text
// still creates the file, which is all the listener test needs.
void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A machine as /proc/asound, /sys/class/sound and /dev/snd show it: card 0 on the mainboard,
// card 1 a USB interface with a running playback stream, card 2 a USB interface without serial.
class AlsaMachine
{
public:
    AlsaMachine()
    {
        write(root / "sys/devices/pci0000:00/0000:00:1f.3/vendor", "0x8086\n");
        // The link ends at the PCI function itself. Its parent folder has no busnum, which is how
        // the service tells that the card is not on USB.
        addCardLink(0, "devices/pci0000:00/0000:00:1f.3");

        const auto usb1 = root / "sys/devices/pci0000:00/usb1/1-1";
        write(usb1 / "busnum", "1\n");
        write(usb1 / "devnum", "5\n");
        write(usb1 / "manufacturer", "Korvalund\n");
        write(usb1 / "product", "Scripted Interface\n");
        write(usb1 / "serial", "S0000001\n");
        // The link's target must exist, as the service resolves it with fs::canonical, and must
        // lie one level below busnum and devnum.
        fs::create_directories(usb1 / "1-1:1.0");
        addCardLink(1, "devices/pci0000:00/usb1/1-1/1-1:1.0");
        write(root / "proc/asound/card1/pcm0p/sub0/hw_params",
            "access: RW_INTERLEAVED\nformat: S24_3LE\nsubformat: STD\nchannels: 2\nrate: 96000 (96000/1)\n"
            "period_size: 96\nbuffer_size: 192\n");
        // A closed stream beside a running one: the service must pass over it whichever it meets
        // first, as directory order is not fixed.
        write(root / "proc/asound/card1/pcm0c/sub0/hw_params", "closed\n");

        const auto usb2 = root / "sys/devices/pci0000:00/usb2/2-3";
        write(usb2 / "busnum", "2\n");
        write(usb2 / "devnum", "9\n");
        write(usb2 / "manufacturer", "Korvalund\n");
        write(usb2 / "product", "Other Interface\n");
        fs::create_directories(usb2 / "2-3:1.0");
        addCardLink(2, "devices/pci0000:00/usb2/2-3/2-3:1.0");
        write(root / "proc/asound/card2/pcm0p/sub0/hw_params", "closed\n");

        fs::create_directories(root / "dev/snd");
    }

    Pal::AlsaEnvironment environment() const
    {
        Pal::AlsaEnvironment e;
        e.procAsound = root / "proc/asound";
        e.sysClassSound = root / "sys/class/sound";
        e.devSnd = root / "dev/snd";
        // Replaces the query to alsa-lib, so that the cards of the machine running the test don't
        // matter.
        e.listCards = [] { return std::vector<int> { 0, 1, 2 }; };
        return e;
    }

    testsupport::TemporaryDirectory directory;
    // Declared after `directory`, because members are initialised in that order and this one reads
    // it.
    const fs::path root = directory.path();

private:
    void addCardLink(int card, const std::string& target)
    {
        const auto folder = root / "sys/class/sound" / ("card" + std::to_string(card));
        fs::create_directories(folder);
        fs::create_directory_symlink(root / "sys" / target, folder / "device");
    }
};

// 0x100 plus the card number.
constexpr utils::AudioObjectId card1 = 0x101;
constexpr utils::AudioObjectId card2 = 0x102;

TEST(AlsaAudioDeviceService, ListsTheUsbCardsWithTheirUsbIdentity)
{
    AlsaMachine machine;
    const auto service = Pal::makeAlsaAudioDeviceService(machine.environment());
    EXPECT_EQ(service->getDevices(), (std::vector<utils::AudioObjectId> { card1, card2 }));
    EXPECT_EQ(service->getName(card1), std::string("Scripted Interface"));
    EXPECT_EQ(service->getManufacturer(card1), std::string("Korvalund"));
    EXPECT_EQ(service->getUid(card1), std::string("usb:1:5:S0000001"));
    EXPECT_EQ(service->getUid(card2), std::string("usb:2:9:"));
    // Card 0 has a valid identifier but no USB folder; the system object is no card at all.
    EXPECT_EQ(service->getName(0x100), utils::unexpected(utils::AudioStatus::unknownObject)) << "not on USB";
    EXPECT_EQ(service->getName(utils::audioSystemObject), utils::unexpected(utils::AudioStatus::unknownObject));
}

TEST(AlsaAudioDeviceService, ReadsTheRateOfARunningStreamAndSetsNothing)
{
    AlsaMachine machine;
    const auto service = Pal::makeAlsaAudioDeviceService(machine.environment());
    EXPECT_EQ(service->getNominalSampleRate(card1), 96000.0);
    EXPECT_EQ(service->getNominalSampleRate(card2), utils::unexpected(utils::AudioStatus::notSupported))
        << "no stream runs, so Linux has no rate";

    const auto unsupported = utils::unexpected(utils::AudioStatus::notSupported);
    EXPECT_EQ(service->setNominalSampleRate(card1, 48000.0), unsupported);
    EXPECT_EQ(service->getClockSource(card1), unsupported);
    EXPECT_EQ(service->setClockSource(card1, 1), unsupported);
    EXPECT_EQ(service->getClockSources(card1), unsupported);
    EXPECT_EQ(service->getStreams(card1), unsupported);
    EXPECT_EQ(service->getStreamFormat(card1), unsupported);
    EXPECT_EQ(service->setStreamFormat(card1, {}), unsupported);
    EXPECT_EQ(service->getAvailableStreamFormats(card1), unsupported);
    // Refused before any watch is set up: only the system object's device list can be followed.
    EXPECT_EQ(service->addListener(card1, utils::AudioProperty::nominalSampleRate, [] {}), unsupported);
}

TEST(AlsaAudioDeviceService, TellsWhenACardsControlFileComesOrGoes)
{
    AlsaMachine machine;
    const auto service = Pal::makeAlsaAudioDeviceService(machine.environment());
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    const auto id = service->addListener(utils::audioSystemObject, utils::AudioProperty::devices,
        [&]
        {
            std::lock_guard lock(mutex);
            ++calls;
            changed.notify_all();
        });
    ASSERT_TRUE(id);

    write(machine.root / "dev/snd/pcmC3D0p", ""); // not a card's control file
    write(machine.root / "dev/snd/controlC3", "");
    {
        // The call comes from the watcher thread, so the test waits for it; the ten seconds only
        // bound a failure.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls >= 1; }));
    }
    EXPECT_TRUE(service->removeListener(*id));
    // Read without the lock: removeListener() has waited for a running call to end, and no other
    // can start.
    const int before = calls;
    fs::remove(machine.root / "dev/snd/controlC3");
    write(machine.root / "dev/snd/controlC4", "");
    EXPECT_EQ(service->removeListener(*id), utils::unexpected(utils::AudioStatus::illegalOperation));
    EXPECT_EQ(calls, before) << "a removed listener is not called";
}

TEST(AlsaAudioDeviceService, WithoutSoundDevicesNoArrivalsCanBeFollowed)
{
    AlsaMachine machine;
    auto environment = machine.environment();
    // inotify can't watch a folder that doesn't exist, so the watcher is not started and
    // addListener() reports notSupported.
    environment.devSnd = machine.root / "dev/nothing";
    const auto service = Pal::makeAlsaAudioDeviceService(environment);
    EXPECT_EQ(service->addListener(utils::audioSystemObject, utils::AudioProperty::devices, [] {}),
        utils::unexpected(utils::AudioStatus::notSupported));
}

TEST(AlsaAudioDeviceService, HwParamsRateTable)
{
    struct Case
    {
        const char* text;
        std::optional<double> expected;
    };
    // The rows cover a last line without newline, no space after the key, a closed stream, zero, a
    // minus sign, a number too large for unsigned long, a key that merely ends in "rate:" and
    // empty text.
    const Case cases[] = {
        { "access: RW_INTERLEAVED\nrate: 44100 (44100/1)\n", 44100.0 },
        { "rate: 48000", 48000.0 },
        { "rate:192000 (192000/1)\n", 192000.0 },
        { "closed\n", std::nullopt },
        { "rate: 0 (0/1)\n", std::nullopt },
        { "rate: -5\n", std::nullopt },
        { "rate: 99999999999999999999999\n", std::nullopt },
        { "samplerate: 48000\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Pal::parseAlsaHwParamsRate(c.text), c.expected);
    }
}

} // namespace

} // namespace alsaAudioDeviceServiceTests
