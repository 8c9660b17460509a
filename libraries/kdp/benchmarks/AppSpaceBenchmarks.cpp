// What a device notification and a single write cost: over the emulator behind the real
// DeviceBase (codec, app space and DCP), and over a device that is plain memory (codec and app
// space alone), so that the difference is what the transport takes.
#include "kdp/AppSpace.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"
#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <typeinfo>

using namespace kdp::appspace;

namespace
{

constexpr std::uint32_t watchedBits = 0x200000;
constexpr std::uint32_t otherBits = 0x400000;

// 400 members, a quarter of them watched by the benchmark's notification: scalars, arrays of
// 16 int16, 4-byte structs and 32-bit bit arrays, laid out back to back (about 6 KiB).
struct LargeAppSpace
{
    kdp::metadata::Metadata metadata;
    deviceemulator::AppSpaceLayout layout;
    std::size_t changedOffset = 0;
};

LargeAppSpace makeLargeAppSpace()
{
    nlohmann::json members = nlohmann::json::object();
    LargeAppSpace result;
    std::size_t offset = 0;
    for (int i = 0; i < 400; ++i)
    {
        const auto bits = i % 4 == 0 ? watchedBits : otherBits;
        nlohmann::json entry { { "offset", offset }, { "notify-client", bits }, { "notify-device", i + 1 } };
        switch (i % 4 == 0 ? (i / 4) % 4 : i % 4)
        {
            case 0:
                entry.update({ { "type", "uint8" }, { "size", 1 } });
                break;
            case 1:
                entry.update({ { "type", "int16" }, { "size", 32 }, { "array-shape", { 16 } } });
                break;
            case 2:
                entry.update({ { "type", "channel" }, { "size", 4 } });
                break;
            default:
                entry.update({ { "type", "bit" }, { "size", 4 }, { "array-shape", { 32 } } });
                break;
        }
        const auto name = fmt::format("member{:03}", i);
        if (i == 192)
            result.changedOffset = offset;
        result.layout.regions.push_back({ name, static_cast<std::uint32_t>(offset), entry["size"].get<std::uint32_t>(),
            bits, static_cast<std::uint32_t>(i + 1), 0 });
        offset += entry["size"].get<std::size_t>();
        members[name] = std::move(entry);
    }
    result.layout.size = offset;
    nlohmann::json document {
        { "structs",
            { { "APP_SPACE", { { "members", members } } },
                { "channel",
                    { { "members",
                        { { "level", { { "type", "int16" }, { "offset", 0 }, { "size", 2 } } },
                            { "pan", { { "type", "int8" }, { "offset", 2 }, { "size", 1 } } },
                            { "mute", { { "type", "bool" }, { "offset", 3 }, { "size", 1 } } } } } } } } },
        { "enums", nlohmann::json::object() }
    };
    result.metadata = kdp::metadata::Metadata::fromJSON(std::move(document));
    return result;
}

// The parameter memory as plain bytes: no commands, no transport.
class MemoryDevice final : public kdp::AppSpace::Device
{
public:
    MemoryDevice(kdp::metadata::Metadata metadata, std::vector<std::byte>& memory)
        : metadata(std::move(metadata))
        , memory(memory)
    {
    }

    kdp::metadata::Metadata getMetadata() const override { return metadata; }
    utils::Result<void> setAppSpace(const Slice& slice) override
    {
        std::copy(slice.bytes.begin(), slice.bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(slice.offset));
        return {};
    }
    utils::Result<Slice> getAppSpace(AppSpaceRange range) const override
    {
        return Slice { range.min,
            { memory.begin() + static_cast<std::ptrdiff_t>(range.min),
                memory.begin() + static_cast<std::ptrdiff_t>(range.max) } };
    }
    utils::Result<void> notify(NotificationToDevice) override { return {}; }
    utils::Result<void> saveToFlashImmediate() override { return {}; }
    utils::Result<void> saveToFlashDeferred() override { return {}; }

private:
    kdp::metadata::Metadata metadata;
    std::vector<std::byte>& memory;
};

struct CountingListener : kdp::AppSpace::Listener
{
    void onAppSpaceMemberChanged(const Member&, const ValueChange& change, const std::vector<int>&) override
    {
        benchmark::DoNotOptimize(change.newValue());
        ++calls;
    }
    std::int64_t calls = 0;
};

struct OverEmulator
{
    explicit OverEmulator(const LargeAppSpace& large)
        : memory(deviceemulator::serveAppSpace(*emulator, large.layout))
        , device(std::make_unique<deviceemulator::EmulatedDevice>(emulator))
        , appSpace(std::make_unique<kdp::AppSpace>(*device, large.metadata))
    {
    }

    void changeOnDevice(std::uint8_t value)
    {
        const std::uint8_t bytes[] = { value };
        memory->writeSilently(changedOffset, bytes);
    }

    // The emulator keeps a journal of every exchange; a long run must not measure its growth.
    void forgetExchanges() { emulator->clearJournal(); }

    std::size_t changedOffset = 0;
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator = std::make_shared<deviceemulator::DeviceEmulator>();
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    std::unique_ptr<kdp::AppSpace> appSpace;
};

struct OverMemory
{
    explicit OverMemory(const LargeAppSpace& large)
        : bytes(large.layout.size)
        , appSpace(std::make_unique<kdp::AppSpace>(std::make_unique<MemoryDevice>(large.metadata, bytes)))
    {
    }

    void changeOnDevice(std::uint8_t value) { bytes[changedOffset] = std::byte { value }; }
    void forgetExchanges() { }

    std::size_t changedOffset = 0;
    std::vector<std::byte> bytes;
    std::unique_ptr<kdp::AppSpace> appSpace;
};

template <typename Setup>
void notifyHundredMembersOneChange(benchmark::State& state)
{
    const auto instance = std::string("notifyHundredMembersOneChange/") + typeid(Setup).name();
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const auto large = makeLargeAppSpace();
    Setup setup(large);
    setup.changedOffset = large.changedOffset;
    CountingListener listener;
    setup.appSpace->addListener(listener);
    std::uint8_t value = 0;
    for (auto _ : state)
    {
        setup.changeOnDevice(++value);
        setup.appSpace->notify(watchedBits);
        if (value == 0)
        {
            state.PauseTiming();
            setup.forgetExchanges();
            state.ResumeTiming();
        }
    }
    setup.appSpace->removeListener(listener);
    if (listener.calls != static_cast<std::int64_t>(state.iterations()))
        testsupport::failBenchmark(state, instance, "expected exactly one change per notification");
}

template <typename Setup>
void setSingleUint8(benchmark::State& state)
{
    const auto instance = std::string("setSingleUint8/") + typeid(Setup).name();
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const auto large = makeLargeAppSpace();
    Setup setup(large);
    std::uint8_t value = 0;
    for (auto _ : state)
    {
        if (! setup.appSpace->template set<unsigned char>("member192", ++value))
            testsupport::failBenchmark(state, instance, "set failed");
        if (value == 0)
        {
            state.PauseTiming();
            setup.forgetExchanges();
            state.ResumeTiming();
        }
    }
}

void serialiseAndDeserialiseUint8(benchmark::State& state)
{
    const Member member { "m", { 0, 1 }, Uint8 {}, std::nullopt, {}, {}, false, std::nullopt, std::nullopt };
    const auto view = getView(member);
    const Cache cache(1);
    std::uint8_t value = 0;
    for (auto _ : state)
    {
        auto slice = serialise(cache, view, Value(++value));
        benchmark::DoNotOptimize(deserialise(*slice, view.type, std::nullopt));
    }
}

} // namespace

BENCHMARK(notifyHundredMembersOneChange<OverEmulator>)->Name("Notify/100Members/OneChange/OverEmulator");
BENCHMARK(notifyHundredMembersOneChange<OverMemory>)->Name("Notify/100Members/OneChange/CodecAndAppSpaceOnly");
BENCHMARK(setSingleUint8<OverEmulator>)->Name("Set/Uint8/OverEmulator");
BENCHMARK(setSingleUint8<OverMemory>)->Name("Set/Uint8/CodecAndAppSpaceOnly");
BENCHMARK(serialiseAndDeserialiseUint8)->Name("Codec/Uint8/SerialiseAndDeserialise");
