/*
 * Checks the input controls of the fourth-generation family against raw device memory: gain and
 * its range, Peakward, the input types of each product and the numbering of the jack detection. A
 * test usually stores bytes, calls start(), acts through the controls and compares either the
 * returned value or the bytes left on the device. Later changes to memory are followed by a notify
 * call on the AppSpace. The input type is supplied by a lambda in the fixture, so a test can make
 * it fail at will.
 */
#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/families/tamberly4thGen/DeviceSpecification.h"
#include "vov/families/tamberly4thGen/InputControls.h"

#include "FourthGenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace fourthGenInputControlTests
{

namespace
{

using namespace fourthgentest;
using vov::InputType;
using vov::SourceId;
namespace products = vov::KnownProductIds;

// The ids are the router pins from the description. USB 1 has no controls there, so it stands for
// a channel on which each control is unsupported.
const SourceId analogue1 { 128 };
const SourceId analogue2 { 129 };
const SourceId analogue3 { 130 };
const SourceId usb1 { 384 };

utils::Level dB(float decibels)
{
    // The lower limit of -200 dB lies well under -127 dB, the smallest stored gain that the tests
    // expect to be more than silence.
    return utils::Level::fromDecibels(decibels, -200.0f);
}

class FourthGenInputs : public FourthGenDevice
{
protected:
    void start(std::uint32_t productId = products::Tamberly_Gen4_Duon)
    {
        // The base must run first because the controls take the context it makes, and the
        // specification must exist before the controls that refer to it. A test may call start()
        // again; emplace then replaces both objects.
        FourthGenDevice::start(productId);
        specification.emplace(metadata);
        // The instrument switch as a plain flag; the strategy reads it through its input-type behaviour.
        controls.emplace(*context, *specification,
            [this](SourceId source) -> vov::Result<InputType>
            {
                if (! inputTypeReadable)
                    return vov::result::error("unreadable");
                // Looks up which member and element hold the switch for this source, for example
                // "instrument" index 1 for Analogue 2. A failed lookup is passed on as an error,
                // whereas a failed read of the value further down counts as line.
                const auto field = context->device().getAppSpaceFieldForChannelControl(source, "instrument");
                if (! field)
                    return utils::unexpected(field.error());
                const auto on = appSpace->get<bool>(field->member, { field->index });
                return on.value_or(false) ? InputType::instrument : InputType::line;
            });
    }

    // Declared before the controls so that it is destroyed after them.
    std::optional<vov::tamberly4thGen::DeviceSpecification> specification;
    std::optional<vov::tamberly4thGen::InputControls> controls;
    bool inputTypeReadable = true;
};

TEST_F(FourthGenInputs, GainIsClampedToTheRangeAndWrittenAsWholeDecibels)
{
    // Analogue 1 is an instrument with its jack in; Analogue 2 is an instrument without a jack.
    deviceHolds(offsets::instrument, { 1, 1 });
    // Elements 3 and 4 of the jack detection, bytes 9 and 10: in for Analogue 1, out for Analogue
    // 2.
    deviceHolds(offsets::trsPresent + 3, { 1, 0 });
    start();

    struct Case
    {
        const char* name;
        SourceId source;
        utils::Level level;
        int stored;
    };
    // A plain Level is a linear gain: 0.5 is about -6 dB and is lifted to the default minimum of 0
    // dB. The instrument minimum is 7 dB, and both ranges end at 70 dB, so 80 dB is stored as 70.
    const Case cases[] = {
        { "rounds up from .6", analogue2, dB(42.6f), 43 },
        { "rounds down from .4", analogue2, dB(42.4f), 42 },
        { "above the range", analogue2, dB(80.0f), 70 },
        { "below the default range", analogue2, utils::Level(0.5f), 0 },
        { "below the instrument range", analogue1, utils::Level(0.0f), 7 },
        { "not a number is silence, then clamped", analogue2, utils::Level(std::numeric_limits<float>::quiet_NaN()),
            0 },
        { "not a number on an instrument", analogue1, utils::Level(std::numeric_limits<float>::quiet_NaN()), 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 99 is outside both ranges, so a set that wrote nothing could not pass as a correct
        // result left over from the previous case.
        memory->writeFromDevice(offsets::gain, appspacetest::raw({ 99, 99 }));
        // 1 is the notify-client value that the description gives to the gain, instrument and jack
        // members.
        appSpace->notify(1);
        ASSERT_TRUE(controls->setPreampGainForChannel(c.source, c.level));
        const auto index = c.source == analogue1 ? 0u : 1u;
        // Gain is a signed byte, so it is converted before the comparison; the index picks the
        // element of the channel just set.
        EXPECT_EQ(static_cast<std::int8_t>(bytes(offsets::gain, 2)[index]), c.stored);
    }
}

TEST_F(FourthGenInputs, GainRangeIsTheInstrumentRangeOnlyWithTheJackIn)
{
    // Analogue 1 is switched to instrument and Analogue 2 to line, with both jacks in, so only the
    // switch tells them apart.
    deviceHolds(offsets::instrument, { 1, 0 });
    deviceHolds(offsets::trsPresent + 3, { 1, 1 });
    start();
    const vov::GainRange standard { utils::Level(1.0f), dB(70.0f) };
    const vov::GainRange instrument { dB(7.0f), dB(70.0f) };

    EXPECT_EQ(controls->getPreampGainRangeForChannel(analogue1), instrument);
    // 7 dB is 10^(7/20) = 2.2387 as a linear gain, and 70 dB is 10^(70/20) = 3162.28.
    EXPECT_FLOAT_EQ(instrument.minimum.toGain(), 2.2387211f);
    EXPECT_FLOAT_EQ(instrument.maximum.toGain(), 3162.2776f);
    // A line input with the jack in, and an input that takes no jack.
    EXPECT_EQ(controls->getPreampGainRangeForChannel(analogue2), standard);
    // The range is still given although this channel's gain member does not exist; reading the
    // gain itself fails, as the next test shows.
    EXPECT_EQ(controls->getPreampGainRangeForChannel(analogue3), standard);
    // The jack pulled out.
    memory->writeFromDevice(offsets::trsPresent + 3, appspacetest::raw({ 0 }));
    appSpace->notify(1);
    EXPECT_EQ(controls->getPreampGainRangeForChannel(analogue1), standard);
    // An input type that cannot be read.
    memory->writeFromDevice(offsets::trsPresent + 3, appspacetest::raw({ 1 }));
    appSpace->notify(1);
    inputTypeReadable = false;
    // The jack is in again, so the fall back to the standard range comes from the unreadable type
    // alone, and the error is not passed to the caller.
    EXPECT_EQ(controls->getPreampGainRangeForChannel(analogue1), standard);

    const auto none = controls->getPreampGainRangeForChannel(usb1);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().what(), "preamp-gain control not supported on given channel");
}

TEST_F(FourthGenInputs, GainReadsWholeDecibelsAndReportsFailedReadsAndWrites)
{
    start();
    struct Case
    {
        int stored;
        float gain;
    };
    // -128, the lowest signed byte, means silence and not -128 dB. One step up, -127 is already a
    // real level, tiny but above zero; 0 dB is a gain of 1 and 43 dB about 141.25.
    const Case cases[] = { { -128, 0.0f }, { -127, dB(-127.0f).toGain() }, { 0, 1.0f }, { 43, dB(43.0f).toGain() } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        memory->writeFromDevice(offsets::gain + 1, appspacetest::raw({ c.stored }));
        appSpace->notify(1);
        EXPECT_EQ(controls->getPreampGainForChannel(analogue2), utils::Level(c.gain));
    }

    // Analogue 3's gain lives in a member the device does not have: neither a read nor a write
    // may pass for success.
    EXPECT_FALSE(controls->getPreampGainForChannel(analogue3));
    EXPECT_FALSE(controls->setPreampGainForChannel(analogue3, dB(10.0f)));
    // Injected after the attempt on Analogue 3, so that the refusal is met by the write to
    // Analogue 2, which would otherwise succeed.
    refuseNextWrite();
    EXPECT_FALSE(controls->setPreampGainForChannel(analogue2, dB(10.0f)));
    const auto none = controls->getPreampGainForChannel(usb1);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().what(), "preamp-gain control not supported on given channel");
}

TEST_F(FourthGenInputs, PeakwardIsPerInputAndItsAttenuationIsDeviceWide)
{
    deviceHolds(offsets::peakwardParams, { -6 });
    start();

    ASSERT_TRUE(controls->setPeakwardEnabledForChannel(analogue1, true));
    EXPECT_EQ(bytes(offsets::peakward, 1)[0], 1);
    EXPECT_EQ(controls->getPeakwardEnabledForChannel(analogue1), true);
    refuseNextWrite();
    EXPECT_FALSE(controls->setPeakwardEnabledForChannel(analogue1, false));
    // A refused write must leave the old value readable: the switch was set to true above and
    // stays true.
    EXPECT_EQ(controls->getPeakwardEnabledForChannel(analogue1), true);

    // Reading returns a Result<bool> and setting returns another type, so the error of the set is
    // wrapped to let one loop check both. This relies on the set having failed.
    for (const auto& result : { controls->getPeakwardEnabledForChannel(analogue2),
             vov::Result<bool>(utils::unexpected(controls->setPeakwardEnabledForChannel(analogue2, true).error())) })
    {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().what(), "peakward control not supported on given channel");
    }

    EXPECT_EQ(controls->getPeakwardAttenuation(), dB(-6.0f));
    // As with the preamp gain, -128 is read as silence, a linear gain of 0.
    memory->writeFromDevice(offsets::peakwardParams, appspacetest::raw({ -128 }));
    appSpace->notify(1);
    EXPECT_EQ(controls->getPeakwardAttenuation(), utils::Level(0.0f));
}

TEST_F(FourthGenInputs, AvailableInputTypesAndTrsIndicesFollowTheProduct)
{
    struct Case
    {
        std::uint32_t product;
        SourceId source;
        std::vector<InputType> types;
    };
    // The description is the same in each case, so the differences for Analogue 3 can come only
    // from the product id: no type on a Duon, line on a Quarn, microphone on a Pimo.
    const Case cases[] = {
        { products::Tamberly_Gen4_Duon, analogue1, { InputType::line, InputType::instrument } },
        { products::Tamberly_Gen4_Duon, analogue3, {} },
        { products::Tamberly_Gen4_Quarn, analogue3, { InputType::line } },
        { products::Tamberly_Gen4_Pimo, analogue3, { InputType::microphone } },
        { products::Tamberly_Gen4_Pimo, usb1, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:x} {}", c.product, c.source.value()));
        start(c.product);
        // The list and the single-type query have to agree, so each of the three types is also
        // asked for on its own.
        EXPECT_EQ(vov::kdp::Tamberly4thGenAvailableInputTypes {}.get(*context, c.source), c.types);
        for (const auto type : { InputType::line, InputType::instrument, InputType::microphone })
            EXPECT_EQ(vov::tamberly4thGen::hasInputTypeAvailable(*context, type, c.source),
                std::find(c.types.begin(), c.types.end(), type) != c.types.end());
    }

    // On a Quarn the third analogue input takes a jack too, after the other two.
    start(products::Tamberly_Gen4_Quarn);
    EXPECT_EQ(controls->trsDetectIndexOffset(), 3);
    struct Index
    {
        int index;
        std::optional<SourceId> source;
    };
    // The index is the offset 3 plus the position of the input: 128 gives 3, 129 gives 4 and 130
    // gives 5. Indices just outside, 2 and 6, must give no source instead of a neighbouring one.
    const Index indices[]
        = { { 2, std::nullopt }, { 3, analogue1 }, { 4, analogue2 }, { 5, analogue3 }, { 6, std::nullopt } };
    for (const auto& i : indices)
    {
        SCOPED_TRACE(i.index);
        EXPECT_EQ(controls->fromTrsDetectIndex(i.index), i.source);
        if (i.source)
        {
            EXPECT_EQ(controls->toTrsDetectIndex(*i.source), i.index);
        }
    }
    EXPECT_EQ(controls->toTrsDetectIndex(usb1), std::nullopt);
}

} // namespace

} // namespace fourthGenInputControlTests
