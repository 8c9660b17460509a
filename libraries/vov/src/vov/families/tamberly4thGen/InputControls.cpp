/*
 * Serves the input controls by turning a source into an app-space field through the device
 * description, then reading or writing one element of that member. A source without the control
 * gets an error before that access. The gain range also depends on live state: the source's input
 * type, and the jack flag found through the source's position among the TRS sources. Setting a
 * gain works out that range first, so one write also costs reads. The conversions between source
 * and jack index share one list and one offset, so that they undo each other.
 */
#include "vov/families/tamberly4thGen/InputControls.h"

#include "vov/ChannelFinders.h"
#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/behaviours/InputControlBehaviours.h"

#include "kdp/AppSpace.h"

#include <algorithm>
#include <cmath>

namespace vov::tamberly4thGen
{

namespace
{

constexpr char peakwardParametersMember[] = "peakwardParams";
constexpr char trsDetectEnum[] = "eDUAL_CHANNEL_SOURCE_DETECT";
constexpr char firstTrsDetectEnumerator[] = "eInputTRSPresent_1_F";

const GainRange& defaultGainRange()
{
    // Level's constructor takes a linear gain, so 1.0 is 0 dB; the range runs from 0 to 70 dB.
    static const GainRange range { utils::Level(1.0f), utils::Level::fromDecibels(70, -128.0f) };
    return range;
}

const GainRange& instrumentGainRange()
{
    // Starts at 7 dB, not 0: a request for 3 dB is raised to 7 here but stays 3 in the default
    // range.
    static const GainRange range { utils::Level::fromDecibels(7, -128.0f), utils::Level::fromDecibels(70, -128.0f) };
    return range;
}

// Whole decibels from the device: -128 is its silence.
utils::Level fromWholeDecibels(std::int32_t decibels)
{
    return utils::Level::fromDecibels(static_cast<float>(decibels), utils::minusInfinityDecibels);
}

} // namespace

InputControls::InputControls(kdp::Context& context, const DeviceSpecification& specification, InputTypeReader inputType)
    : context(context)
    , specification(specification)
    , inputType(std::move(inputType))
{
}

Result<::kdp::metadata::AppSpaceField> InputControls::fieldOf(const char* control, SourceId source) const
{
    // The description gives an empty optional for a missing control; it becomes a typed error that
    // callers can tell from a failed device read.
    auto field = specification.getAppSpaceFieldForInputControl(control, source);
    if (! field)
        return result::error<ControlNotSupportedOnChannel>(control);
    return std::move(*field);
}

Result<GainRange> InputControls::getPreampGainRangeForChannel(SourceId source) const
{
    // Only the existence of the control matters here, so that a source without a preamp gets an
    // error and not a default range.
    if (const auto field = fieldOf(inputControls::preampGain, source); ! field)
        return utils::unexpected(field.error());
    const auto type = inputType(source);
    // A failed read of the type counts as not being an instrument.
    const bool isInstrument = type && *type == InputType::instrument;
    const auto trsIndex = toTrsDetectIndex(source);
    if (! trsIndex)
        return defaultGainRange();
    // Two checks are needed before the narrower range applies: the read must succeed, and the flag
    // it returns must be true.
    const auto trsPresent = context.device().appSpace().get<bool>(appSpaceMember::channels::trsPresent, { *trsIndex });
    if (isInstrument && trsPresent && *trsPresent)
        return instrumentGainRange();
    return defaultGainRange();
}

Result<void> InputControls::setPreampGainForChannel(SourceId source, utils::Level level)
{
    const auto field = fieldOf(inputControls::preampGain, source);
    if (! field)
        return utils::unexpected(field.error());
    const auto range = getPreampGainRangeForChannel(source);
    if (! range)
        return result::error("Could not find preamp gain range for channel");
    // A NaN passes every comparison of the clamp and would reach the device as a number out of
    // its range: it is silence, like any other level that is not a gain.
    if (std::isnan(level.toGain()))
        level = utils::Level(0.0f);
    // In the default range 80 dB becomes 70 and silence becomes 0 dB, so a NaN, now silence, ends
    // at the range's minimum. std::clamp needs minimum not above maximum; both ranges keep to
    // that.
    level = std::clamp(level, range->minimum, range->maximum);
    // A failed write is the caller's to know: the control would otherwise show a gain the
    // preamp does not have.
    return context.device().appSpace().set<float>(field->member, level.toDecibels(), { field->index });
}

Result<utils::Level> InputControls::getPreampGainForChannel(SourceId source) const
{
    const auto field = fieldOf(inputControls::preampGain, source);
    if (! field)
        return utils::unexpected(field.error());
    // A failed read is no gain of 0 dB: a caller that wrote it back would change the preamp.
    const auto decibels = context.device().appSpace().get<std::int32_t>(field->member, { field->index });
    if (! decibels)
        return utils::unexpected(decibels.error());
    return fromWholeDecibels(*decibels);
}

Result<void> InputControls::setVelvaneForChannel(SourceId source, bool on)
{
    // and_then runs the write only when the field was found; otherwise the lookup's error is
    // returned as it is. The three methods below work the same way.
    return fieldOf(inputControls::velvane, source)
        .and_then([&](const auto& field) { return kdp::setVelvaneForChannel(context.device().appSpace(), field, on); });
}

Result<bool> InputControls::getVelvaneForChannel(SourceId source) const
{
    return fieldOf(inputControls::velvane, source)
        .and_then([&](const auto& field) { return kdp::getVelvaneForChannel(context.device().appSpace(), field); });
}

Result<void> InputControls::setVelvaneModeForChannel(SourceId source, VelvaneMode mode)
{
    return fieldOf(inputControls::velvane, source)
        .and_then(
            [&](const auto& field) { return kdp::setVelvaneModeForChannel(context.device().appSpace(), field, mode); });
}

Result<VelvaneMode> InputControls::getVelvaneModeForChannel(SourceId source) const
{
    return fieldOf(inputControls::velvane, source)
        .and_then([&](const auto& field) { return kdp::getVelvaneModeForChannel(context.device().appSpace(), field); });
}

Result<void> InputControls::setPeakwardEnabledForChannel(SourceId source, bool enabled)
{
    const auto field = fieldOf(inputControls::peakward, source);
    if (! field)
        return utils::unexpected(field.error());
    return context.device().appSpace().set<bool>(field->member, enabled, { field->index });
}

Result<bool> InputControls::getPeakwardEnabledForChannel(SourceId source) const
{
    const auto field = fieldOf(inputControls::peakward, source);
    if (! field)
        return utils::unexpected(field.error());
    return context.device().appSpace().get<bool>(field->member, { field->index });
}

Result<utils::Level> InputControls::getPeakwardAttenuation() const
{
    // The record belongs to the whole device, so its first element is read and no source is
    // needed.
    const auto parameters = context.device().appSpace().get<PeakwardParameters>(
        peakwardParametersMember, ::kdp::appspace::indexOfFirstElement);
    if (! parameters)
        return utils::unexpected(parameters.error());
    // A record that was read but lacks the value gives silence, as 0.0 is a linear gain and not 0
    // dB. Only a failed read is an error.
    if (! parameters->digitalGainMaxdB)
        return utils::Level(0.0f);
    return fromWholeDecibels(*parameters->digitalGainMaxdB);
}

std::vector<Channel<SourceId>> InputControls::getTrsSources() const
{
    return filterChannels(context.device().getSources(),
        [this](const auto& channel)
        {
            // A source offering microphone alone is left out and takes up no position, so the
            // sources after it move up by one in the jack index.
            return hasInputTypeAvailable(context, InputType::instrument, channel.getId())
                || hasInputTypeAvailable(context, InputType::line, channel.getId());
        });
}

// The offset is the value of the first jack's enumerator in the description's enum. Without the
// enum or the enumerator there is none, and both conversions below count from 0.
std::optional<int> InputControls::trsDetectIndexOffset() const
{
    const auto detect = specification.appSpaceParser().parseEnum(trsDetectEnum);
    if (! detect)
        return std::nullopt;
    const auto offset = detect->value(::kdp::appspace::EnumKey(firstTrsDetectEnumerator));
    if (! offset)
        return std::nullopt;
    return static_cast<int>(*offset);
}

std::optional<int> InputControls::toTrsDetectIndex(SourceId source) const
{
    const auto sources = getTrsSources();
    const auto found
        = std::find_if(sources.begin(), sources.end(), [&](const auto& channel) { return channel.getId() == source; });
    if (found == sources.end())
        return std::nullopt;
    // With an offset of 4, the third TRS source has position 2 and index 6.
    return static_cast<int>(std::distance(sources.begin(), found)) + trsDetectIndexOffset().value_or(0);
}

std::optional<SourceId> InputControls::fromTrsDetectIndex(int index) const
{
    const auto sources = getTrsSources();
    const auto position = index - trsDetectIndexOffset().value_or(0);
    // The sign is tested before the cast, since a negative position would turn into a huge
    // unsigned number. With an offset of 4, index 6 gives position 2, and index 3 gives -1 and so
    // no source.
    if (position < 0 || static_cast<std::size_t>(position) >= sources.size())
        return std::nullopt;
    return sources[static_cast<std::size_t>(position)].getId();
}

bool hasInputTypeAvailable(const kdp::Context& context, InputType type, SourceId source)
{
    const auto types = kdp::Tamberly4thGenAvailableInputTypes {}.get(context, source);
    // A failed lookup counts as the type not being available.
    return types && std::find(types->begin(), types->end(), type) != types->end();
}

} // namespace vov::tamberly4thGen

namespace vov::kdp
{

Result<std::vector<InputType>> Tamberly4thGenAvailableInputTypes::get(const Context& context, SourceId source) const
{
    // The instrument control is tested first, so it decides for any product; a lookup that fails
    // for whatever reason falls through to the rules by product.
    if (context.device().getAppSpaceFieldForChannelControl(source, inputControls::instrument))
        return std::vector { InputType::line, InputType::instrument };
    if (findChannelTypeById(context.device().getSources(), source) == ChannelType::analogue)
    {
        switch (context.device().getProductId())
        {
            case KnownProductIds::Tamberly_Gen4_Quarn:
                return std::vector { InputType::line };
            case KnownProductIds::Tamberly_Gen4_Pimo:
                return std::vector { InputType::microphone };
            default:
                break;
        }
    }
    // The empty list is a success, not an error, so a caller must check the size before taking an
    // element.
    return std::vector<InputType> {};
}

} // namespace vov::kdp

namespace kdp::appspace
{

vov::tamberly4thGen::PeakwardParameters ValueConverter<vov::tamberly4thGen::PeakwardParameters>::fromValue(
    const Value& value)
{
    // A field that cannot be read is kept as an empty optional, which getPeakwardAttenuation tells
    // apart from a value of 0.
    const auto maximum = value.field<std::int32_t>("digitalGainMaxdB");
    return { maximum ? std::optional(*maximum) : std::nullopt };
}

} // namespace kdp::appspace
