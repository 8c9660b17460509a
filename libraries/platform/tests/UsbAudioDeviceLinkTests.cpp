/*
 * Tests how a USB interface finds its Core Audio counterpart and then reads, sets and follows its
 * sample rate and clock source, all against a fake audio service. A test adds devices to the
 * service, creates a link and calls subscribeToCoreAudioDevices, which claims a matching device or
 * waits for one until the arrival timeout. After that, calls on the link reach the service, and
 * changes in the service come back through callbacks that count them. The last two tests cover the
 * stream format matching and the status texts on their own, without a link.
 */
#include "pal/usb/StreamFormats.h"
#include "pal/usb/UsbAudioDeviceLink.h"
#include "testsupport/FakeAudioDeviceService.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace usbAudioDeviceLinkTests
{

namespace
{

using testsupport::FakeAudioDeviceService;
using Operation = FakeAudioDeviceService::Operation;

utils::AudioStreamFormat pcm(double rate, std::uint32_t channels, std::uint32_t bits)
{
    return { .sampleRate = rate, .formatId = 0x6C70636D, .channelsPerFrame = channels, .bitsPerChannel = bits };
}

// A format with its rate bounds. The bounds matter when the format's own rate is 0, which stands
// for any rate between them; a fixed rate leaves them at 0.
utils::AudioStreamFormatRange offered(utils::AudioStreamFormat format, double minimum = 0, double maximum = 0)
{
    return { format, minimum, maximum };
}

class UsbAudioDeviceLinkTest : public ::testing::Test
{
public:
    // Waits of 5 s leave a slow machine enough time when the awaited event does come. Tests in
    // which it never comes shorten the wait they run into.
    static Pal::UsbTimeouts timeouts()
    {
        Pal::UsbTimeouts t;
        t.audioDeviceArrival = std::chrono::milliseconds(5000);
        t.clockSourceChange = std::chrono::milliseconds(5000);
        return t;
    }

    // The device all link tests start from. The serial is embedded in the uid, which is how a link
    // can tell two identical interfaces apart. The first stream offers a fixed 8-channel format at
    // two rates beside ranged formats with 4 channels at 24 bits and 16 channels at 16 bits, so
    // that choosing a format has real alternatives. The second stream has a single range, up to
    // 96000.
    FakeAudioDeviceService::Device interfaceAudio(std::string serial) const
    {
        return { .name = "Scripted Interface",
            .manufacturer = "Korvalund",
            .uid = "AppleUSBAudioEngine:Korvalund:Scripted Interface:" + serial + ":1,2",
            .nominalSampleRate = 48000.0,
            .clockSource = 0x01000001,
            .clockSources = { 0x01000001, 0x02000001, 0x03000001 },
            .streams = { { pcm(48000, 8, 24),
                             { offered(pcm(48000, 8, 24)), offered(pcm(96000, 8, 24)),
                                 offered(pcm(0, 4, 24), 44100, 192000), offered(pcm(0, 16, 16), 44100, 192000) } },
                { pcm(48000, 2, 24), { offered(pcm(0, 2, 24), 44100, 96000) } } } };
    }

    // Creates a link for the maker and product of interfaceAudio. Nothing is looked up until the
    // test subscribes. The callbacks count into the fixture, so a link has to be gone before the
    // fixture is; the tests keep theirs as locals.
    std::unique_ptr<Pal::UsbAudioDeviceLink> link(std::string serial, Pal::UsbTimeouts t = timeouts())
    {
        Pal::UsbAudioDeviceLink::ChangeCallbacks callbacks;
        callbacks.sampleRateChanged = [this] { ++rateChanges; };
        callbacks.clockSourceChanged = [this] { ++clockChanges; };
        return std::make_unique<Pal::UsbAudioDeviceLink>(service,
            Pal::UsbAudioDeviceLink::Identity { "Korvalund", "Scripted Interface", std::move(serial) },
            std::move(callbacks), t);
    }

    std::shared_ptr<FakeAudioDeviceService> service = std::make_shared<FakeAudioDeviceService>();
    std::atomic<int> rateChanges { 0 };
    std::atomic<int> clockChanges { 0 };
};

TEST_F(UsbAudioDeviceLinkTest, IdenticalInterfacesClaimTheAudioDeviceWithTheirOwnSerial)
{
    const auto first = service->addDevice(interfaceAudio("AAA111"));
    const auto second = service->addDevice(interfaceAudio("BBB222"));
    // Subscribes in the opposite order to the devices' arrival, so a link that simply took the
    // first free device would get the wrong one.
    auto b = link("BBB222");
    auto a = link("AAA111");
    b->subscribeToCoreAudioDevices();
    a->subscribeToCoreAudioDevices();
    EXPECT_EQ(a->getAudioDevice(), first);
    EXPECT_EQ(b->getAudioDevice(), second);

    // No device carries this serial, so the link waits out its whole arrival time, here cut to 50
    // ms. Both other devices are refused although name and manufacturer match.
    auto none = link("CCC333",
        []
        {
            auto t = timeouts();
            t.audioDeviceArrival = std::chrono::milliseconds(50);
            return t;
        }());
    none->subscribeToCoreAudioDevices();
    EXPECT_EQ(none->getAudioDevice(), 0u);
}

TEST_F(UsbAudioDeviceLinkTest, WithoutASerialNameAndManufacturerDecideAndNoDeviceIsShared)
{
    // Added first and equal in name, so a link that ignored the manufacturer would take this one.
    auto other = interfaceAudio("");
    other.manufacturer = "Someone Else";
    service->addDevice(other);
    const auto device = service->addDevice(interfaceAudio("whatever"));

    // Racing for one audio device, exactly one interface gets it.
    auto t = timeouts();
    // The three losers wait this long for a device that never comes.
    t.audioDeviceArrival = std::chrono::milliseconds(100);
    std::vector<std::unique_ptr<Pal::UsbAudioDeviceLink>> links;
    for (int i = 0; i < 4; ++i)
        links.push_back(link("", t));
    std::vector<std::thread> threads;
    for (auto& l : links)
        threads.emplace_back([&l] { l->subscribeToCoreAudioDevices(); });
    for (auto& thread : threads)
        thread.join();
    // Each link holds either the one matching device or none; the device of the other manufacturer
    // would fail the comparison with 0.
    int claimed = 0;
    for (const auto& l : links)
        if (l->getAudioDevice() == device)
            ++claimed;
        else
            EXPECT_EQ(l->getAudioDevice(), 0u);
    EXPECT_EQ(claimed, 1);
}

TEST_F(UsbAudioDeviceLinkTest, AudioDeviceThatAppearsDuringTheWaitIsFound)
{
    auto l = link("AAA111");
    std::thread publisher(
        [this]
        {
            // Published once the link listens for new devices, as the service would a little later.
            while (service->listenerCount() == 0)
                std::this_thread::yield();
            service->addDevice(interfaceAudio("AAA111"));
        });
    // Blocks in this thread until the publisher adds the device. The publisher in turn waits for
    // the link's listener, so the device cannot be there before the wait is set up.
    l->subscribeToCoreAudioDevices();
    publisher.join();
    EXPECT_NE(l->getAudioDevice(), 0u);
    EXPECT_EQ(l->getSampleRate(), 48000u);
}

TEST_F(UsbAudioDeviceLinkTest, AudioDeviceThatNeverAppearsLeavesTheInterfaceWorkingWithoutIt)
{
    testsupport::LogCapture log;
    auto t = timeouts();
    t.audioDeviceArrival = std::chrono::milliseconds(50);
    auto l = link("AAA111", t);
    // A missing audio device is logged, not thrown; the exception comes later, from the calls that
    // need the device.
    EXPECT_NO_THROW(l->subscribeToCoreAudioDevices());
    EXPECT_EQ(l->getAudioDevice(), 0u);
    bool logged = false;
    for (const auto& line : log.records())
        logged |= line.message == "ERR:\"Timeout waiting for Core Audio object to arrive\"";
    EXPECT_TRUE(logged);

    const std::function<void()> operations[] = {
        [&] { l->getSampleRate(); },
        [&] { l->setSampleRate(44100); },
        [&] { l->getClockSource(); },
        [&] { l->setClockSource(1); },
    };
    for (const auto& operation : operations)
    {
        try
        {
            operation();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Device not found in Core Audio");
        }
    }
    // The listener for new devices is removed after the timeout, and without a device there are no
    // rate or clock listeners either.
    EXPECT_EQ(service->listenerCount(), 0u);
}

TEST_F(UsbAudioDeviceLinkTest, ServiceThatCannotTellOfNewDevicesIsNotWaitedFor)
{
    // Without a listener the arrival could never be noticed, so the link gives up at once instead
    // of using its timeout.
    service->failOperation(Operation::addListener, utils::AudioStatus::notSupported);
    auto t = timeouts();
    t.audioDeviceArrival = std::chrono::hours(1);
    auto l = link("AAA111", t);
    l->subscribeToCoreAudioDevices(); // would hang the test if it waited
    EXPECT_EQ(l->getAudioDevice(), 0u);
}

TEST_F(UsbAudioDeviceLinkTest, SettingTheRateChoosesTheWidestMatchingFormatPerStream)
{
    const auto device = service->addDevice(interfaceAudio("AAA111"));
    const auto streams = service->streamsOf(device);
    auto l = link("AAA111");
    l->subscribeToCoreAudioDevices();

    // Forgets the calls made while subscribing, so the loop sees just those of setSampleRate.
    service->clearCalls();
    l->setSampleRate(48000);
    for (const auto& call : service->calls())
        EXPECT_NE(call.operation, Operation::setStreamFormat) << "every stream already runs at 48 kHz";

    // The first stream runs at 24 bits, which rules out its 16-channel format with 16 bits. Of the
    // two 24-bit candidates for 96000 the one with 8 channels wins over the one with 4. The second
    // stream has just its range, whose rate 0 is replaced by the requested 96000.
    l->setSampleRate(96000);
    EXPECT_EQ(service->streamFormat(streams[0]), pcm(96000, 8, 24)) << "8 channels beat the 4 of the ranged format";
    EXPECT_EQ(service->streamFormat(streams[1]), pcm(96000, 2, 24));

    try
    {
        // The second stream's only range ends at 96000, so 176400 has no match there.
        l->setSampleRate(176400);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Error no suitable format found for samplerate: 176400") << "16 bits do not match 24";
    }

    // Both streams have a 24-bit range that covers 44100, so the search succeeds and it is the
    // write that fails. The message ends with the status as four characters.
    service->failOperation(Operation::setStreamFormat, utils::AudioStatus::notSupported);
    try
    {
        l->setSampleRate(44100);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Unable to change stream format: unop");
    }
}

TEST_F(UsbAudioDeviceLinkTest, ClockSourceIsTheMostSignificantByteOfTheServicesIdentifier)
{
    const auto device = service->addDevice(interfaceAudio("AAA111"));
    auto l = link("AAA111");
    l->subscribeToCoreAudioDevices();
    // 0x01000001 shifted right by 24 bits gives 1; the lower bytes play no part.
    EXPECT_EQ(l->getClockSource(), 1u);

    struct Case
    {
        std::uint32_t requested;
        std::uint32_t expectedIdentifier;
    };
    // No identifier starts with byte 9, so that request ends at 0x01000001, the first source in
    // the list. It comes last, while source 3 is active, so the fallback is a real change and not
    // merely a source left as it was.
    const Case cases[] = { { 2, 0x02000001 }, { 3, 0x03000001 }, { 9, 0x01000001 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        l->setClockSource(c.requested);
        EXPECT_EQ(service->device(device).clockSource, c.expectedIdentifier);
        // Lets the notification of this change arrive before the next change, otherwise the count
        // below would depend on timing.
        service->waitUntilIdle();
    }
    EXPECT_EQ(clockChanges, 3) << "1 -> 2 -> 3 -> 1, each told once";

    service->clearCalls();
    l->setClockSource(1);
    for (const auto& call : service->calls())
        EXPECT_NE(call.operation, Operation::setClockSource) << "the current source returns at once";
}

TEST_F(UsbAudioDeviceLinkTest, ClockSourceChangeWithoutConfirmationIsNoErrorButAFailedWriteIs)
{
    const auto device = service->addDevice(interfaceAudio("AAA111"));
    auto t = timeouts();
    t.clockSourceChange = std::chrono::milliseconds(20);
    auto l = link("AAA111", t);
    l->subscribeToCoreAudioDevices();
    // The write still takes effect but nobody confirms it, so setClockSource waits its 20 ms and
    // returns normally.
    service->setNotificationsEnabled(false);
    EXPECT_NO_THROW(l->setClockSource(2));
    EXPECT_EQ(service->device(device).clockSource, 0x02000001u);

    service->failOperation(Operation::setClockSource, utils::AudioStatus::notSupported);
    try
    {
        l->setClockSource(3);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Unable to change clock source: unop");
    }
    // A listener that setClockSource needs for its own wait is gone again, both after the timeout
    // and after the failed write.
    EXPECT_EQ(service->listenerCount(), 2u) << "only the rate and clock listeners of the link remain";
}

TEST_F(UsbAudioDeviceLinkTest, ChangeNotificationsReportOnlyRealChanges)
{
    const auto device = service->addDevice(interfaceAudio("AAA111"));
    auto l = link("AAA111");
    l->subscribeToCoreAudioDevices();

    // Nothing has read the rate or the clock source: the first changes are told all the same.
    service->changeClockSource(device, 0x01000077); // same most significant byte
    // Absence can be checked only once the service has delivered everything; without this the
    // zeros below would prove nothing.
    service->waitUntilIdle();
    EXPECT_EQ(rateChanges, 0);
    EXPECT_EQ(clockChanges, 0);

    service->changeNominalSampleRate(device, 44100.0);
    service->waitUntilIdle();
    EXPECT_EQ(rateChanges, 1);
    EXPECT_EQ(clockChanges, 0);
    EXPECT_EQ(l->getSampleRate(), 44100u) << "the cache follows the notification";

    // The top byte goes from 1 to 2, so this one is reported, and the unchanged rate is not
    // reported along with it.
    service->changeClockSource(device, 0x02000001);
    service->waitUntilIdle();
    EXPECT_EQ(rateChanges, 1);
    EXPECT_EQ(clockChanges, 1);

    // The rate is made unreadable, yet it is the clock source that changes. The handler reads the
    // rate too, and its failure keeps the clock change from being reported.
    service->failOperation(Operation::getNominalSampleRate, utils::AudioStatus::unknownProperty);
    service->changeClockSource(device, 0x03000001);
    service->waitUntilIdle();
    EXPECT_EQ(clockChanges, 1) << "a failed read ends the handler";
}

TEST_F(UsbAudioDeviceLinkTest, FailedReadsNameTheStatus)
{
    const auto device = service->addDevice(interfaceAudio("AAA111"));
    // The failures are set before the link subscribes, so the claim itself has to cope with them.
    service->failOperation(Operation::getNominalSampleRate, utils::AudioStatus::notSupported);
    service->failOperation(Operation::getClockSource, utils::AudioStatus::unknownProperty);
    service->failOperation(Operation::getClockSources, utils::AudioStatus::notSupported);
    auto l = link("AAA111");
    l->subscribeToCoreAudioDevices();
    EXPECT_EQ(l->getAudioDevice(), device) << "unreadable properties do not keep the audio device from the interface";
    // The clock source is unreadable in the third case too, but setClockSource reports the failed
    // query for the list of sources, so that is the error a caller sees there.
    const std::pair<std::function<void()>, const char*> cases[] = {
        { [&] { l->getSampleRate(); }, "Error getting device sample rate: unop" },
        { [&] { l->getClockSource(); }, "Error getting device clock source: who?" },
        { [&] { l->setClockSource(2); }, "Unabled to query available clock source IDs: unop" },
    };
    for (const auto& [operation, message] : cases)
    {
        try
        {
            operation();
            ADD_FAILURE() << message;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// Checks each rule for matching a target with an offered range. A field left at zero in the target
// is not compared. Rates are compared as whole numbers, so 48000.4 and 48000.9 both count as
// 48000. An offered rate of 0 accepts whatever lies within the bounds, the upper bound included:
// 96000 passes and 32000 does not.
TEST(StreamFormats, RangeSupportsTargetTable)
{
    struct Case
    {
        const char* name;
        utils::AudioStreamFormatRange range;
        utils::AudioStreamFormat target;
        bool expected;
    };
    const Case cases[] = {
        { "same rate", offered(pcm(48000, 2, 24)), { .sampleRate = 48000, .bitsPerChannel = 24 }, true },
        { "rate truncated", offered(pcm(48000.4, 2, 24)), { .sampleRate = 48000.9 }, true },
        { "other fixed rate", offered(pcm(44100, 2, 24)), { .sampleRate = 48000 }, false },
        { "any rate within bounds", offered(pcm(0, 2, 24), 44100, 96000), { .sampleRate = 96000 }, true },
        { "any rate below bounds", offered(pcm(0, 2, 24), 44100, 96000), { .sampleRate = 32000 }, false },
        { "no target rate", offered(pcm(44100, 2, 24)), { .bitsPerChannel = 24 }, true },
        { "bits differ", offered(pcm(48000, 2, 16)), { .sampleRate = 48000, .bitsPerChannel = 24 }, false },
        { "channels differ", offered(pcm(48000, 2, 24)), { .sampleRate = 48000, .channelsPerFrame = 8 }, false },
        { "zero fields match anything", offered(pcm(48000, 2, 24)), { .sampleRate = 48000 }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pal::doesFormatRangeSupportTargetFormat(c.range, c.target), c.expected);
    }

    // Both ranges have 24 bits and the target names neither rate nor channels, so both come back,
    // in the order given.
    const auto formats = Pal::findMatchingFormats(
        { offered(pcm(0, 2, 24), 44100, 96000), offered(pcm(44100, 4, 24)) }, { .bitsPerChannel = 24 });
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].sampleRate, 0.0) << "without a target rate the range's own rate stays";
    EXPECT_EQ(formats[1].sampleRate, 44100.0);
}

// The status is read from its most significant byte down. 0x41420043 gives A, then B, and stops at
// the zero byte, so the last byte is not reached; a status of 0 stops at once.
TEST(StreamFormats, StatusesReadAsFourCharacters)
{
    EXPECT_EQ(Pal::CoreAudioErrorCodeToString(utils::AudioStatus::notSupported), "unop");
    EXPECT_EQ(Pal::CoreAudioErrorCodeToString(utils::audioStatusFromCharacters("who?")), "who?");
    EXPECT_EQ(Pal::CoreAudioErrorCodeToString(0x41420043), "AB") << "ends at a zero byte";
    EXPECT_EQ(Pal::CoreAudioErrorCodeToString(0), "");
}

} // namespace

} // namespace usbAudioDeviceLinkTests
