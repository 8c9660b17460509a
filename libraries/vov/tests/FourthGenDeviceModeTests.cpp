/*
 * Exercises the free functions of tamberly4thGen that read and write device modes through an app
 * space, gate features by product and label meter levels. The start call takes the product and,
 * optionally, flags that shape the app space description, so the same function can be tried with a
 * member present, absent or typed differently. Bytes are seeded before start, and refusals are
 * planted after it.
 */
#include "vov/KnownProductIds.h"
#include "vov/families/tamberly4thGen/DeviceModes.h"

#include "kdp/router/Route.h"
#include "kdp/router/Router.h"

#include "FourthGenFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fourthGenDeviceModeTests
{

namespace
{

using namespace fourthgentest;
using vov::PowerMode;
namespace products = vov::KnownProductIds;
namespace t4g = vov::tamberly4thGen;

class FourthGenModes : public FourthGenDevice
{
};

TEST_F(FourthGenModes, SavedModesAreWrittenThenSavedAndAFailedWriteSavesNothing)
{
    // MSD starts on and standalone off, so the first two rows really change their byte.
    deviceHolds(offsets::msd, { 1, 0, 0 });
    start(products::Tamberly_Gen4_Duon);

    struct Case
    {
        const char* name;
        std::function<vov::Result<void>(kdp::AppSpace&)> set;
        std::function<vov::Result<bool>(const kdp::AppSpace&)> get;
        std::size_t offset;
        bool value;
        std::uint32_t save;
    };
    const Case cases[] = {
        { "MSD off", [](auto& a) { return t4g::setMsdMode(a, false); }, t4g::getMsdMode, offsets::msd, false,
            saveAtOnce },
        { "standalone on", [](auto& a) { return t4g::setStandaloneMode(a, true); }, t4g::getStandaloneMode,
            offsets::msd + 1, true, saveAtOnce },
        { "video call on", [](auto& a) { return t4g::setVideoCallModeEnabled(a, true); }, t4g::getVideoCallModeEnabled,
            offsets::videoCall, true, saveLater },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        memory->clearReceivedNotifications();
        ASSERT_TRUE(c.set(*appSpace));
        EXPECT_EQ(bytes(c.offset, 1)[0], c.value ? 1 : 0);
        // Compared as a result, so that MSD off needs a successful false; EXPECT_FALSE would also
        // accept a failed read.
        EXPECT_EQ(c.get(*appSpace), c.value);
        EXPECT_EQ(memory->getReceivedNotifications(), std::vector<std::uint32_t> { c.save });

        memory->clearReceivedNotifications();
        refuseNextWrite();
        // The byte already holds this value from the first call, so the refusal can be met only if
        // the setter writes without checking for a change.
        EXPECT_FALSE(c.set(*appSpace));
        EXPECT_TRUE(memory->getReceivedNotifications().empty());
    }
}

TEST_F(FourthGenModes, MissingMembersAreFeaturesTheDeviceLacks)
{
    start(products::Tamberly_Gen4_Duon, false, false);

    const auto videoCall = t4g::getVideoCallModeEnabled(*appSpace);
    // Must stop the test on a success, because the lines below read the error.
    ASSERT_FALSE(videoCall);
    EXPECT_EQ(videoCall.error().what(), "videoCallModeEnabled feature not supported on device");
    EXPECT_TRUE(videoCall.error().is<t4g::FeatureNotSupportedOnDevice>());
}

TEST_F(FourthGenModes, PowerModeReadsTheEnumKeyOrTheLowByte)
{
    struct Case
    {
        const char* name;
        bool asEnum;
        int stored;
        PowerMode expected;
    };
    // A stored 3 has no matching enum key and reads as normal instead of failing.
    const Case cases[] = {
        { "enum waiting", true, 1, PowerMode::waiting },
        { "enum latched", true, 2, PowerMode::latched },
        { "enum key it does not know", true, 3, PowerMode::normal },
        { "number 2", false, 2, PowerMode::latched },
        { "number 0", false, 0, PowerMode::normal },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        initialBytes.clear();
        // The selected input starts right after the power byte. Its 7 guards the numeric read:
        // taken together as a little-endian pair, 2 and 7 would be 2 + 7 * 256 = 1794 and not
        // latched.
        deviceHolds(offsets::lowVoltage, { c.stored, 7, 0, 0, 0 });
        start(products::Tamberly_Gen4_Duon, c.asEnum);
        EXPECT_EQ(t4g::getPowerMode(*appSpace), c.expected);
        EXPECT_EQ(t4g::getSelectedInput(*appSpace), 7);
    }
}

TEST_F(FourthGenModes, CoProcessorFeaturesAreRefusedOnSingleProcessorModels)
{
    struct Case
    {
        std::uint32_t product;
        bool multiProcessor;
    };
    // The last row is a product ID outside the named ones; the gate refuses it like a
    // single-processor model.
    const Case cases[] = { { products::Tamberly_Gen4_Pimo, false }, { products::Tamberly_Gen4_Duon, false },
        { products::Tamberly_Gen4_Quarn, false }, { products::Tamberly_Gen4_Hexor, true },
        { products::Tamberly_Gen4_Brask, true }, { products::Tamberly_Gen4_Vesk, true }, { 0x4E1E, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        start(c.product);
        // The name passed in becomes the start of the error message, so the gate can serve
        // different features.
        const auto gate = t4g::requireMultiProcessor(*context, "Phantom power persist");
        EXPECT_EQ(gate.has_value(), c.multiProcessor);
        if (! gate)
        {
            EXPECT_EQ(gate.error().what(), "Phantom power persist feature not supported on device");
        }
    }
}

TEST_F(FourthGenModes, MetersAreLabelledFromTheRouterOrFromThePeakIndices)
{
    // Router entry 0 carries USB 1 to Monitor 1; meters 0 to 2 read full scale, a half and nothing.
    // A read of the meters resets them, so each read is given its peaks anew.
    const auto peaks = [&]
    {
        emulator->withState(
            [](auto& state)
            {
                state.sampleRate = 48000;
                state.router.tables[0][0] = kdp::router::Route(384, 128).getWord();
                state.peaks.meters.assign(3, 0);
                state.peaks.meters[0] = 0xFFFFFF;
                state.peaks.meters[1] = 0x7FFFFF;
            });
    };
    // The router is handed over as a function so that it is fetched on demand. A total of 1 after
    // both calls means that the Duon read it and the Vesk, labelled from its peak indices, did
    // not.
    int routerReads = 0;
    const auto router = [&]
    {
        ++routerReads;
        return kdp::router::getRouter(*device);
    };

    peaks();
    start(products::Tamberly_Gen4_Duon);
    const auto single = t4g::getMeterLevels(*device, *context, router);
    peaks();
    start(products::Tamberly_Gen4_Vesk);
    const auto multi = t4g::getMeterLevels(*device, *context, router);

    EXPECT_EQ(routerReads, 1);
    ASSERT_FALSE(single.empty());
    EXPECT_EQ(single[0].channel, vov::SourceOrDestinationId(vov::SourceId(384)));
    // The description's peak indices: USB 1 at 0, Analogue 1 at 1, Monitor 1 at 2.
    ASSERT_EQ(multi.size(), 3u);
    EXPECT_EQ(multi[0].channel, vov::SourceOrDestinationId(vov::SourceId(384)));
    // 128 occurs as a source and as a destination, so the label's type has to tell Analogue 1 from
    // Monitor 1.
    EXPECT_EQ(multi[1].channel, vov::SourceOrDestinationId(vov::SourceId(128)));
    EXPECT_EQ(multi[2].channel, vov::SourceOrDestinationId(vov::DestinationId(128)));
    // The gain is the raw peak over full scale: 8388607 / 16777215, a hair under a half.
    EXPECT_FLOAT_EQ(multi[1].level.toGain(), static_cast<float>(0x7FFFFF) / 0xFFFFFF);
}

} // namespace

} // namespace fourthGenDeviceModeTests
