// Parsing a large device description into members, against the bare JSON parse of the same text.
// The whole parse should cost at most three times the JSON parse alone.
#include "kdp/appspace/MetadataParser.h"
#include "kdp/metadata/MetadataBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace
{
using namespace kdp;
using namespace kdp::appspace;

// Enumerator values run from 0 to 49, so they fit the Uint8 underlying type. The number n goes
// into both the enum's name and its keys, as in eSETTING_3_CHOICE_7, so no two enums share a key.
appspace::Enum makeEnum(int n)
{
    std::vector<appspace::Enum::Enumerator> enumerators;
    for (int i = 0; i < 50; ++i)
        enumerators.push_back({ EnumKey("eSETTING_" + std::to_string(n) + "_CHOICE_" + std::to_string(i)), i });
    return appspace::Enum("eSetting" + std::to_string(n), Uint8 {}, std::move(enumerators));
}

std::vector<Type> makeStructs(const std::vector<appspace::Enum>& enums)
{
    std::vector<Type> structs;
    // Each struct may hold the one before it, so they must be made in rising order. A chain
    // restarts whenever n is a multiple of 4: struct 3 holds 2, which holds 1, which holds 0,
    // while struct 4 takes a Uint32 instead. This caps nesting at four structs and keeps n - 1
    // from going below 0.
    for (int n = 0; n < 60; ++n)
    {
        std::vector<appspace::Struct::Field> fields;
        std::uint64_t offset = 0;
        for (int i = 0; i < 12; ++i)
        {
            Type type = Int16 {};
            switch (i % 4)
            {
                case 0:
                    type = enums[static_cast<std::size_t>((n + i) % enums.size())];
                    break;
                case 1:
                    type = Array(16, Bit {});
                    break;
                case 2:
                    // Structs nest in short chains, as device layouts do.
                    type = n % 4 != 0 && i == 2 ? structs[static_cast<std::size_t>(n - 1)] : Type(Uint32 {});
                    break;
                default:
                    break;
            }
            const auto size = getSize(type);
            fields.push_back({ "field" + std::to_string(i), type, offset, size });
            offset += size;
        }
        // Fields in name order, back to back, as the parser gives them back.
        std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        // The sort is by text, so field10 and field11 come before field2 and the offsets given in
        // the first loop no longer match the order. They are dealt out again from 0, and the final
        // offset is the struct's size.
        offset = 0;
        for (auto& field : fields)
        {
            field.offset = offset;
            offset += field.size;
        }
        structs.push_back(appspace::Struct("channelState" + std::to_string(n), offset, std::move(fields)));
    }
    return structs;
}

std::string makeDocument()
{
    std::vector<appspace::Enum> enums;
    for (int n = 0; n < 100; ++n)
        enums.push_back(makeEnum(n));
    const auto structs = makeStructs(enums);

    MetadataBuilder builder("Benchmark 64i64");
    for (int n = 0; n < 64; ++n)
    {
        auto source = analogueChannel("Analogue " + std::to_string(n + 1), n);
        source.controls = { { "pad", { "inputPad", n } }, { "air", { "inputAir", n } } };
        builder.addSource(source);
        builder.addDestination(mixerChannel("Mixer " + std::to_string(n + 1), n));
    }
    // The type repeats every 6 members and the range every 5. These share no factor, so each kind
    // of type occurs both with and without a range.
    for (int n = 0; n < 500; ++n)
    {
        Type type = Uint8 {};
        switch (n % 6)
        {
            case 0:
                type = structs[static_cast<std::size_t>(n % structs.size())];
                break;
            case 1:
                // Here n is 1, 7, 13 and so on, so n % 10 picks only structs 1, 3, 5, 7 and 9.
                // Each such member holds 8 × 4 = 32 structs.
                type = Array(8, Array(4, structs[static_cast<std::size_t>(n % 10)]));
                break;
            case 2:
                type = enums[static_cast<std::size_t>(n % enums.size())];
                break;
            case 3:
                type = Array(64, Int16 {});
                break;
            case 4:
                type = NamedBitSet(Uint16 {}, { { 0, "mute" }, { 1, "solo" }, { 2, "phase" }, { 3, "link" } });
                break;
            default:
                break;
        }
        // The shift is done on an unsigned 32-bit value and stops at 31, so it stays defined;
        // member 33 gets bit 1 again.
        builder.addAppSpaceMember("member" + std::to_string(n),
            { type, std::uint32_t(1) << (n % 32), std::uint32_t(n % 20),
                n % 5 == 0 ? std::optional(ByteRange { 0, 100 }) : std::nullopt });
    }
    return builder.build().toString();
}

const std::string& document()
{
    // Built on the first call and kept until the program ends, so both benchmarks read the same
    // text and the returned reference stays valid.
    static const auto text = makeDocument();
    return text;
}

void jsonParseAlone(benchmark::State& state)
{
    // Fetched before the loop, because timing starts with the loop and building the text must not
    // count.
    const auto& text = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["kB"] = static_cast<double>(text.size()) / 1000.0;
}

void parseIntoMembers(benchmark::State& state)
{
    const auto& text = document();
    std::size_t members = 0;
    for (auto _ : state)
    {
        // The Metadata is made from the text inside the loop, so its cost is part of the measured
        // time, as the ratio to the bare parse requires.
        const MetadataParser parser { metadata::Metadata(text) };
        // Reset on each pass, so the counter reports the members of one pass and not a sum over
        // all iterations.
        members = 0;
        for (const auto& name : parser.getAppSpaceMemberNames())
        {
            auto member = parser.parseAppSpaceMember(name);
            // A failed member stops the run, since timing a parse that gave up early would make
            // the result look faster than it is.
            if (! member)
                throw std::runtime_error(member.error().what());
            benchmark::DoNotOptimize(member);
            ++members;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["members"] = static_cast<double>(members);
}

BENCHMARK(jsonParseAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(parseIntoMembers)->Unit(benchmark::kMillisecond);
} // namespace
