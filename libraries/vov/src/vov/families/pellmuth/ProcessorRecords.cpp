/*
 * Converts compressor settings, filter descriptions and filter coefficients between the host's
 * types and the values kept in the app space. A compressor passes through two stages: transform
 * turns it into fixed-point integers, and its ValueConverter gives those integers their field
 * names. A filter description goes through its converter alone, which does the scaling too, while
 * coefficients arrive here already in fixed point. The fixed-point helpers are shared, so both
 * directions must use the same scale for a field.
 */
#include "vov/families/pellmuth/ProcessorRecords.h"

#include "vov/Result.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <variant>

namespace vov::pellmuth
{

namespace
{

// Position i names fields[i] of a CompressorRecord, so this list and the CompressorField
// enumerators must keep the same order; otherwise a threshold could be stored under the name of
// the ratio.
constexpr std::string_view compressorFields[] { "enable", "threshold", "ratio", "width", "attackMs", "releaseMs",
    "makeUpGain" };

enum CompressorField : std::size_t
{
    enable,
    threshold,
    ratio,
    width,
    attack,
    release,
    makeUpGain,
};

// With 24 fraction bits a 32-bit value spans -128 to just under 128: a threshold of -20 dB is
// stored as -335544320.
constexpr float compressorScale = 16777216.0f; // 2^24
// With 15 fraction bits the range is -65536 to just under 65536: 1000 Hz is stored as 32768000.
constexpr float filterScale = 32768.0f; // 2^15

// trunc(value · scale), formed in single precision and held within [lowest, int32 max]; a value
// that is not a number is 0.
std::int32_t toFixedPoint(float value, float scale, std::int64_t lowest = std::numeric_limits<std::int32_t>::min())
{
    const auto scaled = std::trunc(value * scale);
    // This test has to come first: a NaN fails both range comparisons below and would reach the
    // integer cast, which is undefined for it.
    if (std::isnan(scaled))
        return 0;
    if (scaled <= static_cast<float>(lowest))
        return static_cast<std::int32_t>(lowest);
    // As a float the int32 maximum rounds up to 2147483648, so >= also stops that value, which
    // would not fit the cast. A level of 200 dB is therefore held at 2147483647, just under 128
    // dB.
    if (scaled >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(scaled);
}

// Frequencies and q values are stored unsigned: a negative one is held at 0.
std::uint32_t toUnsignedFixedPoint(float value)
{
    // The upper end is still the int32 maximum, so 70000 Hz is held just under 65536 Hz.
    return static_cast<std::uint32_t>(toFixedPoint(value, filterScale, 0));
}

// The 64-bit parameter takes signed and unsigned 32-bit fields unchanged, and dividing in double
// leaves the rounding to the final cast.
float fromFixedPoint(std::int64_t value, double scale)
{
    return static_cast<float>(static_cast<double>(value) / scale);
}

// -128 dB is the format's most negative value and stands for silence.
utils::Level levelFromFixedPointDecibels(std::int64_t value, double scale)
{
    return utils::Level::fromDecibels(static_cast<double>(value) / scale, utils::minusInfinityDecibels);
}

// Rounds to the nearest whole millisecond. A release of 500 ms is held at the format's upper end
// when written, and that value reads back as 128, not 127.
std::int64_t millisecondsFromFixedPoint(std::int32_t value)
{
    return std::llround(static_cast<double>(value) / compressorScale);
}

} // namespace

// The role is not carried over. Levels are stored in decibels, while the ratio and the times are
// scaled as plain numbers: a ratio of 4 becomes 67108864.
CompressorRecord transform(const DynamicsParameters& parameters)
{
    CompressorRecord record;
    record.fields[enable] = parameters.enabled ? 1 : 0;
    record.fields[threshold] = toFixedPoint(parameters.threshold.toDecibels(), compressorScale);
    record.fields[ratio] = toFixedPoint(parameters.ratio, compressorScale);
    record.fields[width] = toFixedPoint(parameters.width.toDecibels(), compressorScale);
    record.fields[attack] = toFixedPoint(static_cast<float>(parameters.attack), compressorScale);
    record.fields[release] = toFixedPoint(static_cast<float>(parameters.release), compressorScale);
    record.fields[makeUpGain] = toFixedPoint(parameters.makeUpGain.toDecibels(), compressorScale);
    return record;
}

// Any enable value other than 0 counts as enabled.
DynamicsParameters transform(const CompressorRecord& record)
{
    const auto& f = record.fields;
    return DynamicsParameters {
        .role = 0,
        .enabled = f[enable] != 0,
        .threshold = levelFromFixedPointDecibels(f[threshold], compressorScale),
        .ratio = fromFixedPoint(f[ratio], compressorScale),
        .width = levelFromFixedPointDecibels(f[width], compressorScale),
        .attack = millisecondsFromFixedPoint(f[attack]),
        .release = millisecondsFromFixedPoint(f[release]),
        .makeUpGain = levelFromFixedPointDecibels(f[makeUpGain], compressorScale),
    };
}

} // namespace vov::pellmuth

namespace kdp::appspace
{

using vov::pellmuth::CoefficientRecord;
using vov::pellmuth::CompressorRecord;

CompressorRecord ValueConverter<CompressorRecord>::fromValue(const Value& value)
{
    CompressorRecord record;
    for (std::size_t i = 0; i < record.fields.size(); ++i)
        record.fields[i] = value.field<std::int32_t>(vov::pellmuth::compressorFields[i]).value_or(0);
    return record;
}

Value ValueConverter<CompressorRecord>::toValue(const CompressorRecord& record)
{
    ObjectValue object;
    for (std::size_t i = 0; i < record.fields.size(); ++i)
        addField(object, std::string(vov::pellmuth::compressorFields[i]), Value(record.fields[i]));
    return object;
}

namespace
{
constexpr auto coefficientsField = "filterCoefficients";
}

// Fails on a short array instead of filling it with zeros, because setFilterCoefficients writes
// the record it has read back with only one band replaced. Elements beyond the needed 10 or 15 are
// ignored.
template <std::size_t Bands>
utils::Result<CoefficientRecord<Bands>> ValueConverter<CoefficientRecord<Bands>>::fromValue(const Value& value)
{
    const auto coefficients = value.field<Value>(coefficientsField);
    const auto* array = coefficients ? std::get_if<ArrayValue>(&coefficients->variant()) : nullptr;
    constexpr auto count = Bands * std::tuple_size_v<vov::pellmuth::FixedPointCoefficients>;
    if (array == nullptr || array->size() < count)
        return utils::unexpected(utils::error(std::out_of_range("filter coefficient record is too short")));
    CoefficientRecord<Bands> record;
    // The array is flat, five coefficients to a band: element 7 becomes coefficient 2 of band 1.
    for (std::size_t i = 0; i < count; ++i)
        record.bands[i / 5][i % 5] = array->elements[i].value.template to<std::int32_t>().value_or(0);
    return record;
}

template <std::size_t Bands>
Value ValueConverter<CoefficientRecord<Bands>>::toValue(const CoefficientRecord<Bands>& record)
{
    ArrayValue coefficients;
    for (const auto& band : record.bands)
        for (const auto coefficient : band)
            addElement(coefficients, Value(coefficient));
    return ObjectValue { { coefficientsField, Value(std::move(coefficients)) } };
}

// The member definitions are in this source file, so another band count needs an instantiation
// here and an extern declaration in the header.
template struct ValueConverter<CoefficientRecord<2>>;
template struct ValueConverter<CoefficientRecord<3>>;

vov::filters::Filter ValueConverter<vov::filters::Filter>::fromValue(const Value& value)
{
    using vov::pellmuth::filterScale;
    const auto frequency
        = vov::pellmuth::fromFixedPoint(value.field<std::uint32_t>("frequency").value_or(0), filterScale);
    const auto q = vov::pellmuth::fromFixedPoint(value.field<std::uint32_t>("q").value_or(0), filterScale);
    // Gains are signed: the unsigned field holds their two's complement.
    const auto storedGain = value.field<std::uint32_t>("gain");
    // The cast to a signed type restores the sign: -6 dB is stored as 4294770688, which becomes
    // -196608 again and, divided by 32768, gives -6. A missing gain reads as 1, which neither
    // boosts nor cuts.
    const auto gain = storedGain
        ? vov::pellmuth::levelFromFixedPointDecibels(static_cast<std::int32_t>(*storedGain), filterScale)
        : utils::Level(1.0f);
    // A missing type becomes -1, which matches no case and so ends in the default.
    switch (value.field<std::int32_t>("type").value_or(-1))
    {
        case vov::pellmuth::peakingType:
            return vov::filters::Peaking { frequency, q, gain };
        case vov::pellmuth::highPassType:
            return vov::filters::HighPass { frequency, q };
        case vov::pellmuth::highShelfType:
            return vov::filters::HighShelf { frequency, q, gain };
        default:
            return vov::pellmuth::flatFilter();
    }
}

Value ValueConverter<vov::filters::Filter>::toValue(const vov::filters::Filter& filter)
{
    return std::visit(
        [&](const auto& kind)
        {
            using Kind = std::decay_t<decltype(kind)>;
            // The stored type is the position of the kind in the Filter variant. That order must
            // agree with peakingType, highPassType and highShelfType, which fromValue switches on;
            // reordering the variant would make stored filters read back as another kind.
            ObjectValue record { { "type", Value(static_cast<std::int32_t>(filter.index())) },
                { "frequency", Value(vov::pellmuth::toUnsignedFixedPoint(kind.frequency)) },
                { "q", Value(vov::pellmuth::toUnsignedFixedPoint(kind.q)) } };
            // A high-pass record has no gain.
            if constexpr (! std::is_same_v<Kind, vov::filters::HighPass>)
                addField(record, "gain",
                    Value(static_cast<std::uint32_t>(
                        vov::pellmuth::toFixedPoint(kind.gain.toDecibels(), vov::pellmuth::filterScale))));
            return Value(std::move(record));
        },
        filter);
}

} // namespace kdp::appspace

namespace vov
{

// A flag that cannot be read counts as not initialised. The name must stay the same as the one
// setFilterParameters writes.
bool filterParametersAreInitialised(const ::kdp::AppSpace& appSpace)
{
    const auto magic = appSpace.get<std::uint32_t>("filterParametersInitialisedMagicNumberFlag");
    return magic && *magic == constant::filterParametersInitialisedMagicNumber;
}

} // namespace vov
