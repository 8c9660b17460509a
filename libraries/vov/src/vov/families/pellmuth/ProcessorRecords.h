#pragma once

// The records in which the device keeps an input's compressor, its filter descriptions and its
// filter coefficients, in the device's fixed-point formats: 24 fraction bits for the
// compressor, 15 for a filter description, 28 for a coefficient. Values beyond a format's
// range are held at its ends rather than wrapped into a value of the other sign.

#include "vov/SignalProcessing.h"
#include "vov/families/pellmuth/Biquad.h"

#include "kdp/AppSpace.h"
#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"
#include "utils/Error.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vov::pellmuth
{

// "enable", "threshold", "ratio", "width", "attackMs", "releaseMs", "makeUpGain", in that order.
struct CompressorRecord
{
    std::array<std::int32_t, 7> fields {};

    friend bool operator==(const CompressorRecord&, const CompressorRecord&) = default;
};

CompressorRecord transform(const DynamicsParameters& parameters);
// The role is always compression: the device has no other.
DynamicsParameters transform(const CompressorRecord& record);

// The coefficients of an input's filters before or after the compressor, band after band.
template <std::size_t Bands>
struct CoefficientRecord
{
    std::array<FixedPointCoefficients, Bands> bands {};

    friend bool operator==(const CoefficientRecord&, const CoefficientRecord&) = default;
};

// The filter record's "type" of each kind.
inline constexpr std::int32_t peakingType = 0;
inline constexpr std::int32_t highPassType = 1;
inline constexpr std::int32_t highShelfType = 2;

} // namespace vov::pellmuth

namespace kdp::appspace
{

// A field that is missing or no number reads as 0.
template <>
struct ValueConverter<vov::pellmuth::CompressorRecord>
{
    static vov::pellmuth::CompressorRecord fromValue(const Value& value);
    static Value toValue(const vov::pellmuth::CompressorRecord& record);
};

// The record's one field "filterCoefficients"; a missing field or a shorter array fails, and an
// element that is no number reads as 0.
template <std::size_t Bands>
struct ValueConverter<vov::pellmuth::CoefficientRecord<Bands>>
{
    static utils::Result<vov::pellmuth::CoefficientRecord<Bands>> fromValue(const Value& value);
    static Value toValue(const vov::pellmuth::CoefficientRecord<Bands>& record);
};

// A record of a kind the device does not know, or without a type, reads as the flat filter.
template <>
struct ValueConverter<vov::filters::Filter>
{
    static vov::filters::Filter fromValue(const Value& value);
    static Value toValue(const vov::filters::Filter& filter);
};

extern template struct ValueConverter<vov::pellmuth::CoefficientRecord<2>>;
extern template struct ValueConverter<vov::pellmuth::CoefficientRecord<3>>;

} // namespace kdp::appspace

namespace vov
{

namespace constant
{
// Written once a filter description has been stored: until then the descriptions hold whatever
// the device started with.
inline constexpr std::uint32_t filterParametersInitialisedMagicNumber = 0x67FB267B;
} // namespace constant

bool filterParametersAreInitialised(const ::kdp::AppSpace& appSpace);

} // namespace vov
