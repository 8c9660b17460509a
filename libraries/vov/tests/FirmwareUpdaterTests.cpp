#include "vov/FirmwareUpdater.h"
#include "vov/RegistryTransport.h"
#include "vov/Result.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace firmwareUpdaterTests
{

namespace
{

using namespace std::chrono_literals;
using testing::ElementsAre;
namespace fw = vov::firmwareUpdate;

constexpr std::uint32_t veskProductId = 0x4E1D;
constexpr auto serialNumber = "VK4A0000000001";

// How a device answers the updater.
enum class Behaviour
{
    // Writes every segment, leaves at the reset and is plugged in again.
    comesBack,
    refusesTheWrite,
    leavesDuringTheWrite,
    neverReportsTheWrite,
    staysAwayAfterTheReset,
};

// Flashes segments as a protocol-backed device reports them: progress, then success, from
// inside the write.
class FlashingDevice : public vov::Device::Implementation
{
public:
    FlashingDevice(Behaviour behaviour, std::function<void(Behaviour)> leave)
        : behaviour(behaviour)
        , leave(std::move(leave))
    {
    }

    vov::Result<std::uint32_t> getProductId() const override { return veskProductId; }
    vov::Result<std::string> getSerialNumber() const override { return std::string(serialNumber); }
    vov::Result<vov::FirmwareVersion> getFirmwareVersion() const override
    {
        return vov::FirmwareVersion { vov::FirmwareAppType::unspecified, { 2, 0, 1, 0 } };
    }

    vov::Result<void> updateFirmwareSegment(const vov::FirmwareSegment& segment, const std::vector<std::byte>&) override
    {
        if (behaviour == Behaviour::refusesTheWrite)
            return vov::result::error("NVM write failed");
        if (behaviour == Behaviour::leavesDuringTheWrite)
        {
            leave(behaviour);
            return {};
        }
        notifyListeners(&vov::DeviceListener::onFirmwareUpdateProgressChanged, segment,
            *vov::FirmwareUpdateProgress::construct(50.0f));
        if (behaviour != Behaviour::neverReportsTheWrite)
            notifyListeners(&vov::DeviceListener::onFirmwareUpdateSucceeded, segment);
        return {};
    }

    vov::Result<void> reset() override
    {
        // May destroy this object: touches nothing of it afterwards.
        auto leaveNow = leave;
        leaveNow(behaviour);
        return {};
    }

private:
    const Behaviour behaviour;
    const std::function<void(Behaviour)> leave;
};

class EverythingSupported : public vov::DeviceSupport
{
public:
    bool supportsDeviceWithProductId(unsigned int) const override { return true; }
};

fw::BundleComponent component(std::string name, std::string segment, fw::Conditions conditions = {})
{
    return { std::move(name), { std::move(segment) }, std::move(conditions), { std::byte { 1 } } };
}

std::string describe(const fw::Status& status)
{
    return std::visit(
        [](const auto& s) -> std::string
        {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, fw::UpdatingSegment>)
                return fmt::format("updating {} ({})", s.component,
                    s.matchedConditions ? fw::describeConditions(*s.matchedConditions) : "no conditions");
            else if constexpr (std::is_same_v<S, fw::UpdatingSegmentProgress>)
                return fmt::format(
                    "{} {} {}% {}/{}", s.component, s.segment, s.percent, s.componentIndex, s.componentCount);
            else if constexpr (std::is_same_v<S, fw::ResettingDevice>)
                return "resetting";
            else if constexpr (std::is_same_v<S, fw::WaitingForDeviceToFinishInitialising>)
                return "waiting";
            else if constexpr (std::is_same_v<S, fw::Success>)
                return "success";
            else
                return "fail: " + std::string(s.error.what());
        },
        status);
}

class BundleUpdater : public testing::Test
{
protected:
    BundleUpdater()
    {
        vov::Vov::Transport transport;
        transport.createSystem = [](Pal::SystemDelegate&) -> std::shared_ptr<Pal::System> { return nullptr; };
        registry = std::make_shared<vov::Vov>(std::make_unique<EverythingSupported>(), std::move(transport));
    }

    ~BundleUpdater() override
    {
        if (leaving.valid())
            leaving.wait();
    }

    vov::Device connect(Behaviour behaviour)
    {
        registry->addVirtualDevice(std::make_unique<FlashingDevice>(
            behaviour, [this](Behaviour b) { leaving = std::async(std::launch::async, [this, b] { leave(b); }); }));
        auto devices = registry->getConnectedDevices();
        return devices.back();
    }

    // The device leaves the bus, from a thread of its own as the transport would report it.
    void leave(Behaviour behaviour)
    {
        registry->removeVirtualDevice(registry->getConnectedDevices().front());
        if (behaviour == Behaviour::comesBack)
            registry->addVirtualDevice(std::make_unique<FlashingDevice>(Behaviour::comesBack, [](Behaviour) {}));
    }

    // Runs the update to its end and returns what it reported.
    std::vector<std::string> update(const vov::Device& device, const fw::Bundle& bundle)
    {
        fw::Updater updater(*registry, { 10s, 10s, 10s });
        updater
            .updateFirmware(
                device, bundle,
                [this](const fw::Status& status)
                {
                    const std::lock_guard lock(mutex);
                    statuses.push_back(describe(status));
                },
                [this](const vov::Device&, const fw::BundleComponent& installed)
                {
                    const std::lock_guard lock(mutex);
                    statuses.push_back("before the reset: " + installed.name);
                })
            .get();
        const std::lock_guard lock(mutex);
        return statuses;
    }

    fw::Bundle bundle { { component("Bootstrap", "Bootstrap"),
        component("Other product", "App_Upgrade", { { "productId", "0x4E1C" } }),
        component("App", "App_Upgrade", { { "productId", "0x4e1d" }, { "firmwareVersion", "2.0.1" } }) } };
    std::shared_ptr<vov::Vov> registry;
    std::future<void> leaving;
    std::mutex mutex;
    std::vector<std::string> statuses;
};

TEST_F(BundleUpdater, WritesTheFittingComponentsResetsAndWaitsForTheDeviceToReturn)
{
    const auto device = connect(Behaviour::comesBack);
    EXPECT_THAT(update(device, bundle),
        ElementsAre("updating Bootstrap (no conditions)", "Bootstrap Bootstrap 50% 0/2",
            "updating App (productId == 0x4e1d, firmwareVersion == 2.0.1)", "App App_Upgrade 50% 1/2",
            "before the reset: App", "resetting", "waiting", "success"));
    EXPECT_EQ(registry->getConnectedDevices().size(), 1u);
}

TEST_F(BundleUpdater, EachFailureEndsTheUpdateWithItsKindOfError)
{
    struct Case
    {
        Behaviour behaviour;
        std::string lastStatus;
        std::function<bool(const utils::Error&)> isKind;
    };
    const std::vector<Case> cases {
        { Behaviour::refusesTheWrite, "fail: NVM write failed", [](const utils::Error&) { return true; } },
        { Behaviour::leavesDuringTheWrite, "fail: Device disconnected during firmware update",
            [](const utils::Error& e) { return e.is<fw::error::DisconnectDuringUpdate>(); } },
        { Behaviour::neverReportsTheWrite, "fail: Timeout expired: firmware segment \"Bootstrap\" to be written",
            [](const utils::Error& e) { return e.is<vov::TimeoutExpired>(); } },
        { Behaviour::staysAwayAfterTheReset, "fail: Timeout expired: device to reconnect after its firmware update",
            [](const utils::Error& e) { return e.is<vov::TimeoutExpired>(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lastStatus);
        statuses.clear();
        std::optional<utils::Error> failure;
        const auto device = connect(c.behaviour);
        fw::Updater updater(*registry, { 200ms, 10s, 200ms });
        updater
            .updateFirmware(device, bundle,
                [&](const fw::Status& status)
                {
                    const std::lock_guard lock(mutex);
                    statuses.push_back(describe(status));
                    if (const auto* fail = std::get_if<fw::Fail>(&status))
                        failure = fail->error;
                },
                {})
            .get();
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), c.lastStatus);
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(c.isKind(*failure));
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "resetting"),
            c.behaviour == Behaviour::staysAwayAfterTheReset ? 1 : 0);
        if (leaving.valid())
            leaving.wait();
        for (const auto& left : registry->getConnectedDevices())
            registry->removeVirtualDevice(left);
    }
}

TEST_F(BundleUpdater, ABundleForAnotherProductIsNeitherWrittenNorFitting)
{
    const auto device = connect(Behaviour::comesBack);
    const fw::Bundle other { { component("App", "App_Upgrade", { { "productId", "19996" } }) } };
    EXPECT_EQ(fw::findFittingComponents(device, other).value().size(), 0u);
    EXPECT_THAT(update(device, other), ElementsAre("fail: No component of the firmware bundle fits the device"));

    const fw::Bundle unknown { { component("App", "App_Upgrade", { { "colour", "red" } }) } };
    EXPECT_EQ(fw::findFittingComponents(device, unknown).error().what(),
        std::string("Unknown firmware bundle condition \"colour\""));
}

} // namespace

} // namespace firmwareUpdaterTests
