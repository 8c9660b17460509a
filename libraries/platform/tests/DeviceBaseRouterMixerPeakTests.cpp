/*
 * Exercises a device's router, mixer and peak calls against an emulator, then checks the
 * journalled requests, the emulator's state and the error texts. A test edits the emulator's state
 * first, then calls start(), in some cases with a size in bytes that bounds one exchange, and uses
 * the device after that. Transfers too long for one exchange must be cut into chunks that join
 * without gap or overlap, so the expected positions are worked out from that size. Faults are
 * injected after start().
 */
#include "EmulatorFixture.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"

#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

namespace deviceBaseRouterMixerPeakTests
{

using namespace deviceemulator;
namespace dcp = Pal::dcp;
namespace le = Pal::littleEndian;

namespace
{

class DeviceBaseRouter : public EmulatorFixture
{
};

TEST_F(DeviceBaseRouter, UnsupportedRouterRefusesEveryRouterOperation)
{
    // The category goes before start(), and from then on counting, writing and reading routes must
    // all fail with the same text.
    state([](DeviceState& s) { s.supportedCategories.erase(dcp::category::router); });
    start();
    std::uint32_t routes[4] {};
    EXPECT_FALSE(device->routerIsSupported());
    const std::string expected = "Routing not supported by this device";
    EXPECT_EQ(runtimeErrorOf([&] { device->numRoutes(Pal::Device::routerBufferUpTo48k); }), expected);
    EXPECT_EQ(runtimeErrorOf([&] { device->setRouter(Pal::Device::routerBufferUpTo48k, 0, routes, 4); }), expected);
    EXPECT_EQ(runtimeErrorOf([&] { device->getRouter(Pal::Device::routerBufferUpTo48k, 0, routes, 4); }), expected);
}

TEST_F(DeviceBaseRouter, OnlyTableZeroAnswersForEveryBand)
{
    // With tables 1 and 2 gone, both higher bands fall back to table 0, so the 512 routes reported
    // are those of that table.
    state([](DeviceState& s) { s.router.hasTable1 = s.router.hasTable2 = false; });
    start();
    EXPECT_EQ(device->numRoutes(Pal::Device::routerBufferUpTo96k), 512u);
    EXPECT_EQ(device->numRoutes(Pal::Device::routerBufferAbove96k), 512u);
}

TEST_F(DeviceBaseRouter, ThreeHundredRoutesTravelInChunks)
{
    // Table 1 serves this band. It gets 512 entries so that routes 100 to 399 fit inside it.
    state([](DeviceState& s) { s.router.tables[1].resize(512); });
    start(1024);
    std::vector<std::uint32_t> written(300);
    // Rising values make each route distinct, so a chunk stored at the wrong position fails the
    // comparison below.
    std::iota(written.begin(), written.end(), 0x00100000u);
    device->setRouter(Pal::Device::routerBufferUpTo96k, 100, written.data(), 300);

    // Reduces the journal to pairs of first route and route count. A read request carries its
    // count in a byte, but for a write the count comes from the size: four header bytes, then four
    // bytes per route. The table number also sits at a different offset in the two requests, 2 for
    // a write and 3 for a read.
    const auto chunksOf = [&](std::uint16_t command)
    {
        std::vector<std::pair<std::uint16_t, std::size_t>> chunks;
        for (const auto& e : emulator->getJournal(dcp::category::router, command))
        {
            const auto first = le::read<std::uint16_t>(e.request.data());
            chunks.emplace_back(first,
                command == dcp::routerCommand::write ? (e.request.size() - 4) / 4
                                                     : e.request[dcp::routerReadRequest::count]);
            EXPECT_EQ(e.request[command == dcp::routerCommand::write ? 2 : 3], 1); // the table
        }
        return chunks;
    };
    using Chunks = std::vector<std::pair<std::uint16_t, std::size_t>>;
    // 1024 bytes less the header leave room for (1024 - 4) / 4 = 255 routes, so the second chunk
    // starts at 100 + 255 = 355 with the remaining 45.
    EXPECT_EQ(chunksOf(dcp::routerCommand::write), (Chunks { { 100, 255 }, { 355, 45 } }));
    const auto table = emulator->getState().router.tables[1];
    EXPECT_TRUE(std::equal(written.begin(), written.end(), table.begin() + 100));

    std::vector<std::uint32_t> read(300);
    device->getRouter(Pal::Device::routerBufferUpTo96k, 100, read.data(), 300);
    // Reads stop at 128 routes per chunk although 1024 bytes could hold 256. The starts are
    // therefore 100, 228 and 356, and 44 routes are left for the last one.
    EXPECT_EQ(chunksOf(dcp::routerCommand::read), (Chunks { { 100, 128 }, { 228, 128 }, { 356, 44 } }));
    EXPECT_EQ(read, written);
}

TEST_F(DeviceBaseRouter, CountOfZeroSendsNothing)
{
    start();
    // A null pointer is acceptable while the count is 0. The check covers the whole journal, so an
    // entry left by start() would fail it too.
    device->setRouter(Pal::Device::routerBufferUpTo48k, 0, nullptr, 0);
    device->getRouter(Pal::Device::routerBufferUpTo48k, 0, nullptr, 0);
    EXPECT_TRUE(emulator->getJournal().empty());
}

TEST_F(DeviceBaseRouter, FailedExchanges)
{
    struct Case
    {
        Fault fault;
        bool write;
        const char* error;
    };
    // The count given to after() lets that many matching exchanges succeed first, so the failure
    // hits a later chunk. In the truncated case the 300 routes are read as 128, 128 and 44, and
    // the third answer is cut to 43 routes, one short of what was asked for.
    const Case cases[] = {
        { Fault::status(19).on(dcp::category::router, dcp::routerCommand::write).after(1), true,
            "Encountered an error whilst setting router: 19" },
        { Fault::status(19).on(dcp::category::router, dcp::routerCommand::read).after(1), false,
            "Encountered an error whilst fetching router: 19" },
        { Fault::truncatedResponse(4 * 43).on(dcp::category::router, dcp::routerCommand::read).after(2), false,
            "Didn't receive correct number of routes" },
    };
    start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        // Removes the previous case's fault, so that each case meets its own fault alone.
        emulator->clearFaults();
        emulator->injectFault(c.fault);
        std::vector<std::uint32_t> routes(300);
        EXPECT_EQ(runtimeErrorOf(
                      [&]
                      {
                          if (c.write)
                              device->setRouter(Pal::Device::routerBufferUpTo48k, 0, routes.data(), 300);
                          else
                              device->getRouter(Pal::Device::routerBufferUpTo48k, 0, routes.data(), 300);
                      }),
            c.error);
    }
}

// Gives each test a mixer of 6 outputs by 8 inputs, hence 48 coefficients, stored output by
// output. start() is left to the tests because they need different sizes or further state changes
// before it.
class DeviceBaseMixer : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        state(
            [](DeviceState& s)
            {
                s.mixer.outputs = 6;
                s.mixer.inputs = 8;
                s.mixer.coefficients.assign(48, 0);
            });
    }
};

TEST_F(DeviceBaseMixer, PositionMovesThroughInputsOntoLaterOutputs)
{
    start(2 + 2 * 20); // 20 coefficients per write
    std::vector<float> gains(25);
    for (std::size_t i = 0; i < gains.size(); ++i)
        gains[i] = static_cast<float>(i) / 16.0f;
    // The position is input 6 of output 1, which is index 1 * 8 + 6 = 14 in the stored
    // coefficients. The 25 gains end at index 38, inside the 48.
    device->setMixerCoeffs(6, 1, gains.data(), 25);

    const auto writes = emulator->getJournal(dcp::category::mixer, dcp::mixerCommand::write);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(std::make_pair(writes[0].request[0], writes[0].request[1]),
        std::make_pair(std::uint8_t { 1 }, std::uint8_t { 6 }));
    // The first write covers indexes 14 to 33. Index 34 is 4 * 8 + 2, so the second write must
    // name output 4, input 2; adding 20 to the input alone would run past the 8 inputs.
    EXPECT_EQ(std::make_pair(writes[1].request[0], writes[1].request[1]),
        std::make_pair(std::uint8_t { 4 }, std::uint8_t { 2 }));
    EXPECT_EQ(writes[1].request.size(), 2u + 2 * 5);

    const auto coefficients = emulator->getState().mixer.coefficients;
    // A gain of i / 16 becomes i * 1024. The largest, 1.5, gives 24576, which fits 16 bits, so
    // nothing is clamped and the read below can demand exact equality.
    for (std::size_t i = 0; i < gains.size(); ++i)
        EXPECT_EQ(coefficients[1 * 8 + 6 + i], static_cast<std::int16_t>(i * 1024)) << i; // unity 1 << 14

    std::vector<float> read(25);
    device->getMixerCoeffs(6, 1, read.data(), 25);
    EXPECT_EQ(read, gains);
    const auto reads = emulator->getJournal(dcp::category::mixer, dcp::mixerCommand::read);
    // The 42 bytes of a read answer carry no two-byte position, so one more coefficient fits than
    // in a write. The second read starts at 14 + 21 = 35 = 4 * 8 + 3.
    ASSERT_EQ(reads.size(), 2u); // 21 coefficients per read
    EXPECT_EQ(std::make_pair(reads[1].request[0], reads[1].request[1]),
        std::make_pair(std::uint8_t { 4 }, std::uint8_t { 3 }));
}

TEST_F(DeviceBaseMixer, GainsAreClampedAndTruncatedTowardZero)
{
    start();
    struct Case
    {
        float gain;
        std::int16_t coefficient;
    };
    // Gains are scaled by 16384: 2.5 would be 40960 and is held at 32767, while 0.99999 gives
    // about 16383.8 and loses its fraction. NaN comes last, after a case that leaves 32767 in the
    // same coefficient, so the expected 0 must really have been written.
    const Case cases[] = { { 1.0f, 16384 }, { -1.0f, -16384 }, { 2.5f, 32767 }, { -2.5f, -32768 }, { 0.99999f, 16383 },
        { -0.99999f, -16383 }, { 1e30f, 32767 }, { std::nanf(""), 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gain);
        auto gain = c.gain;
        device->setMixerCoeffs(0, 0, &gain, 1);
        EXPECT_EQ(emulator->getState().mixer.coefficients[0], c.coefficient);
    }
}

TEST_F(DeviceBaseMixer, RefusedOrMissingMixer)
{
    struct Case
    {
        const char* name;
        std::function<void(DeviceState&)> change;
        std::optional<Fault> fault;
        const char* error;
    };
    // The last case has to leave a mixer that is present and has inputs, because the read check
    // after the loop goes on using that device.
    const Case cases[] = {
        { "unsupported", [](DeviceState& s) { s.supportedCategories.erase(dcp::category::mixer); }, std::nullopt,
            "Mixing not supported by this device" },
        { "no inputs", [](DeviceState& s) { s.mixer.inputs = 0; }, std::nullopt, "Mixer has no inputs" },
        { "write refused", [](DeviceState&) {}, Fault::status(9).on(dcp::category::mixer, dcp::mixerCommand::write),
            "Encountered an error whilst setting mixer coefficients: 9" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new emulator drops the changes and faults of the previous case. SetUp() must then run
        // again to restore the 6 by 8 mixer before the case alters it.
        emulator = std::make_shared<DeviceEmulator>(makeStandardDevice());
        SetUp();
        state(c.change);
        start();
        if (c.fault)
            emulator->injectFault(*c.fault);
        float gains[2] {};
        EXPECT_EQ(runtimeErrorOf([&] { device->setMixerCoeffs(0, 0, gains, 2); }), c.error);
    }
    // The write fault of the last case may still be in place, but this one is bound to the read
    // command.
    emulator->injectFault(Fault::status(9).on(dcp::category::mixer, dcp::mixerCommand::read));
    float gains[2] {};
    EXPECT_EQ(runtimeErrorOf([&] { device->getMixerCoeffs(0, 0, gains, 2); }),
        "Encountered an error whilst fetching mixer coefficients: 9");
}

class DeviceBasePeaks : public EmulatorFixture
{
};

TEST_F(DeviceBasePeaks, ResetGoesWithTheLastChunkOnly)
{
    state(
        [](DeviceState& s)
        {
            // Meter n holds 1000 + n, so the values returned show which meters were read.
            s.peaks.meters.resize(40);
            std::iota(s.peaks.meters.begin(), s.peaks.meters.end(), 1000u);
        });
    start(64); // 16 meters per read
    std::vector<std::uint32_t> peaks(38);
    device->getPeaks(2, peaks.data(), 38, true);

    std::vector<std::uint32_t> expected(38);
    std::iota(expected.begin(), expected.end(), 1002u);
    EXPECT_EQ(peaks, expected);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> requests;
    for (const auto& e : emulator->getJournal(dcp::category::peak, dcp::peakCommand::read))
        requests.emplace_back(le::read<std::uint16_t>(e.request.data()), le::read<std::uint32_t>(e.request.data() + 4));
    // The 38 meters from 2 on are read as 16, 16 and 6. The second field is the reset flag, set in
    // the request starting at 34 alone.
    EXPECT_EQ(requests, (std::vector<std::pair<std::uint16_t, std::uint32_t>> { { 2, 0 }, { 18, 0 }, { 34, 1 } }));
    // Meter 10 lies outside the last chunk yet is cleared, so a reset reaches beyond the range
    // requested. Sent with an earlier chunk, it would wipe peaks not yet read.
    EXPECT_EQ(emulator->getState().peaks.meters[10], 0u);

    emulator->injectFault(Fault::status(4).on(dcp::category::peak));
    EXPECT_EQ(runtimeErrorOf([&] { device->getPeaks(0, peaks.data(), 4, false); }),
        "Encountered an error whilst fetching peaks: 4");
}

} // namespace

} // namespace deviceBaseRouterMixerPeakTests
