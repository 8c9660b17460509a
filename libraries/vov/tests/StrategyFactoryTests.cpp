/*
 * Checks which strategy the default factory makes for a product id, how often it reads the
 * device's description for that, and what is left when the read fails. serve() turns the emulator
 * into a product and starts a device on it, and make() then lets the factory build a strategy over
 * that device. make() empties the emulator's journal first, so the description reads counted
 * afterwards are the factory's own. A strategy works on the device it was made for, so serve()
 * drops the old strategy before it replaces the device.
 */
#include "vov/families/pellmuth/PellmuthKdpDeviceStrategy.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"
#include "vov/firmware/FirmwareSegments.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"
#include "vov/strategy/DefaultKdpDeviceStrategyFactory.h"
#include "vov/strategy/KdpDeviceStrategy.h"

#include "kdp/metadata/MetadataReader.h"
#include "pal/DcpProtocol.h"

#include "FamilyDevices.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/Fault.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>

namespace strategyFactoryTests
{

namespace
{

using familytest::Family;

// The family of a strategy, told by its class and by what it answers: a co-processor adds its
// firmware segment to the device's own, and of the composites that describe themselves only the
// zq family lists mixes.
std::string factoryKindOf(vov::KdpDeviceStrategy& strategy)
{
    // Compares the exact class. A dynamic_cast could not single out the bare strategy, because the
    // others derive from it and would match too.
    if (typeid(strategy) == typeid(vov::KdpDeviceStrategy))
        return "bare";
    if (dynamic_cast<vov::Tamberly3rdGenKdpDeviceStrategy*>(&strategy) != nullptr)
        return "third generation";
    if (dynamic_cast<vov::PellmuthKdpDeviceStrategy*>(&strategy) != nullptr)
        return "Pellmuth";
    // Asked only after the two families that their class alone identifies. A failed answer counts
    // as having no co-processor.
    const auto segments = strategy.getFirmwareSegments();
    const bool coprocessor
        = segments && std::find(segments->begin(), segments->end(), kdp::firmwareSegments::esp32) != segments->end();
    if (dynamic_cast<vov::Tamberly4thGenKdpDeviceStrategy*>(&strategy) != nullptr)
        return coprocessor ? "fourth generation, multi-processor" : "fourth generation, single processor";
    if (dynamic_cast<vov::CompositeBehaviourStrategy*>(&strategy) == nullptr)
        return "unknown";
    // Comes before the question about mixes, so a composite with a co-processor is named without
    // looking at them.
    if (coprocessor)
        return "Zeq Zenth";
    // Only success or failure matters here; an empty list of mixes would still mean "zq".
    return strategy.getMixes() ? "zq" : "tolvane";
}

class StrategyFactory : public ::testing::Test
{
protected:
    // Lets go of the strategy while the device and the owner it was made with still exist.
    ~StrategyFactory() override { strategy.reset(); }

    // The emulator as the product, with the description of the family, or with none for a
    // family that is not given.
    void serve(std::uint32_t productId, Family family)
    {
        // The old strategy was given a reference to the device that startDevice() is about to
        // replace, so it has to go first.
        strategy.reset();
        memory = familytest::serveFamilyDevice(*emulator, productId, family);
        startDevice();
    }

    // The same for a description given as text, which lets a test change a family's description
    // before the device serves it.
    void serve(std::uint32_t productId, const std::string& description)
    {
        strategy.reset();
        memory = familytest::serveDevice(*emulator, productId, description);
        startDevice();
    }

    vov::KdpDeviceStrategy& make()
    {
        // Forgets the requests from starting the device and from earlier rounds, so that
        // descriptionReads() starts from zero.
        emulator->clearJournal();
        // If the factory throws, the assignment does not happen and the strategy stays empty, as
        // serve() left it. The reference returned is good until the next serve() or make().
        strategy = vov::DefaultKdpDeviceStrategyFactory().makeDeviceStrategy(
            *device, vov::KdpDevice::ChangeBroadcaster(owner.get()), owner->getTaskSequencer());
        return *strategy;
    }

    // Counts the requests of one vendor command since make() last cleared the journal.
    std::size_t descriptionReads() const
    {
        return emulator->getJournal(Pal::dcp::category::vendor, kdp::metadata::vendorCommand::metadataInformation)
            .size();
    }

    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    std::shared_ptr<testdevice::TestDevice> owner = std::make_shared<testdevice::TestDevice>();
    std::unique_ptr<vov::KdpDeviceStrategy> strategy;

private:
    void startDevice()
    {
        // Each product gets a new device object on the same emulator, initialised before the
        // factory sees it.
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
    }
};

TEST_F(StrategyFactory, EveryProductOfTheTableGetsItsFamilysStrategy)
{
    // The family selects the description that the emulator serves, while the kind is what the
    // factory has to make of the id. The two differ on purpose in the "bare" rows. A
    // third-generation product has to be built without a single read, and the other known families
    // with exactly one.
    struct Case
    {
        std::uint32_t productId;
        Family family;
        const char* kind;
        std::size_t descriptionReads;
    };
    const char* const third = "third generation";
    const char* const single = "fourth generation, single processor";
    const char* const multi = "fourth generation, multi-processor";
    const Case cases[] = {
        { 0x4E01, Family::thirdGeneration, third, 0 },
        { 0x4E03, Family::thirdGeneration, third, 0 },
        { 0x4E04, Family::thirdGeneration, third, 0 },
        { 0x4E06, Family::thirdGeneration, third, 0 },
        { 0x4E07, Family::thirdGeneration, third, 0 },
        { 0x4E08, Family::thirdGeneration, third, 0 },
        { 0x4E0A, Family::thirdGeneration, third, 0 },
        { 0x4E0B, Family::thirdGeneration, third, 0 },
        { 0x4E0C, Family::thirdGeneration, third, 0 },
        { 0x4E10, Family::thirdGeneration, third, 0 },
        { 0x4E11, Family::thirdGeneration, third, 0 },
        { 0x4E12, Family::thirdGeneration, third, 0 },
        { 0x4E13, Family::thirdGeneration, third, 0 },
        { 0x4E14, Family::thirdGeneration, third, 0 },
        { 0x4E15, Family::thirdGeneration, third, 0 },
        { 0x4E16, Family::pellmuth, "Pellmuth", 1 },
        { 0x4E17, Family::pellmuth, "Pellmuth", 1 },
        { 0x4E18, Family::fourthGeneration, single, 1 },
        { 0x4E19, Family::fourthGeneration, single, 1 },
        { 0x4E1A, Family::fourthGeneration, single, 1 },
        { 0x4E1B, Family::fourthGeneration, multi, 1 },
        { 0x4E1C, Family::fourthGeneration, multi, 1 },
        { 0x4E1D, Family::fourthGeneration, multi, 1 },
        { 0x4E1E, Family::zeqZenth, "Zeq Zenth", 1 },
        { 0x4F00, Family::tolvane, "tolvane", 1 },
        { 0x4F01, Family::tolvane, "tolvane", 1 },
        { 0x4F10, Family::zq, "zq", 1 },
        { 0x4F11, Family::zq, "zq", 1 },
        // The gaps of the table and a first-generation product: the device describes itself,
        // and still nothing is read.
        { 0x4E00, Family::fourthGeneration, "bare", 0 },
        { 0x4E05, Family::fourthGeneration, "bare", 0 },
        { 0x4E09, Family::fourthGeneration, "bare", 0 },
        { 0x4E0D, Family::fourthGeneration, "bare", 0 },
        { 0x4E0F, Family::fourthGeneration, "bare", 0 },
        { 0x4E1F, Family::fourthGeneration, "bare", 0 },
        { 0x4F0F, Family::tolvane, "bare", 0 },
        { 0x4C12, Family::fourthGeneration, "bare", 0 },
    };
    for (const auto& c : cases)
    {
        // Names the product in hexadecimal, as in the table, when one of the rows fails.
        SCOPED_TRACE(fmt::format("{:#x}", c.productId));
        serve(c.productId, c.family);
        auto& made = make();
        // Counted before factoryKindOf(), which puts questions of its own to the strategy.
        EXPECT_EQ(descriptionReads(), c.descriptionReads);
        EXPECT_EQ(factoryKindOf(made), c.kind);
    }
}

TEST_F(StrategyFactory, UnknownProductsFailEveryOperationAndAreNotMetered)
{
    // The emulator serves a complete description for these ids too, so the failures below come
    // from the id and not from a device that cannot describe itself.
    for (const std::uint32_t productId : { 0x4E02u, 0x4F02u, 0x4F12u })
    {
        SCOPED_TRACE(fmt::format("{:#x}", productId));
        serve(productId, Family::zq);
        auto& made = make();
        const auto inputs = made.getInputs();
        ASSERT_FALSE(inputs.has_value());
        EXPECT_EQ(std::string(inputs.error().what()), "getInputs");
        EXPECT_EQ(made.getMeterReadFrequency(), std::nullopt);
        EXPECT_EQ(made.getMetadata(), std::nullopt);
    }
}

TEST_F(StrategyFactory, OnlyTheCoprocessorModelsGetTheMissingClientNotificationsFilledIn)
{
    // A fourth-generation description whose co-processor area and channel link members leave
    // their client notification empty, with the notification ids that belong there.
    auto document = nlohmann::json::parse(fourthgentest::describe(false));
    // A reference into the document, so the members added through it become part of the text
    // dumped below.
    auto& members = document["structs"]["APP_SPACE"]["members"];
    members["espSpace"] = { { "type", "uint8" }, { "offset", 40 }, { "size", 1 }, { "notify-client", nullptr } };
    members["inputChannelsLink"] = { { "type", "uint8" }, { "offset", 41 }, { "size", 2 }, { "array-shape", { 2 } },
        { "notify-client", nullptr } };
    // The ids are given by name in this enumeration; the empty members can only be filled by
    // looking them up here.
    document["enums"]["eDEV_KDP_NOTIFY_MESSAGE_TYPE"] = { { "type", "uint32" },
        { "enumerators", { { "KDP_NOTIFY_DFU_CHANGE", 2048 }, { "KDP_NOTIFY_PREAMP_CHANNEL_CONTROL_CHANGE", 64 } } } };
    const auto description = document.dump();

    // Paths to the two values under test, one for each member added above.
    const nlohmann::json::json_pointer esp("/structs/APP_SPACE/members/espSpace/notify-client");
    const nlohmann::json::json_pointer link("/structs/APP_SPACE/members/inputChannelsLink/notify-client");
    struct Case
    {
        std::uint32_t productId;
        nlohmann::json espSpace;
        nlohmann::json channelLink;
    };
    // The same text goes to all six products, so a difference can only come from the product id.
    // For 0x4E18 both values stay null; for 0x4E1B the first becomes 2048 and the second 64, the
    // numbers from the enumeration.
    const Case cases[] = {
        { 0x4E18, nullptr, nullptr },
        { 0x4E19, nullptr, nullptr },
        { 0x4E1A, nullptr, nullptr },
        { 0x4E1B, 2048, 64 },
        { 0x4E1C, 2048, 64 },
        { 0x4E1D, 2048, 64 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:#x}", c.productId));
        serve(c.productId, description);
        const auto used = make().getMetadata();
        ASSERT_TRUE(used.has_value());
        // Compares the metadata the strategy works with, not the text the device served, which
        // keeps its nulls in either case.
        EXPECT_EQ(used->asJson().at(esp), c.espSpace);
        EXPECT_EQ(used->asJson().at(link), c.channelLink);
    }
}

TEST_F(StrategyFactory, AnUnreadableDescriptionLeavesNoStrategy)
{
    struct Case
    {
        std::uint32_t productId;
        Family family;
    };
    // One or two products for each family whose description is read. The third generation is
    // absent because it reads none, so this fault could not touch it.
    const Case cases[] = {
        { 0x4E16, Family::pellmuth },
        { 0x4E18, Family::fourthGeneration },
        { 0x4E1B, Family::fourthGeneration },
        { 0x4E1E, Family::zeqZenth },
        { 0x4F00, Family::tolvane },
        { 0x4F10, Family::zq },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:#x}", c.productId));
        serve(c.productId, c.family);
        // Set after serve(), so the device has already started, and limited to the one command
        // that begins reading the description.
        emulator->injectFault(deviceemulator::Fault::status(7).on(
            Pal::dcp::category::vendor, kdp::metadata::vendorCommand::metadataInformation));
        EXPECT_ANY_THROW(make());
        // The exception has to come out of make() with nothing half-built left behind.
        EXPECT_EQ(strategy, nullptr);
        // The emulator is shared by the rounds, so the fault must be gone before the next product
        // is started on it.
        emulator->clearFaults();
    }
}

} // namespace

} // namespace strategyFactoryTests
