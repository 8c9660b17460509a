// The phone's side played by a stock AES70 controller on Node (the `aes70` package behind the
// test relay's pairing and encrypted stream), against the server with a simulated interface shown
// through the real device mediation.

#include "app/remote/Aes70Server.h"

#include "ManualClock.h"
#include "NodePhone.h"
#include "PhonesAndServer.h"
#include "ServerTestSupport.h"
#include "SimulatedDeviceShown.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/testsupport/SimulatedModels.h"
#include "model/CredentialStore.h"
#include "model/Model.h"
#include "model/actions/InputActions.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace stockControllerTests
{

namespace
{

using namespace tamberly;
using remoteServerTestSupport::NodePhone;
using Seconds = std::chrono::duration<double>;

// Counts the phone's preamp gains that reach the bus.
struct PhoneGainCounter : korvalund::ActionDispatcher::Listener
{
    explicit PhoneGainCounter(korvalund::ActionDispatcher bus)
        : bus(std::move(bus))
    {
        this->bus.addListener(*this);
    }
    ~PhoneGainCounter() override { bus.removeListener(*this); }

    void handleAction(const korvalund::Action& action) override
    {
        if (action.to<actions::SetPreampGain>() != nullptr && action.origin == ActionOrigin::remoteControl)
            ++count;
    }

    korvalund::ActionDispatcher bus;
    int count = 0;
};

// The value of each "event <path> <property> <value>" line of the object's property.
std::vector<float> eventValues(const std::vector<std::string>& lines, const std::string& path, const std::string& id)
{
    std::vector<float> values;
    const auto prefix = "event " + path + " " + id + " ";
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0)
            values.push_back(std::stof(line.substr(prefix.size())));
    return values;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
        [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found;
}

struct StockController : testing::Test
{
    StockController()
    {
        Aes70Server::Options options;
        options.countdowns = clock.makeCountdown();
        server = std::make_unique<Aes70Server>(model, bus, store, options);
        auto duon = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        duon.serialNumber = "SYVD0000000191";
        shown = std::make_unique<remoteServerTestSupport::SimulatedDeviceShown>(model, bus);
        shownOk = shown->connect(duon) && settle();
    }

    ~StockController() override
    {
        shown.reset();
        server.reset();
    }

    bool settle() { return remoteServerTestSupport::settle(*server); }

    std::unique_ptr<NodePhone> startPhone(std::vector<std::string> checks)
    {
        return NodePhone::start(*server, std::move(checks));
    }

    remoteServerTestSupport::ManualClock clock;
    remoteServerTestSupport::RefusedAdvertising advertising;
    Model model;
    korvalund::ActionDispatcher bus;
    InMemoryCredentialStore store;
    std::unique_ptr<Aes70Server> server;
    std::unique_ptr<remoteServerTestSupport::SimulatedDeviceShown> shown;
    bool shownOk = false;
};

constexpr auto gainPath = "Inputs/1/Gain";
constexpr auto phantomPath = "Inputs/1/PhantomPower";
constexpr auto startPath = "Inputs/1/StartAutoGainCommand";

// A gain set on the phone reaches the interface and comes back as the tree's event; the same
// value again makes no action. Phantom power switched twice, two seconds apart, holds the
// auto-gain start back until three seconds after the second switch.
TEST_F(StockController, AGainFromThePhoneReachesTheInterfaceAndPhantomPowerHoldsOffAutoGain)
{
    ASSERT_TRUE(shownOk);
    const auto input = model.getInputChannels()[0].id;
    // The preamp's range starts at 0 dB: a value inside it.
    const std::string gain = std::string("gain:") + gainPath + ":20";
    const std::string enabled = std::string("enabled:") + startPath;
    auto phone = startPhone({ std::string("subscribe:") + gainPath, gain, "wait", gain, "wait",
        std::string("setting:") + phantomPath + ":1", "wait", enabled, "wait",
        std::string("setting:") + phantomPath + ":0", "wait", enabled, "wait", enabled });
    if (! phone)
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    PhoneGainCounter gains { bus };
    ASSERT_TRUE(phone->pair(model, bus)) << testing::PrintToString(phone->getLines());

    const auto preampGain = [&]
    { return utils::Decibels(model.getInputChannel(input)->controls.preampGain.value_or(utils::Level {})).value; };
    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(preampGain() - 20.0) < 0.01; })) << preampGain();
    EXPECT_EQ(gains.count, 1);
    phone->send("go");

    // The same value again: the phone's object already holds it.
    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    testsupport::drainMessageLoop();
    ASSERT_TRUE(settle());
    testsupport::drainMessageLoop();
    EXPECT_EQ(gains.count, 1) << "an unchanged value is no action";
    phone->send("go");

    const auto phantomPower = [&] { return model.getInputChannel(input)->controls.phantomPower.value_or(false); };
    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    ASSERT_TRUE(testsupport::runMessageLoopUntil(phantomPower));
    ASSERT_TRUE(settle());
    phone->send("go");
    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    clock.advanceTo(Seconds(2.0));
    ASSERT_TRUE(settle());
    phone->send("go");

    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! phantomPower(); }));
    // Three seconds after the first switch, two before the end of the second's hold-off.
    clock.advanceTo(Seconds(4.99));
    ASSERT_TRUE(settle());
    phone->send("go");
    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    clock.advanceTo(Seconds(5.0));
    ASSERT_TRUE(settle());
    phone->send("go");
    ASSERT_EQ(phone->wait(), 0) << testing::PrintToString(phone->getLines());

    const auto& lines = phone->getLines();
    const auto replies = linesStartingWith(lines, "gain ");
    EXPECT_EQ(replies, (std::vector<std::string> { "gain Inputs/1/Gain ok", "gain Inputs/1/Gain ok" }));
    const auto gainEvents = eventValues(lines, gainPath, "4.1");
    ASSERT_FALSE(gainEvents.empty()) << "the set is announced";
    for (const auto value : gainEvents)
        EXPECT_FLOAT_EQ(value, 20.0f);
    EXPECT_EQ(linesStartingWith(lines, "setting "),
        (std::vector<std::string> { "setting Inputs/1/PhantomPower ok", "setting Inputs/1/PhantomPower ok" }));
    EXPECT_EQ(linesStartingWith(lines, "enabled "),
        (std::vector<std::string> { "enabled Inputs/1/StartAutoGainCommand false",
            "enabled Inputs/1/StartAutoGainCommand false", "enabled Inputs/1/StartAutoGainCommand true" }));
}

// With the interface's meters running, the phone's input level sensors report every batch,
// clamped to their range, each batch in one write.
TEST_F(StockController, MeterBatchesReachThePhoneClampedAndOneWriteEach)
{
    ASSERT_TRUE(shownOk);
    auto phone = startPhone({ "subscribe:Inputs/1/Level", "subscribe:Inputs/2/Level", "wait" });
    if (! phone)
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    ASSERT_TRUE(phone->pair(model, bus)) << testing::PrintToString(phone->getLines());
    ASSERT_TRUE(phone->waitFor("waiting")) << testing::PrintToString(phone->getLines());
    const auto subscribed = phone->getLines().size();
    ASSERT_EQ(shown->fireDelays(std::chrono::seconds(1)), 1) << "the meters start";

    const auto recordsSince = [subscribed](const std::vector<std::string>& lines) {
        return linesStartingWith({ lines.begin() + static_cast<std::ptrdiff_t>(subscribed), lines.end() }, "record ");
    };
    ASSERT_TRUE(phone->waitUntil([&](const auto& lines) { return recordsSince(lines).size() >= 10; }));
    // Readings beyond the sensors' range, as a loud or a silent input gives them.
    const auto inputs = model.getInputChannels();
    bus.dispatch<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> {
        { inputs[0].id, utils::Decibels(6.0).toLevel() }, { inputs[1].id, utils::Level(0.0f) } });
    ASSERT_TRUE(phone->waitUntil(
        [&](const auto& lines)
        {
            const auto first = eventValues(lines, "Inputs/1/Level", "4.1");
            const auto second = eventValues(lines, "Inputs/2/Level", "4.1");
            return std::count(first.begin(), first.end(), 0.0f) > 0
                && std::count(second.begin(), second.end(), -63.0f) > 0;
        }))
        << testing::PrintToString(phone->getLines());
    phone->send("go");
    ASSERT_EQ(phone->wait(), 0) << testing::PrintToString(phone->getLines());

    const auto& lines = phone->getLines();
    for (const auto* path : { "Inputs/1/Level", "Inputs/2/Level" })
        for (const auto value : eventValues(lines, path, "4.1"))
        {
            EXPECT_GE(value, -63.0f) << path;
            EXPECT_LE(value, 0.0f) << path;
        }
    // Both sensors of a batch leave in one record; two batches may share one.
    for (const auto& record : recordsSince(lines))
        EXPECT_EQ(std::stoi(record.substr(7)) % 2, 0) << record;
}

// The controller's own discovery of a whole tree sends a command for every object without
// waiting for the answers: tens of kilobytes at once for the largest interfaces, which the
// phone's stream carries in records of at most 1283 bytes and in messages of any length.
TEST(StockControllerDiscovery, FindsEveryObjectOfEverySimulatedInterface)
{
    if (! NodePhone::findPeers())
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    int serial = 300;
    for (const auto& simulated : mediationkit::simulatedModels)
    {
        SCOPED_TRACE(simulated.name);
        remoteServerTestSupport::PhonesAndServer setup;
        auto options = simulated.make(VirtualDevice::InitialState::defaults);
        options.serialNumber = "SYVD0000000" + std::to_string(++serial);
        ASSERT_TRUE(setup.shown.connect(std::move(options)));
        ASSERT_TRUE(setup.startServer(0));
        auto phone = NodePhone::start(*setup.server, { "rolemap" });
        ASSERT_TRUE(phone);
        ASSERT_TRUE(phone->pair(setup.model, setup.bus)) << testing::PrintToString(phone->getLines());
        // The phone ends well only once every command of the discovery was answered.
        ASSERT_EQ(phone->wait(), 0) << testing::PrintToString(phone->getLines());
        const auto found = linesStartingWith(phone->getLines(), "rolemap ");
        ASSERT_EQ(found.size(), 1u) << testing::PrintToString(phone->getLines());
        EXPECT_GT(std::stoi(found[0].substr(8)), 0) << found[0];
    }
}

} // namespace

} // namespace stockControllerTests
