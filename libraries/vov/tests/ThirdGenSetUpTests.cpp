/*
 * Checks what making a device strategy writes to an emulated third-generation device: the full
 * defaults when it holds no stamp, at most the standalone switch when it does, and no router table
 * after a failed read. The device tests put bytes and router tables in place, make the strategy,
 * which runs the set-up, and then read back the app space, router tables, mixer coefficients or
 * command journal. Metadata has to be chosen before a member is looked up, because offsetOf
 * resolves names through it. The last test needs no device and calls the choice of mixer inputs
 * directly.
 */
#include "vov/KnownProductIds.h"
#include "vov/families/tamberly3rdGen/DefaultRoutings.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"

#include "kdp/appspace/Notifications.h"
#include "kdp/router/Route.h"

#include "ThirdGenFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace thirdGenSetUpTests
{

namespace
{

using namespace thirdgentest;
namespace products = vov::KnownProductIds;
using kdp::router::Route;

class ThirdGenSetUp : public ThirdGenDevice
{
protected:
    // Holds the stamp lowest byte first: 0x7E41B5C9 becomes C9, B5, 41, 7E. The top byte needs no
    // mask, as shifting an unsigned 32-bit value by 24 leaves just eight bits. Call it after
    // metadata is set and before the strategy is made, or the set-up does not see the stamp.
    void holdMagic(std::uint32_t magic)
    {
        deviceHolds(offsetOf("appMagic"),
            { int(magic & 0xFF), int(magic >> 8 & 0xFF), int(magic >> 16 & 0xFF), int(magic >> 24) });
    }

    // Reassembles four bytes, lowest first, the reverse of holdMagic. They are widened to unsigned
    // before the shift, so a top byte of 0x80 or more cannot run into the sign bit of an int.
    std::uint32_t storedWord(const char* member) const
    {
        const auto b = bytes(offsetOf(member), 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }

    // Coefficients lie in one flat array, a row of mixerInputs values per output, so output 1,
    // input 4 is at mixerInputs + 4. The bounds check covers the whole array, not the row: an
    // input that is too large reads from the next output.
    std::int16_t coefficient(int output, int input) const
    {
        return emulator->getState().mixer.coefficients.at(std::size_t(output) * mixerInputs + std::size_t(input));
    }

    std::vector<std::uint32_t> table(int buffer) const
    {
        return emulator->getState().router.tables.at(std::size_t(buffer));
    }

    // Counts from the last clearing of the journal, so a test that makes several strategies has to
    // clear it in between.
    std::size_t appSpaceWrites() const
    {
        return emulator->getJournal(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite).size();
    }

    std::uint32_t saveId() const { return kdp::appspace::getSaveToFlashImmediateNotification(metadata)->value; }
};

TEST_F(ThirdGenSetUp, ANeverSetUpDeviceGetsSplitsMixerRoutesDefaultRoutesAndMixesThenTheStamp)
{
    // Every buffer routes to mixer inputs 3, 1 and 8 at entries 0, 2 and 3; entry 1 is a monitor.
    const std::vector<std::uint32_t> mixed { Route(1536, 770).getWord(), Route(128, 129).getWord(),
        Route(0, 768).getWord(), Route(130, 775).getWord() };
    emulator->withState(
        [&](auto& state)
        {
            // The four routes replace the start of a table and its later entries keep their
            // contents, so a table needs room for at least four.
            for (auto& routes : state.router.tables)
                std::copy(mixed.begin(), mixed.end(), routes.begin());
        });
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Quarn);
    // The first four values are the opposite of what the set-up must leave, so a set-up that
    // skipped them would be noticed. The fifth belongs to no pair and has to stay 1.
    deviceHolds(offsetOf("appMixerSplitToMono"), { 0, 0, 1, 1, 1 });
    deviceHolds(offsetOf("appSplitToMono"), { 1, 1, 1 });

    makeBuiltIn(products::Tamberly_Gen3_Quarn);

    // Analogue pairs split, playback pairs stereo; the fifth entry has no pair.
    EXPECT_EQ(bytes(offsetOf("appMixerSplitToMono"), 5), appspacetest::raw({ 1, 1, 0, 0, 1 }));
    EXPECT_EQ(bytes(offsetOf("appSplitToMono"), 3), appspacetest::raw({ 0, 0, 0 }));
    // The mixer routes of every buffer address "Mixer 1" upwards, with no source.
    const std::vector<std::uint32_t> addressed { Route(0, 768).getWord(), Route(128, 129).getWord(),
        Route(0, 769).getWord(), Route(0, 770).getWord() };
    // Mixer entries keep their places and are numbered in table order: Route(1536, 770) at entry 0
    // becomes Route(0, 768), and Route(130, 775) at entry 3 becomes Route(0, 770). The monitor
    // route at entry 1 is unchanged. Table 0 is not compared here; the default routes are checked
    // below through the strategy's routings.
    for (const int buffer : { 1, 2 })
    {
        SCOPED_TRACE(buffer);
        const auto routes = table(buffer);
        EXPECT_TRUE(std::equal(addressed.begin(), addressed.end(), routes.begin()));
    }
    const auto routings = strategy->getRoutings().value();
    const auto defaults = vov::getDefaultRoutings(
        products::Tamberly_Gen3_Quarn, strategy->getInputs().value(), strategy->getOutputs().value());
    EXPECT_EQ(defaults.size(), 14u);
    // A count of exactly one catches a default route that was entered twice as well as a missing
    // one.
    for (const auto& routing : defaults)
        EXPECT_EQ(std::count(routings.begin(), routings.end(), routing), 1)
            << routing.source.value() << " to " << routing.destination.value();

    // Mixes A to C hear Analogue 1 and 2 and USB 1 and 2 at 0 dB, nothing else.
    const auto rows = bytes(offsetOf("mixerState"), 3 * 8 * 3);
    for (int mix = 0; mix < 3; ++mix)
        for (int column = 0; column < 8; ++column)
        {
            SCOPED_TRACE(fmt::format("mix {} column {}", mix, column));
            const bool up = column == 0 || column == 1 || column == 4 || column == 5;
            // A mix has eight columns of three bytes, so mix 2, column 5 starts at (2 * 8 + 5) * 3
            // = 63 of the 72 bytes read.
            const auto at = std::size_t(mix * 8 + column) * 3;
            EXPECT_EQ(rows[at], up ? 0x00 : 0x80);
            EXPECT_EQ(rows[at + 1], 0);
            EXPECT_EQ(rows[at + 2], 0);
        }
    // The playback pair is a stereo channel, hard left and right; Analogue 1 and 2 are centred.
    for (int mix = 0; mix < 3; ++mix)
    {
        SCOPED_TRACE(mix);
        // A mix owns two neighbouring mixer outputs: A has 0 and 1, B has 2 and 3, C has 4 and 5.
        const int left = 2 * mix;
        const int right = left + 1;
        EXPECT_GT(coefficient(left, 4), 0);
        EXPECT_EQ(coefficient(right, 4), 0);
        EXPECT_EQ(coefficient(left, 5), 0);
        EXPECT_GT(coefficient(right, 5), 0);
        EXPECT_GT(coefficient(left, 0), 0);
        EXPECT_EQ(coefficient(left, 0), coefficient(right, 0));
        EXPECT_EQ(coefficient(left, 2), 0);
    }
    EXPECT_EQ(storedWord("appMagic"), 0x7E41B5C9u);
    EXPECT_EQ(storedWord("appVersion"), 1u);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no
    // notification arrived.
    ASSERT_FALSE(memory->getReceivedNotifications().empty());
    EXPECT_EQ(memory->getReceivedNotifications().back(), saveId());
    EXPECT_FALSE(strategy->needsFactoryRestore().value());
}

// A table whose read failed holds no routes of the device's: written back, it would wipe the
// device's routing.
TEST_F(ThirdGenSetUp, ARouterTableThatCannotBeReadIsNeverWrittenAndEndsTheSetUp)
{
    emulator->withState([](auto& state) { state.router.tables[0].front() = Route(130, 775).getWord(); });
    // The fault hits just the read command, so a write would still succeed and show up in the
    // journal.
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::router, Pal::dcp::routerCommand::read));
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Quarn);

    EXPECT_ANY_THROW(makeBuiltIn(products::Tamberly_Gen3_Quarn));
    EXPECT_TRUE(emulator->getJournal(Pal::dcp::category::router, Pal::dcp::routerCommand::write).empty());
    EXPECT_EQ(table(0).front(), Route(130, 775).getWord());
    EXPECT_EQ(storedWord("appMagic"), 0u);
}

TEST_F(ThirdGenSetUp, AStampedDeviceIsLeftAloneAndAForeignStampNeedsAFactoryRestore)
{
    struct Case
    {
        std::uint32_t productId;
        std::uint32_t magic;
        // Only the standalone switch, on the models that have it.
        std::size_t writes;
        bool needsRestore;
    };
    const Case cases[] = {
        { products::Tamberly_Gen3_Quarn, 0x7E41B5C9, 0, false },
        { products::Tamberly_Gen3_Quarn, 1, 0, true },
        { products::Tamberly_Gen3_Ocren, 0x7E41B5C9, 1, false },
        { products::Tamberly_Gen3_Ocren, 1, 1, true },
        { products::Tamberly_Gen3_Pimo, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:x} stamped {:x}", c.productId, c.magic));
        // Bytes held for the previous model must go, because a member can lie at another offset in
        // the next one.
        initialBytes.clear();
        emulator->clearJournal();
        // A set-up would turn this route into Route(0, 768), so finding it unchanged shows that
        // the router was left alone.
        emulator->withState([](auto& state) { state.router.tables[1].front() = Route(130, 775).getWord(); });
        metadata = vov::tamberly3rdGen::getMetadata(c.productId);
        // The 0 in the Pimo row is a filler: no stamp is held for that model, and it still must
        // write nothing and ask for no restore.
        if (c.productId != products::Tamberly_Gen3_Pimo)
            holdMagic(c.magic);

        makeBuiltIn(c.productId);

        EXPECT_EQ(appSpaceWrites(), c.writes);
        EXPECT_EQ(strategy->needsFactoryRestore().value(), c.needsRestore);
        EXPECT_EQ(table(1).front(), Route(130, 775).getWord());
        if (c.writes == 1)
        {
            EXPECT_EQ(bytes(offsetOf("enableStandalone"), 1), appspacetest::raw({ 1 }));
        }
    }
}

TEST_F(ThirdGenSetUp, ModelsWithTheirOwnDigitalInputOrTalkbackGetTheirDefaults)
{
    struct Case
    {
        std::uint32_t productId;
        const char* member;
        int value;
    };
    const Case cases[] = {
        { products::Vorsten_Tarvo_Usb, "inputAudioConfig", 2 },
        { products::VorstenPlus_Ostvo, "inputAudioConfig", 2 },
        { products::Vorsten_Dalvo_Usb, "inputAudioConfig", 1 },
        { products::VorstenPlus_Dalvo, "inputAudioConfig", 1 },
        { products::Tamberly_Gen3_Vesk, "talkbackMixMixerSource", 24 },
        { products::Tamberly_Gen3_Vesk, "talkbackMixOffset", 18 },
    };
    // No stamp is held in this loop, so the whole set-up runs for a case and ends by writing the
    // stamp. Vesk appears twice because a case checks a single member.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:x} {}", c.productId, c.member));
        initialBytes.clear();
        metadata = vov::tamberly3rdGen::getMetadata(c.productId);
        makeBuiltIn(c.productId);
        EXPECT_EQ(bytes(offsetOf(c.member), 1), appspacetest::raw({ c.value }));
        EXPECT_EQ(storedWord("appMagic"), 0x7E41B5C9u);
    }
    // Other models have no such member to write.
    metadata = vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Narvo);
    EXPECT_THROW(offsetOf("inputAudioConfig"), std::out_of_range);
}

// The choice is all or nothing: one missing route or one missing input gives an empty list, not a
// shorter one.
TEST(ThirdGenChannelsToTurnUp, AllFourNamedInputsMustFeedTheMixer)
{
    const auto input = [](int pin, const char* name) {
        return vov::Channel<vov::SourceId>(
            vov::SourceId(pin), vov::ChannelType::analogue, std::uint16_t(pin), name, "");
    };
    const std::vector<vov::Channel<vov::SourceId>> inputs { input(128, "Analogue 1"), input(129, "Analogue 2"),
        input(1536, "USB 1"), input(1537, "USB 2") };
    // Takes the mixer input counted from 0, so 6 means destination 774, the channel named "Mixer
    // 7".
    const auto routeToMixer = [](int source, int mixerInput) {
        return vov::Routing { vov::ValidSourceId(source), vov::ValidDestinationId(768 + mixerInput) };
    };
    std::vector<vov::Channel<vov::DestinationId>> mixer;
    for (int i = 0; i < 8; ++i)
        mixer.emplace_back(vov::DestinationId(768 + i), vov::ChannelType::mixer, std::uint16_t(768 + i),
            fmt::format("Mixer {}", i + 1), "");

    // USB 1 and 2 feed inputs 6 and 7 here, not 4 and 5 as in the set-up test, which shows that
    // the result follows the routes and not fixed columns.
    const auto all = vov::MixerInputIndices::build(
        mixer, { routeToMixer(128, 0), routeToMixer(129, 1), routeToMixer(1536, 6), routeToMixer(1537, 7) });
    EXPECT_EQ(vov::getChannelsToTurnUp(inputs, all), (std::vector<int> { 0, 1, 6, 7 }));
    const auto threeOfThem
        = vov::MixerInputIndices::build(mixer, { routeToMixer(128, 0), routeToMixer(129, 1), routeToMixer(1536, 6) });
    EXPECT_TRUE(vov::getChannelsToTurnUp(inputs, threeOfThem).empty());
    EXPECT_TRUE(vov::getChannelsToTurnUp({ inputs[0], inputs[1], inputs[2] }, all).empty());
}

} // namespace

} // namespace thirdGenSetUpTests
