/*
 * Builds the emulated device, the metadata and the expected values that the app-space tests share.
 * One metadata document feeds both sides: layoutOf turns it into the memory layout the emulator
 * serves, and the test gives the same document to the app space. What crosses the wire is read
 * back from the emulator's journal as WireRecords, to be compared with records made by the helper
 * functions. Listener calls and results are likewise reduced to plain values that can be compared.
 */
#pragma once

// A device with an app space: metadata in the device's own grammar, the emulator serving the
// parameter memory it describes, and the real DeviceBase between them and the app space.

#include "kdp/AppSpace.h"
#include "kdp/appspace/MembersAccess.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/RecordingDelegate.h"
#include "deviceemulator/VendorAppSpace.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kdp::appspace
{
// Values print as their JSON in test failures.
inline void PrintTo(const Value& value, std::ostream* os)
{
    // GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
    // Value.
    nlohmann::json json;
    to_json(json, value);
    *os << value.typeName() << ' ' << json.dump();
}
} // namespace kdp::appspace

namespace appspacetest
{

// Lets tests write plain integers; each keeps only its low 8 bits.
inline std::vector<std::byte> bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> result;
    for (const auto v : values)
        result.push_back(static_cast<std::byte>(v));
    return result;
}

// The same for uint8_t, the element type of the emulator's memory and requests.
inline std::vector<std::uint8_t> raw(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> result;
    for (const auto v : values)
        result.push_back(static_cast<std::uint8_t>(v));
    return result;
}

// APP_SPACE with the given members, the given structs and enums beside it, and the
// save-to-flash ids of the user-message enum when given.
inline kdp::metadata::Metadata document(
    const char* members, const char* structs = "{}", const char* enums = "{}", const char* parameterBuffer = nullptr)
{
    auto doc = nlohmann::json::parse(std::string(R"({"structs": )") + structs + R"(, "enums": )" + enums + "}");
    // operator[] creates APP_SPACE when the given structs lack it, and overwrites its members when
    // they have it. The parameter-buffer key below is added only when a text is given, so
    // otherwise it is absent rather than null.
    doc["structs"]["APP_SPACE"]["members"] = nlohmann::json::parse(members);
    if (parameterBuffer != nullptr)
        doc["structs"]["APP_SPACE"]["parameter-buffer"] = nlohmann::json::parse(parameterBuffer);
    return kdp::metadata::Metadata::fromJSON(std::move(doc));
}

// What the firmware knows of each member.
inline deviceemulator::AppSpaceLayout layoutOf(const kdp::metadata::Metadata& metadata)
{
    const kdp::appspace::MembersAccess access(metadata);
    deviceemulator::AppSpaceLayout layout;
    // The range excludes its end, so its max is the size that memory needs when offsets count from
    // 0.
    layout.size = access.getAppSpaceRange().max;
    for (const auto& name : access.getMemberNames())
    {
        const auto member = access.getMember(name);
        // The last field, the element size for parameter-buffer writes, stays 0 unless the member
        // is an array set through the buffer.
        deviceemulator::AppSpaceRegion region { name, static_cast<std::uint32_t>(member->offset()),
            static_cast<std::uint32_t>(member->size()), member->notifyClient.value, member->notifyDevice.value, 0 };
        if (member->setViaParameterBuffer && member->arrayShape)
        {
            // The product of all dimensions gives the element count: a [4, 8] array of 32 bytes
            // has 32 elements of 1 byte each.
            int count = 1;
            for (const auto d : *member->arrayShape)
                count *= d;
            region.parameterBufferElementSize = static_cast<std::uint32_t>(member->size()) / count;
        }
        layout.regions.push_back(region);
    }
    if (const auto buffer = access.getParameterBuffer())
        layout.parameterBuffer = deviceemulator::AppSpaceParameterBuffer { static_cast<std::uint32_t>(
                                                                               buffer->index.offset()),
            static_cast<std::uint32_t>(buffer->value.offset()), static_cast<std::uint32_t>(buffer->value.size()) };
    return layout;
}

// One exchange of the app-space commands as it went over the wire.
struct WireRecord
{
    std::uint16_t command;
    std::vector<std::uint8_t> request;
    // Compares command and request bytes, so whole journals can be checked with one EXPECT_EQ.
    friend bool operator==(const WireRecord&, const WireRecord&) = default;
};

inline void PrintTo(const WireRecord& record, std::ostream* os)
{
    *os << "command " << record.command << " {";
    // The cast prints a number instead of a character, and going back to decimal keeps the next
    // record's command from printing in hex.
    for (const auto b : record.request)
        *os << ' ' << std::hex << int(b) << std::dec;
    *os << " }";
}

// Offset, then count, each as 4 little-endian bytes: 452 bytes from 2048 become 00 08 00 00 C4 01
// 00 00.
inline WireRecord readRecord(std::uint32_t offset, std::uint32_t count)
{
    std::vector<std::uint8_t> request(8);
    Pal::littleEndian::write(request.data(), offset);
    Pal::littleEndian::write(request.data() + 4, count);
    return { deviceemulator::appSpaceRead, request };
}

// The same 8-byte header, with the count taken from the data, followed by the data itself. Without
// data just the header remains.
inline WireRecord writeRecord(std::uint32_t offset, std::vector<std::uint8_t> data)
{
    std::vector<std::uint8_t> request(8);
    Pal::littleEndian::write(request.data(), offset);
    Pal::littleEndian::write(request.data() + 4, static_cast<std::uint32_t>(data.size()));
    request.insert(request.end(), data.begin(), data.end());
    return { deviceemulator::appSpaceWrite, request };
}

// The request is the 4-byte id alone, with no header before it.
inline WireRecord notifyRecord(std::uint32_t id)
{
    std::vector<std::uint8_t> request(4);
    Pal::littleEndian::write(request.data(), id);
    return { deviceemulator::appSpaceNotify, request };
}

// An emulated device whose parameter memory the given metadata describes.
class EmulatedAppSpaceDevice
{
public:
    explicit EmulatedAppSpaceDevice(const kdp::metadata::Metadata& metadata)
        : EmulatedAppSpaceDevice(layoutOf(metadata))
    {
    }

    explicit EmulatedAppSpaceDevice(deviceemulator::AppSpaceLayout layout)
        : emulator(std::make_shared<deviceemulator::DeviceEmulator>())
        , memory(deviceemulator::serveAppSpace(*emulator, std::move(layout)))
        , device(std::make_unique<deviceemulator::EmulatedDevice>(emulator))
    {
        // The device is given the address of a member. That address stays good because the class
        // can be neither copied nor moved, having a unique_ptr member and its own destructor.
        device->setDelegate(&delegate);
    }

    // Runs before any member is destroyed, so the device no longer points at the delegate while
    // the members go.
    ~EmulatedAppSpaceDevice() { device->setDelegate(nullptr); }

    // The app-space commands since the journal was last cleared.
    std::vector<WireRecord> wire() const
    {
        std::vector<WireRecord> records;
        // The journal holds other traffic too. App-space commands are told apart by the vendor
        // category and a number up to appSpaceNotify, so a new vendor command numbered below that
        // would show up here.
        for (const auto& exchange : emulator->getJournal())
            if (exchange.category == Pal::dcp::category::vendor && exchange.command <= deviceemulator::appSpaceNotify)
                records.push_back({ exchange.command, exchange.request });
        return records;
    }

    void clearWire() { emulator->clearJournal(); }

    // The order of these members matters: the memory is served by the emulator and the device is
    // built on it, so the emulator comes first.
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator;
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    deviceemulator::RecordingDelegate delegate;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
};

// Every listener call, with the values the change reads as.
struct Call
{
    std::string member;
    // The type of what changed, which may be a part of the member: a bit of a bit array, or one
    // field of a struct.
    kdp::appspace::Type type;
    std::vector<int> indices;
    kdp::appspace::Value oldValue;
    kdp::appspace::Value newValue;
};

// Keeps the member's name and the values read out during the call, so nothing recorded refers to
// the change object afterwards. It also checks that the indices passed separately agree with those
// in the change.
class RecordingListener : public kdp::AppSpace::Listener
{
public:
    void onAppSpaceMemberChanged(
        const kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices) override
    {
        EXPECT_EQ(indices, change.getIndices());
        calls.push_back({ member.name, change.getType(), indices, change.oldValue(), change.newValue() });
    }

    std::vector<Call> calls;
};

// The error's message, or "succeeded".
template <typename T>
std::string messageOf(const utils::Result<T>& result)
{
    return result ? std::string("succeeded") : result.error().what();
}

} // namespace appspacetest
