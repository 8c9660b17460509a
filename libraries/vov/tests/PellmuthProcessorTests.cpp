/*
 * Checks how compressor and filter settings are turned into the fixed-point records of the device
 * and read back from them. The fixture tests run calls through the device handle and compare the
 * words in the emulated memory, while the plain tests call the conversions directly. A write
 * selects its input first, then sends the record, and a refused write must send nothing at all.
 * Filters 0 and 1 lie before the compressor in preCompFilterCoeffs, filters 2 to 4 after it in
 * PEQCoeffs, and each also has a description from which it is read back.
 */
#include "PellmuthDeviceFixture.h"

#include "vov/Exception.h"
#include "vov/families/pellmuth/Biquad.h"
#include "vov/families/pellmuth/ProcessorRecords.h"

#include "pal/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace pellmuthProcessorTests
{

namespace
{

using pellmuthtest::outcome;
using pellmuthtest::PellmuthDevice;
using Fixed = vov::pellmuth::FixedPointCoefficients;
using Strings = std::vector<std::string>;

utils::Level decibels(double dB)
{
    return utils::Decibels(dB).toLevel();
}

// About 0.7071, given by its bits so that the tests use exactly this float.
const float halfRootTwo = std::bit_cast<float>(0x3F3504F3u);

// From tests/oracles/biquad_coefficients.py.
constexpr Fixed peak1000HzPlus6dB { 276887630, -515438396, 242998464, 515438396, -251450638 };
// Coefficients have 28 fraction bits, so 268435456 is 1.0. The order is the three feed-forward
// values, then the two feedback values with their sign turned. Here the fourth is the second
// negated and the fifth the third negated, so both halves of the filter cancel and the signal
// passes unchanged.
constexpr Fixed flat { 268435456, -536821205, 268385767, 536821205, -268385767 };
constexpr Fixed highPass80Hz { 267437951, -534875903, 267437951, 534861239, -266455112 };
constexpr Fixed highShelf8000HzPlus6dB { 432488036, -418401829, 244376977, 145235294, -135263022 };
// Same filter as the first constant at twice the sample rate: the leading coefficient drops from
// about 1.031 to 1.016, so using the wrong rate cannot pass a tolerance of one bit.
constexpr Fixed peak1000HzPlus6dBAt96kHz { 272738532, -527092823, 255485259, 527092823, -259788335 };

// Within one least significant bit of the independent computation.
void expectCoefficients(const Fixed& actual, const Fixed& expected)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The difference is taken in 64 bits, because two 32-bit values of opposite sign can lie
        // further apart than 32 bits can hold.
        EXPECT_LE(std::abs(std::int64_t { actual[i] } - expected[i]), 1) << actual[i] << " vs " << expected[i];
    }
}

class PellmuthProcessor : public PellmuthDevice
{
protected:
    explicit PellmuthProcessor(const std::string& text = pellmuthtest::description())
        : PellmuthDevice(text)
    {
    }

    // The signed 32-bit words of a member from the given byte on.
    std::vector<std::int32_t> words(const std::string& member, std::size_t at, std::size_t count) const
    {
        // The position is in bytes and the count in words, and the caller must keep both inside
        // the member. For compressorParams, 28 and 7 cover bytes 28 to 55, the whole record of
        // input 1.
        const auto bytes = bytesOf(member);
        std::vector<std::int32_t> result;
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(
                static_cast<std::int32_t>(Pal::littleEndian::read<std::uint32_t>(bytes.data() + at + 4 * i)));
        return result;
    }

    Fixed band(const std::string& member, int input, int band) const
    {
        // An input has three bands of five words after the compressor, 60 bytes, and two before
        // it, 40 bytes. Band 1 of input 1 in PEQCoeffs thus starts at 60 + 20 = 80. This holds for
        // the default description with 15 coefficients, not for a shorter record.
        const auto inputBytes = member == "PEQCoeffs" ? 60u : 40u;
        const auto values = words(member, input * inputBytes + 20u * static_cast<unsigned>(band), 5);
        Fixed fixed {};
        std::copy(values.begin(), values.end(), fixed.begin());
        return fixed;
    }

    void storeWords(const std::string& member, std::size_t at, const std::vector<std::int32_t>& values)
    {
        std::vector<std::uint8_t> bytes(values.size() * 4);
        for (std::size_t i = 0; i < values.size(); ++i)
            Pal::littleEndian::write(bytes.data() + 4 * i, static_cast<std::uint32_t>(values[i]));
        // These offsets repeat the ones in the fixture's description and must change with them. A
        // member that is not listed makes at() throw.
        const auto offsets = std::map<std::string, std::uint32_t> { { "compressorParams", 54 },
            { "preCompFilterCoeffs", 110 }, { "PEQCoeffs", 190 }, { "filterParameters", 310 } };
        memory->writeSilently(offsets.at(member) + at, bytes);
    }
};

TEST_F(PellmuthProcessor, TheCompressorIsWrittenInTwentyFourFractionBitsAfterItsInput)
{
    auto& device = startDevice();
    forget();
    const vov::DynamicsParameters parameters { 0, true, utils::Level(0.0f), 4.0f, decibels(0), 10, 100, decibels(0) };
    ASSERT_EQ(outcome(device.setDynamicsParametersForChannel(vov::SourceId(1), 0, parameters).get()), "succeeded");
    // The input number goes out and is announced before the record, and the save comes last. Byte
    // 28 is where the second record of seven words starts. With 24 fraction bits the top byte of
    // each little-endian word is the whole number: 4 for the ratio, 10 and 100 for the times.
    EXPECT_EQ(sent(),
        (Strings { "parameterChannel: 1 0 0 0", "notify 24",
            "compressorParams+28: 1 0 0 0 0 0 0 128 0 0 0 4 0 0 0 0 0 0 0 10 0 0 0 100 0 0 0 0", "notify 25",
            "notify 31" }));
    // A threshold of gain 0 has no finite decibel value, so it is held at the lowest word, -128.0.
    // The ratio 4.0 becomes 4 * 2^24 = 67108864.
    EXPECT_EQ(words("compressorParams", 28, 7),
        (std::vector<std::int32_t> { 1, -2147483648, 67108864, 0, 167772160, 1677721600, 0 }));
}

TEST_F(PellmuthProcessor, AnotherRoleOrProcessorIsRefusedWithoutAWrite)
{
    auto& device = startDevice();
    forget();
    vov::DynamicsParameters parameters { 1, true, decibels(-20), 2.0f, decibels(0), 1, 1, decibels(0) };
    EXPECT_EQ(outcome(device.setDynamicsParametersForChannel(vov::SourceId(0), 0, parameters).get()),
        "Invalid dynamics role! Pellmuth currently only supports compression.");
    parameters.role = 0;
    const auto processorMessage = "Invalid dynamics-processor index! Pellmuth currently only has a single compressor.";
    EXPECT_EQ(outcome(device.setDynamicsParametersForChannel(vov::SourceId(0), 1, parameters).get()), processorMessage);
    EXPECT_EQ(outcome(device.getDynamicsParametersForChannel(vov::SourceId(0), 1).get()), processorMessage);
    // The description has two inputs, so source 2 is out of range. Like the other refusals it must
    // come before the input number is written.
    EXPECT_NE(outcome(device.setDynamicsParametersForChannel(vov::SourceId(2), 0, parameters).get()), "succeeded");
    EXPECT_EQ(sent(), Strings {});
}

TEST_F(PellmuthProcessor, TheCompressorRecordReadsBackInTheDevicesUnits)
{
    // The values are chosen for their edges: any nonzero enable counts as on, the lowest word
    // reads as silence, one bit above 10 still reads as 10 ms, and the release is 25 - 0.5 = 24.5.
    storeWords("compressorParams", 0,
        { 5, -20 * (1 << 24), 3 * (1 << 24) / 2, std::numeric_limits<std::int32_t>::min(), 10 * (1 << 24) + 1,
            (25 << 24) - (1 << 23), 6 * (1 << 24) });
    auto& device = startDevice();
    const auto read = device.getDynamicsParametersForChannel(vov::SourceId(0), 0).get().value();
    EXPECT_EQ(read.role, 0);
    EXPECT_TRUE(read.enabled);
    EXPECT_NEAR(read.threshold.toGain(), 0.1f, 1e-6f);
    EXPECT_EQ(read.ratio, 1.5f);
    EXPECT_EQ(read.width, utils::Level(0.0f));
    EXPECT_EQ(read.attack, 10);
    // Halves away from zero.
    EXPECT_EQ(read.release, 25);
    EXPECT_NEAR(read.makeUpGain.toDecibels(), 6.0f, 1e-4f);
}

// The 24-fraction-bit fields hold magnitudes below 128: larger values stop at the ends of the
// range instead of wrapping into values of the other sign.
TEST(PellmuthCompressorRecord, ValuesBeyondTheFormatAreHeldAtItsEnds)
{
    // A gain of 1e10 is 200 dB and ends at the maximum, as do the ratio 200 and the attack 1000.
    // The width of gain 0, the release -1000 and the make-up gain of -200 dB end at the minimum.
    const auto record = vov::pellmuth::transform(vov::DynamicsParameters {
        0, false, utils::Level(1e10f), 200.0f, utils::Level(0.0f), 1000, -1000, decibels(-200) });
    EXPECT_EQ(record.fields,
        (std::array<std::int32_t, 7> { 0, std::numeric_limits<std::int32_t>::max(),
            std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::min() }));
    const auto notANumber = vov::pellmuth::transform(vov::DynamicsParameters {
        0, true, decibels(-10), std::numeric_limits<float>::quiet_NaN(), decibels(0), 0, 0, decibels(0) });
    // NaN belongs to neither end of the range, so it has a result of its own, zero.
    EXPECT_EQ(notANumber.fields[2], 0);
}

TEST_F(PellmuthProcessor, EachFilterWritesItsBandAndKeepsTheOthersAndItsDescription)
{
    struct Case
    {
        const char* name;
        int filterIndex;
        vov::filters::Filter filter;
        const char* member;
        int band;
        Fixed expected;
    };
    // The cases share one device and build on each other's writes. Filter 3 must stay first,
    // because its check that bands 0 and 2 are untouched fails once the cases for filters 2 and 4
    // have run.
    const Case cases[] = {
        { "peak on filter 3", 3, vov::filters::Peaking { 1000.0f, halfRootTwo, utils::Level(1.9952623f) }, "PEQCoeffs",
            1, peak1000HzPlus6dB },
        // Below 60 Hz the filters before the compressor are made flat.
        { "high-pass at 40 Hz on filter 0", 0, vov::filters::HighPass { 40.0f, halfRootTwo }, "preCompFilterCoeffs", 0,
            flat },
        { "high-pass at 80 Hz on filter 1", 1, vov::filters::HighPass { 80.0f, halfRootTwo }, "preCompFilterCoeffs", 1,
            highPass80Hz },
        { "shelf on filter 4", 4, vov::filters::HighShelf { 8000.0f, halfRootTwo, utils::Level(1.9952623f) },
            "PEQCoeffs", 2, highShelf8000HzPlus6dB },
        { "high-pass at 80 Hz after the compressor", 2, vov::filters::HighPass { 80.0f, halfRootTwo }, "PEQCoeffs", 0,
            highPass80Hz },
    };
    // Fills the records of input 1, which start at byte 60 and byte 40, with sevens. Seeded zeros
    // would not show whether a write kept the neighbouring bands or cleared them.
    storeWords("PEQCoeffs", 60, std::vector<std::int32_t>(15, 7));
    storeWords("preCompFilterCoeffs", 40, std::vector<std::int32_t>(10, 7));
    auto& device = startDevice();
    const vov::SourceId guest(1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        forget();
        ASSERT_EQ(outcome(device.setFilterParametersForChannel(guest, c.filterIndex, c.filter).get()), "succeeded");
        expectCoefficients(band(c.member, 1, c.band), c.expected);
        // The other bands keep what the device held.
        if (c.filterIndex == 3)
        {
            EXPECT_EQ(band("PEQCoeffs", 1, 0), (Fixed { 7, 7, 7, 7, 7 }));
            EXPECT_EQ(band("PEQCoeffs", 1, 2), (Fixed { 7, 7, 7, 7, 7 }));
        }
        EXPECT_EQ(sent().front(), "parameterChannel: 1 0 0 0");
        // A filter write also leaves this value in the flag. On a device where no filter write
        // succeeded, reading a filter fails as uninitialised, which the test of refused writes
        // checks.
        EXPECT_EQ(words("filterParametersInitialisedMagicNumberFlag", 0, 1).front(), 0x67FB267B);
        // The description reads back as the caller gave it, within the record's 2^-15.
        const auto read = device.getFilterParametersForChannel(guest, c.filterIndex).get().value();
        // Stops the test on a different kind, because std::get in the visitor would throw for it.
        // The 40 Hz high-pass must also come back as a high-pass at 40 Hz, although its
        // coefficients are those of the flat filter.
        ASSERT_EQ(read.index(), c.filter.index());
        std::visit(
            [&](const auto& kind)
            {
                const auto& given = std::get<std::decay_t<decltype(kind)>>(c.filter);
                EXPECT_NEAR(kind.frequency, given.frequency, 1.0 / 32768);
                EXPECT_NEAR(kind.q, given.q, 1.0 / 32768);
            },
            read);
    }
    // Input 0 was never written.
    EXPECT_EQ(band("PEQCoeffs", 0, 1), (Fixed {}));
    // Filter index 4 is band 2: nothing went past the input's record.
    EXPECT_EQ(words("filterParameters", 0, 4), (std::vector<std::int32_t> { 0, 0, 0, 0 }));
}

TEST_F(PellmuthProcessor, CoefficientsFollowTheSampleRateAtTheTimeOfTheWrite)
{
    // Replaces the 48000 Hz set by the fixture's constructor. Filter 2 is the first one after the
    // compressor, so its result is band 0 of PEQCoeffs.
    state([](deviceemulator::DeviceState& s) { s.sampleRate = 96000; });
    auto& device = startDevice();
    ASSERT_TRUE(device
                    .setFilterParametersForChannel(
                        vov::SourceId(0), 2, vov::filters::Peaking { 1000.0f, halfRootTwo, utils::Level(1.9952623f) })
                    .get());
    expectCoefficients(band("PEQCoeffs", 0, 0), peak1000HzPlus6dBAt96kHz);
}

TEST_F(PellmuthProcessor, AWriteThatCannotBeMadeSafelyIsRefusedAndWritesNothing)
{
    auto& device = startDevice();
    const vov::filters::Filter peak = vov::filters::Peaking { 1000.0f, halfRootTwo, decibels(6) };
    struct Case
    {
        const char* name;
        int input;
        int filterIndex;
        vov::filters::Filter filter;
        std::optional<std::uint32_t> sampleRate;
        std::string message;
    };
    // Filters 0 to 4 exist, so 5 and -1 are the nearest indices on either side. An empty message
    // means that only the failure is checked, not its text.
    const Case cases[] = {
        { "filter 5", 0, 5, peak, 48000, "Invalid filter index! Index must be 0 - 5" },
        { "filter -1", 0, -1, peak, 48000, "Invalid filter index! Index must be 0 - 5" },
        { "input 2", 2, 3, peak, 48000, "" },
        // A rate the device cannot tell is 0: no filter exists for it.
        { "sample rate 0", 0, 3, peak, 0, "Cannot compute filter coefficients at a sample rate of 0 Hz" },
        { "no sample rate", 0, 3, peak, std::nullopt, "" },
        // Clipped, the feedback coefficients of this shelf would make an unstable filter.
        { "shelf beyond the coefficient range", 0, 4, vov::filters::HighShelf { 8000.0f, 0.3f, decibels(30) }, 48000,
            "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rate is set again for every case, so a missing or zero rate does not carry over to
        // the next one.
        state([&](deviceemulator::DeviceState& s) { s.sampleRate = c.sampleRate; });
        forget();
        const auto message
            = outcome(device.setFilterParametersForChannel(vov::SourceId(c.input), c.filterIndex, c.filter).get());
        EXPECT_NE(message, "succeeded");
        if (! c.message.empty())
        {
            EXPECT_EQ(message, c.message);
        }
        // Not even parameterChannel may be written: the refusal has to come before the first step
        // of the sequence.
        EXPECT_EQ(sent(), Strings {});
    }
    // None of the refused writes may leave a description behind, so reading still finds nothing
    // initialised. The error is checked by type as well as by text.
    EXPECT_EQ(
        outcome(device.getFilterParametersForChannel(vov::SourceId(0), 3).get()), "Filter parameters uninitialised");
    EXPECT_TRUE(device.getFilterParametersForChannel(vov::SourceId(0), 3).get().error().is<vov::UninitialisedValue>());
}

TEST(PellmuthBiquad, EveryPeakIsSymmetricAndAFlatPeakPassesEverything)
{
    for (const float gain : { -12.0f, 0.0f, 6.0f })
        for (const float frequency : { 100.0f, 1000.0f, 10000.0f })
        {
            SCOPED_TRACE(fmt::format("{} Hz {} dB", frequency, gain));
            const auto fixed = vov::pellmuth::calculateCoefficients(
                vov::filters::Peaking { frequency, halfRootTwo, decibels(gain) }, 48000.0)
                                   .value();
            // Compared exactly, not within one bit: in a peak the middle feed-forward and feedback
            // coefficients are the same number, so rounding must give the same size for both
            // signs. At 0 dB this holds for the last pair too.
            EXPECT_EQ(fixed[3], -fixed[1]);
            if (gain == 0.0f)
            {
                EXPECT_EQ(fixed[4], -fixed[2]);
            }
        }
    expectCoefficients(vov::pellmuth::calculateCoefficients(vov::pellmuth::flatFilter(), 48000.0).value(), flat);
    EXPECT_EQ(vov::pellmuth::calculateCoefficients(vov::pellmuth::flatFilter(), 48000.0).value()[0], 1 << 28);
}

TEST(PellmuthFilterRecord, KindsTheDeviceDoesNotKnowReadAsTheFlatFilter)
{
    using kdp::appspace::ObjectValue;
    using kdp::appspace::Value;
    using Converter = kdp::appspace::ValueConverter<vov::filters::Filter>;
    // Builds a record as the device would hold it, with 15 fraction bits: 100 << 15 is 100 Hz and
    // 1 << 15 a q of 1. The gain is signed but travels in an unsigned field, so -6 dB is stored as
    // -196608 wrapped into 32 bits and must read back as -6.
    const auto record = [](std::int32_t type)
    {
        return Value(ObjectValue { { "type", Value(type) }, { "frequency", Value(std::uint32_t(100u << 15)) },
            { "q", Value(std::uint32_t(1u << 15)) }, { "gain", Value(std::uint32_t(-6 * 32768)) } });
    };
    EXPECT_EQ(Converter::fromValue(record(7)), vov::pellmuth::flatFilter());
    // A record without any fields is treated like an unknown kind, so reading it does not fail.
    EXPECT_EQ(Converter::fromValue(Value(ObjectValue {})), vov::pellmuth::flatFilter());
    const auto shelf = std::get<vov::filters::HighShelf>(Converter::fromValue(record(2)));
    EXPECT_EQ(shelf.frequency, 100.0f);
    EXPECT_NEAR(shelf.gain.toDecibels(), -6.0f, 1e-4f);

    // The 15-fraction-bit fields stop at their ends: frequencies and q values are never negative.
    const auto written = Converter::toValue(vov::filters::HighPass { 70000.0f, -1.0f });
    // 70000 * 32768 is 2293760000, more than the largest signed 32-bit value, so the frequency
    // stops at 0x7FFFFFFF, just under 65536 Hz. The q of -1 is held at 0.
    EXPECT_EQ(written.field<std::uint32_t>("frequency").value(), 0x7FFFFFFFu);
    EXPECT_EQ(written.field<std::uint32_t>("q").value(), 0u);
    // A high-pass has no gain, so the field is left out and not written as zero.
    EXPECT_FALSE(written.field<std::uint32_t>("gain"));
}

class PellmuthProcessorWithShortRecord : public PellmuthProcessor
{
protected:
    // Ten coefficients leave room for two bands per input after the compressor, where the strategy
    // works with three.
    PellmuthProcessorWithShortRecord()
        : PellmuthProcessor(pellmuthtest::description({}, 10))
    {
    }
};

// Zeros in place of the bands that could not be read would silence the input.
TEST_F(PellmuthProcessorWithShortRecord, AnUnreadableCoefficientRecordFailsTheWrite)
{
    auto& device = startDevice();
    forget();
    EXPECT_NE(outcome(device
                          .setFilterParametersForChannel(
                              vov::SourceId(0), 2, vov::filters::Peaking { 1000.0f, halfRootTwo, decibels(6) })
                          .get()),
        "succeeded");
    // The record has to be read before it is written, since a write sends the other bands along.
    // The read fails first, so neither the input number nor any coefficient goes out.
    EXPECT_EQ(sent(), Strings {});
    // The filters before the compressor have a record of their own.
    EXPECT_TRUE(
        device.setFilterParametersForChannel(vov::SourceId(0), 0, vov::filters::HighPass { 80.0f, halfRootTwo }).get());
}

// Leaves out the member with the filter descriptions but keeps both coefficient members, so the
// coefficients alone could still be written.
class PellmuthProcessorWithoutDescriptions : public PellmuthProcessor
{
protected:
    PellmuthProcessorWithoutDescriptions()
        : PellmuthProcessor(pellmuthtest::description({ "filterParameters" }))
    {
    }
};

TEST_F(PellmuthProcessorWithoutDescriptions, BothFilterOperationsFailWithoutTheDescriptionsMember)
{
    auto& device = startDevice();
    forget();
    const auto message = "AppSpace has no filterParameters member!";
    EXPECT_EQ(
        outcome(device.setFilterParametersForChannel(vov::SourceId(0), 2, vov::pellmuth::flatFilter()).get()), message);
    EXPECT_EQ(outcome(device.getFilterParametersForChannel(vov::SourceId(0), 2).get()), message);
    // The missing member must be noticed before the coefficients are sent. Otherwise the device
    // would run a filter that cannot be read back.
    EXPECT_EQ(sent(), Strings {});
}

} // namespace

} // namespace pellmuthProcessorTests
