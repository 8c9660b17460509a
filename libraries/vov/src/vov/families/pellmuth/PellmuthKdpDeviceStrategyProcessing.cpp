/*
 * Stores an input's compressor and its five filters in the app space and reads them back. A
 * compressor is converted to one record and written whole. A filter takes two steps in a fixed
 * order: coefficients computed for the device's current sample rate go into the record shared by
 * the bands on that side of the compressor, then the description goes into its own element,
 * followed by the flag that marks descriptions as initialised. Reading a filter uses the
 * description alone and fails until that flag is set.
 */
#include "vov/families/pellmuth/PellmuthKdpDeviceStrategy.h"

#include "vov/families/pellmuth/Biquad.h"
#include "vov/families/pellmuth/ElementIndex.h"
#include "vov/families/pellmuth/ProcessorRecords.h"

#include "kdp/PalDeviceProxy.h"

// Each input's signal processor: filters 0 and 1 before the compressor, 2 to 4 after it. The
// device runs the filters from coefficients that the host computes, and keeps the descriptions
// the host wrote only for the host to read back. Everything is checked and computed before the
// first write, so a refused setting leaves the device as it was.

namespace vov
{

namespace
{

namespace member
{
constexpr auto parameterChannel = "parameterChannel";
constexpr auto compressor = "compressorParams";
constexpr auto preCompressorCoefficients = "preCompFilterCoeffs";
constexpr auto postCompressorCoefficients = "PEQCoeffs";
constexpr auto filterParameters = "filterParameters";
constexpr auto magicNumber = "filterParametersInitialisedMagicNumberFlag";
} // namespace member

constexpr int filterCount = 5;
// Below this the filters before the compressor would need more precision than the device has:
// they are made flat instead.
constexpr float lowestPreCompressorFrequency = 60.0f;

Result<void> checkProcessorIndex(int processorIndex)
{
    if (processorIndex != 0)
        return result::error("Invalid dynamics-processor index! Pellmuth currently only has a single compressor.");
    return {};
}

// Works for whichever kind the variant holds because each has a member called frequency; a kind
// without one would not compile.
float frequencyOf(const filters::Filter& filter)
{
    return std::visit([](const auto& kind) { return kind.frequency; }, filter);
}

} // namespace

namespace pellmuth
{

// Maps a filter number to its band in a coefficient record. Check contains first:
// calculateBandIndex does not, and its result indexes the record's array.
struct PreCompressorEq
{
    static constexpr int bands = 2;
    static bool contains(int index) noexcept { return index >= 0 && index < 2; }
    static int calculateBandIndex(int index) noexcept { return index; }
};

// Filters 2, 3 and 4 are bands 0, 1 and 2 of a separate record, so filter 4 ends up in bands[2].
struct PostCompressorEq
{
    static constexpr int bands = 3;
    static bool contains(int index) noexcept { return index >= 2 && index <= 4; }
    static int calculateBandIndex(int index) noexcept { return index - 2; }
};

} // namespace pellmuth

Result<void> PellmuthKdpDeviceStrategy::setDynamicsParametersForChannel(
    SourceId input, int processorIndex, DynamicsParameters parameters)
{
    // The compressor record has no field for the role: another role would be lost in the
    // conversion and read back as 0.
    if (parameters.role != 0)
        return result::error("Invalid dynamics role! Pellmuth currently only supports compression.");
    if (auto valid = checkProcessorIndex(processorIndex); ! valid)
        return valid;
    const auto index = inputIndex(member::compressor, input);
    if (! index)
        return utils::unexpected(index.error());
    // The input's number goes into parameterChannel before the record. A step runs only if the one
    // before it succeeded, so a failed write requests no save.
    return space.set<std::int32_t>(member::parameterChannel, *index)
        .and_then([&] { return space.set(member::compressor, pellmuth::transform(parameters), { *index }); })
        .and_then([&] { return space.saveToFlashDeferred(); });
}

Result<DynamicsParameters> PellmuthKdpDeviceStrategy::getDynamicsParametersForChannel(
    SourceId input, int processorIndex) const
{
    if (auto valid = checkProcessorIndex(processorIndex); ! valid)
        return utils::unexpected(valid.error());
    return inputIndex(member::compressor, input)
        .and_then([&](int index) { return space.get<pellmuth::CompressorRecord>(member::compressor, { index }); })
        .transform([](const pellmuth::CompressorRecord& record) { return pellmuth::transform(record); });
}

Result<void> PellmuthKdpDeviceStrategy::setFilterParametersForChannel(
    SourceId input, int filterIndex, filters::Filter filter)
{
    const auto index = pellmuth::numberOf(input);
    if (! index)
        return utils::unexpected(index.error());
    if (! pellmuth::PreCompressorEq::contains(filterIndex) && ! pellmuth::PostCompressorEq::contains(filterIndex))
        return result::error("Invalid filter index! Index must be 0 - {}", filterCount);
    if (! space.hasMember(member::filterParameters))
        return result::error("AppSpace has no filterParameters member!");
    // The description is written last, but its indices are checked here, before the coefficients
    // change.
    if (auto inside = pellmuth::checkElementIndices(space, member::filterParameters, { *index, filterIndex }); ! inside)
        return utils::unexpected(inside.error());
    // The description keeps the filter as requested even where setFilterCoefficients substitutes a
    // flat one: filter 0 at 40 Hz runs flat and still reads back as 40 Hz. If the coefficients
    // fail, the old description stays.
    return setFilterCoefficients(*index, filterIndex, filter)
        .and_then([&] { return setFilterParameters(*index, filterIndex, filter); });
}

Result<filters::Filter> PellmuthKdpDeviceStrategy::getFilterParametersForChannel(SourceId input, int filterIndex) const
{
    if (! space.hasMember(member::filterParameters))
        return result::error("AppSpace has no filterParameters member!");
    const auto indices = pellmuth::numberOf(input).and_then(
        [&](int index) {
            return pellmuth::checkElementIndices(space, member::filterParameters, { index, filterIndex });
        });
    if (! indices)
        return utils::unexpected(indices.error());
    // One flag covers the whole app space, not a single input or filter. It is read after the
    // index checks, so a wrong index is reported as such even before anything is stored, and
    // UninitialisedValue lets a caller tell this case from other errors.
    if (! filterParametersAreInitialised(space))
        return result::error<UninitialisedValue>("Filter parameters uninitialised");
    return space.get<filters::Filter>(member::filterParameters, *indices);
}

Result<void> PellmuthKdpDeviceStrategy::setFilterCoefficients(int input, int filterIndex, const filters::Filter& filter)
{
    Result<void> written;
    if (pellmuth::PreCompressorEq::contains(filterIndex))
    {
        // Exactly 60 Hz is still kept. A frequency that is not a number fails the comparison and
        // also gives the flat filter.
        const auto& shaped = frequencyOf(filter) >= lowestPreCompressorFrequency ? filter : pellmuth::flatFilter();
        written = setFilterCoefficients<pellmuth::PreCompressorEq::bands>(member::preCompressorCoefficients, input,
            pellmuth::PreCompressorEq::calculateBandIndex(filterIndex), shaped);
    }
    else if (pellmuth::PostCompressorEq::contains(filterIndex))
        written = setFilterCoefficients<pellmuth::PostCompressorEq::bands>(member::postCompressorCoefficients, input,
            pellmuth::PostCompressorEq::calculateBandIndex(filterIndex), filter);
    else
        return result::error("Invalid filter index! Index must be 0 - {}", filterCount);
    return written.and_then([&] { return space.saveToFlashDeferred(); });
}

// Changes one band by reading the input's whole record, replacing that band and writing the record
// back. Bands must match the size of the record stored under name, and band must lie below it.
template <std::size_t Bands>
Result<void> PellmuthKdpDeviceStrategy::setFilterCoefficients(
    const std::string& name, int input, int band, const filters::Filter& filter)
{
    if (auto inside = pellmuth::checkElementIndices(space, name, { input }); ! inside)
        return utils::unexpected(inside.error());
    // A rate the device cannot report reads as 0 through the proxy; the formulas have no
    // filter for it, and nothing is written.
    const auto sampleRate = ::kdp::CheckedDevice(getDevice()).getSampleRate();
    if (! sampleRate)
        return utils::unexpected(sampleRate.error());
    // The result depends on the rate as well as on the filter, so the stored coefficients fit only
    // the rate read here.
    const auto coefficients = pellmuth::calculateCoefficients(filter, static_cast<double>(*sampleRate));
    if (! coefficients)
        return utils::unexpected(coefficients.error());
    // Zeros in place of the other bands would silence the input.
    auto record = space.get<pellmuth::CoefficientRecord<Bands>>(name, { input });
    if (! record)
        return utils::unexpected(record.error());
    record->bands[static_cast<std::size_t>(band)] = *coefficients;
    return space.set<std::int32_t>(member::parameterChannel, input)
        .and_then([&] { return space.set(name, *record, { input }); });
}

Result<void> PellmuthKdpDeviceStrategy::setFilterParameters(int input, int filterIndex, const filters::Filter& filter)
{
    if (! space.hasMember(member::filterParameters))
        return result::error("AppSpace has no filterParameters member!");
    // The flag follows the description, so a failed description write cannot mark the descriptions
    // as initialised.
    return space.set(member::filterParameters, filter, { input, filterIndex })
        .and_then([&] { return space.set(member::magicNumber, constant::filterParametersInitialisedMagicNumber); })
        .and_then([&] { return space.saveToFlashDeferred(); });
}

} // namespace vov
