#pragma once

// A device of every family as the emulator serves it, for tests that let the strategy factory
// choose the strategy: the product, the memory its description lays out and the description
// itself, served in chunks. Each family's description is the one its own tests use; the third
// generation's is the one built into the program, which the device serves too, so that only the
// journal can tell whether the host read it.

#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"

#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "DescribedFamilyDescription.h"
#include "FourthGenFixture.h"
#include "PellmuthDeviceFixture.h"
#include "ZeqZenthDescription.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/VendorAppSpace.h"
#include "deviceemulator/VendorMetadata.h"

#include <cstdint>
#include <memory>
#include <string>

namespace familytest
{

enum class Family
{
    thirdGeneration,
    pellmuth,
    fourthGeneration,
    zeqZenth,
    tolvane,
    zq,
};

inline std::string descriptionOf(Family family, std::uint32_t productId)
{
    switch (family)
    {
        case Family::thirdGeneration:
            return vov::tamberly3rdGen::getMetadata(productId).toString();
        case Family::pellmuth:
            return pellmuthtest::description();
        case Family::fourthGeneration:
            return fourthgentest::describe(false);
        case Family::zeqZenth:
            return zeqtest::zenthDescription;
        case Family::tolvane:
            return describedtest::describedDevice("Tolvane 8", describedtest::zeroToHundred);
        case Family::zq:
            return describedtest::describedDevice("Zq 4", describedtest::zeroToHundred);
    }
    return {};
}

// Makes the emulator the product with the description, running at 48 kHz on its first clock;
// returns the device's memory.
inline std::shared_ptr<deviceemulator::AppSpaceMemory> serveDevice(
    deviceemulator::DeviceEmulator& emulator, std::uint32_t productId, const std::string& description)
{
    emulator.withState(
        [&](deviceemulator::DeviceState& state)
        {
            state.system.productId = productId;
            state.sampleRate = 48000;
            state.clockSource = 1;
        });
    deviceemulator::serveMetadata(emulator, deviceemulator::makeMetadataBlob(description));
    return deviceemulator::serveAppSpace(emulator, appspacetest::layoutOf(kdp::metadata::Metadata(description)));
}

inline std::shared_ptr<deviceemulator::AppSpaceMemory> serveFamilyDevice(
    deviceemulator::DeviceEmulator& emulator, std::uint32_t productId, Family family)
{
    return serveDevice(emulator, productId, descriptionOf(family, productId));
}

} // namespace familytest
