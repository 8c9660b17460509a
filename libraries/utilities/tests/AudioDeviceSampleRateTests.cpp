/*
 * Checks reading and setting a device's sample rate by device name against a fake audio service,
 * so no hardware takes part. The fixture sets up two devices and then clears the call log, so that
 * counts cover only what a test itself triggers. Tests change rates or make chosen operations
 * fail, then compare both the returned value or error text and the state left in the fake. The
 * last test uses the process-wide service instead of the fixture's own.
 */
#include "utils/AudioDeviceSampleRate.h"

#include "testsupport/FakeAudioDeviceService.h"

#include <gtest/gtest.h>

#include <limits>

namespace audioDeviceSampleRateTests
{

namespace
{

using testsupport::FakeAudioDeviceService;
using Operation = FakeAudioDeviceService::Operation;

// Both size fields are channels * 4 whatever the bit depth, 8 for stereo, so formats of equal rate
// and channel count differ only in the last field.
utils::AudioStreamFormat pcm(double rate, std::uint32_t bits, std::uint32_t channels = 2)
{
    return { rate, utils::audioStatusFromCharacters("lpcm"), 9, channels * 4, 1, channels * 4, channels, bits };
}

// Lowest and highest rate are equal, so the range offers exactly one rate.
utils::AudioStreamFormatRange discrete(double rate, std::uint32_t bits, std::uint32_t channels = 2)
{
    return { pcm(rate, bits, channels), rate, rate };
}

class SampleRateByName : public ::testing::Test
{
protected:
    SampleRateByName()
    {
        // Added first and under another name, so a lookup has to go past it to find the interface.
        service.addDevice({ .name = "Other Device", .nominalSampleRate = 44100.0 });
        // The streams start at 24 bits. 96000 is offered at 16 and 24 bits, with the 16-bit format
        // listed first, and 192000 at 16 bits only; the tests on keeping the bit depth rely on
        // this.
        FakeAudioDeviceService::Stream stream { pcm(48000, 24),
            { discrete(44100, 16), discrete(48000, 16), discrete(96000, 16), discrete(192000, 16), discrete(44100, 24),
                discrete(48000, 24), discrete(96000, 24) } };
        interface = service.addDevice(
            { .name = "Interface 4", .nominalSampleRate = 48000.0, .streams = { stream, stream } });
        streams = service.streamsOf(interface);
        // Drops the calls made during setup, or they would be included in count().
        service.clearCalls();
    }

    std::size_t count(Operation operation) const
    {
        std::size_t n = 0;
        for (const auto& call : service.calls())
            n += call.operation == operation ? 1 : 0;
        return n;
    }

    FakeAudioDeviceService service;
    utils::AudioObjectId interface = 0;
    std::vector<utils::AudioObjectId> streams;
};

const auto notSupportedText = std::to_string(utils::AudioStatus::notSupported);

TEST_F(SampleRateByName, ReadsTheFirstDeviceOfThatNameAsWholeHertz)
{
    EXPECT_EQ(utils::getSampleRate(service, "Interface 4"), utils::Hertz(48000));
    service.changeNominalSampleRate(interface, 44100.9);
    // The fraction is cut off, not rounded: 44100.9 reads as 44100.
    EXPECT_EQ(utils::getSampleRate(service, "Interface 4"), utils::Hertz(44100));

    // The name must match whole; a leading part of it finds nothing.
    EXPECT_EQ(utils::getSampleRate(service, "Interface"),
        utils::unexpected(std::string("no device found with provided name")));

    // A device whose name cannot be read is passed over.
    service.failOperation(Operation::getName, utils::AudioStatus::notSupported, service.getDevices()->front());
    EXPECT_EQ(utils::getSampleRate(service, "Interface 4"), utils::Hertz(44100));
}

TEST_F(SampleRateByName, ReadFailuresAreReportedWithTheStepAndStatus)
{
    struct Case
    {
        Operation failing;
        std::string expected;
    };
    const Case cases[] = {
        { Operation::getDevices, "fetching device ids failed, error code: " + notSupportedText },
        { Operation::getNominalSampleRate, "fetching nominal sample rate failed, error code: " + notSupportedText },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // A failure left from the previous case would stop the call at the earlier step and hide
        // the one under test.
        service.clearFailures();
        service.failOperation(c.failing, utils::AudioStatus::notSupported);
        EXPECT_EQ(utils::getSampleRate(service, "Interface 4"), utils::unexpected(c.expected));
    }
}

TEST_F(SampleRateByName, RatesThatAreNoWholeNumberOfHertzAreInvalid)
{
    // A fraction alone is accepted, as 44100.9 shows; these are refused for being negative, not a
    // number, or far too large.
    for (const double rate : { -1.0, std::numeric_limits<double>::quiet_NaN(), 1e12 })
    {
        SCOPED_TRACE(rate);
        service.changeNominalSampleRate(interface, rate);
        EXPECT_EQ(utils::getSampleRate(service, "Interface 4"), utils::unexpected(std::string("invalid sample rate")));
    }
}

TEST_F(SampleRateByName, SettingMovesEveryStreamToAFormatOfTheSameBitDepth)
{
    ASSERT_TRUE(utils::setSampleRate(service, "Interface 4", utils::Hertz(96000)));
    EXPECT_EQ(service.device(interface).nominalSampleRate, 96000.0);
    // Taking the first format offered at 96000 would give 16 bits here, so this also proves that
    // the depth is compared.
    for (const auto stream : streams)
        EXPECT_EQ(service.streamFormat(stream), pcm(96000, 24));
}

TEST_F(SampleRateByName, SettingTheRateEveryStreamHasChangesNoStreamFormat)
{
    // Moves only the device's rate; the streams stay at 48000, so setting 48000 has to change the
    // device and nothing else.
    service.changeNominalSampleRate(interface, 44100.0);
    ASSERT_TRUE(utils::setSampleRate(service, "Interface 4", utils::Hertz(48000)));
    EXPECT_EQ(service.device(interface).nominalSampleRate, 48000.0);
    EXPECT_EQ(count(Operation::setStreamFormat), 0u);
    EXPECT_EQ(count(Operation::getAvailableStreamFormats), 0u);
}

TEST_F(SampleRateByName, AStreamOnAContinuousRangeGetsTheRequestedRate)
{
    // The offered format carries rate 0, so the 88200 expected below can only come from the
    // request, which lies between 8000 and 384000.
    FakeAudioDeviceService::Stream stream { pcm(48000, 32), { { pcm(0, 32), 8000, 384000 } } };
    const auto device = service.addDevice({ .name = "Continuous", .streams = { stream } });
    ASSERT_TRUE(utils::setSampleRate(service, "Continuous", utils::Hertz(88200)));
    EXPECT_EQ(service.streamFormat(service.streamsOf(device).front()), pcm(88200, 32));
}

TEST_F(SampleRateByName, SettingStopsAtTheFirstFailedStepAndKeepsWhatWasDone)
{
    struct Case
    {
        Operation failing;
        std::string expected;
        double deviceRateAfter;
    };
    // Listed in the order the steps run. The device keeps 48000 while the failure comes no later
    // than setting its nominal rate; after that step it stays at 96000, since nothing is rolled
    // back.
    const Case cases[] = {
        { Operation::getDevices, "fetching device ids failed, error code: " + notSupportedText, 48000.0 },
        { Operation::setNominalSampleRate, "setting nominal sample rate failed, error code: " + notSupportedText,
            48000.0 },
        { Operation::getStreams, "fetching all the device streams failed, error code: " + notSupportedText, 96000.0 },
        { Operation::getStreamFormat, "fetching stream description failed, error code: " + notSupportedText, 96000.0 },
        { Operation::getAvailableStreamFormats, "fetching all the formats failed, error code: " + notSupportedText,
            96000.0 },
        { Operation::setStreamFormat, "setting the stream format failed, error code: " + notSupportedText, 96000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        service.clearFailures();
        // Undoes the 96000 that a previous case may have left. The streams need no such reset,
        // because no case gets as far as changing a format.
        service.changeNominalSampleRate(interface, 48000.0);
        service.failOperation(c.failing, utils::AudioStatus::notSupported);
        EXPECT_EQ(utils::setSampleRate(service, "Interface 4", utils::Hertz(96000)), utils::unexpected(c.expected));
        EXPECT_EQ(service.device(interface).nominalSampleRate, c.deviceRateAfter);
        for (const auto stream : streams)
            EXPECT_EQ(service.streamFormat(stream), pcm(48000, 24));
    }
}

TEST_F(SampleRateByName, ARateOfferedOnlyAtAnotherBitDepthFindsNoFormat)
{
    EXPECT_EQ(utils::setSampleRate(service, "Interface 4", utils::Hertz(192000)),
        utils::unexpected(std::string("no matching format found")));
    // The device's rate is set before the streams are searched for a format, so it stays at the
    // new value although the call fails.
    EXPECT_EQ(service.device(interface).nominalSampleRate, 192000.0);
    EXPECT_EQ(service.streamFormat(streams.front()), pcm(48000, 24));
}

TEST(AudioDeviceService, TheProcessWideServiceHasNoDevicesUntilOneIsInstalled)
{
    EXPECT_EQ(
        utils::getSampleRate("Interface 4"), utils::unexpected(std::string("no device found with provided name")));
    // Without an installed service the device list is empty rather than an error, while a query
    // for a given id reports notSupported.
    EXPECT_EQ(
        utils::getAudioDeviceService()->getNominalSampleRate(1), utils::unexpected(utils::AudioStatus::notSupported));

    const auto fake = std::make_shared<FakeAudioDeviceService>();
    fake->addDevice({ .name = "Interface 4", .nominalSampleRate = 44100.0 });
    utils::setAudioDeviceService(fake);
    EXPECT_EQ(utils::getSampleRate("Interface 4"), utils::Hertz(44100));
    // Null brings back the service without devices, which also keeps the fake from reaching tests
    // that run later in this process.
    utils::setAudioDeviceService(nullptr);
    EXPECT_EQ(
        utils::getSampleRate("Interface 4"), utils::unexpected(std::string("no device found with provided name")));
}

} // namespace

} // namespace audioDeviceSampleRateTests
