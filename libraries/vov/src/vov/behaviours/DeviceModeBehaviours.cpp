/*
 * Reads and writes the device's switchable settings: LED brightness and sleep, streaming mode,
 * digital I/O mode, clock source and external clock follow. Settings kept in the app space use the
 * first element of their member, and their writes also ask for a save to flash. Brightness reports
 * from its own set; the others subscribe to their member on construction and tell the listener
 * from notify, so a write reaches listeners through the change it causes. The clock source goes
 * through the transport instead, and clock follow joins both, because its availability depends on
 * the current clock.
 */
#include "vov/behaviours/DeviceModeBehaviours.h"

#include "vov/conversions/DeviceValueConversions.h"
#include "vov/device/DeviceClocks.h"

#include "kdp/AppSpace.h"
#include "kdp/PalDeviceProxy.h"
#include "pal/Device.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;

constexpr auto brightnessMember = "brightness";
constexpr auto sleepTimeMember = "frontPanelSleepTime";
constexpr auto streamingModeMember = "streamingMode";
constexpr auto audioConfigMember = "audioConfig";
constexpr auto externalClockFollowMember = "extClkFollowOnOff";

// Seconds of inactivity before the front panel sleeps.
constexpr std::int32_t sleepTimeWhenOn = 600;

// Compared with the clock's name as exact text; a clock with any other name counts as external.
constexpr auto internalClockName = "Internal";

// Folds three flags into one mode. Optical S/PDIF is tested first and so wins over the dual ADAT
// flag: input and output both on gives opticalSpdif whatever that flag says, both off with it on
// gives dualAdat, and all three off gives coaxialSpdif.
Result<DigitalIoMode> digitalIoModeOf(const AudioConfig& config)
{
    // One optical direction without the other matches no mode, so it is an error and not a guess.
    if (config.adat2OpticalSpdifInputEnabled != config.adat2OpticalSpdifOutputEnabled)
        return result::error("Error reading digital IO mode");
    if (config.adat2OpticalSpdifInputEnabled)
        return DigitalIoMode::opticalSpdif;
    return config.dualAdatModeEnabled ? DigitalIoMode::dualAdat : DigitalIoMode::coaxialSpdif;
}

class StandardClocksBehaviour
{
public:
    // The device is kept by reference and must outlive the behaviour; the description is kept by
    // value.
    StandardClocksBehaviour(Pal::Device& device, ::kdp::metadata::Metadata metadata)
        : device(device)
        , metadata(std::move(metadata))
    {
    }

    Result<Clocks> get(const Context&) const { return getClocksFromDevice(device, metadata); }

private:
    Pal::Device& device;
    ::kdp::metadata::Metadata metadata;
};

class StandardClockSourceBehaviour
{
public:
    StandardClockSourceBehaviour(Pal::Device& device, ::kdp::metadata::Metadata metadata)
        : device(device)
        , metadata(std::move(metadata))
    {
    }

    Result<Clock> get(const Context&) const
    {
        // Having no clock source is an ordinary outcome of this call, turned into an error here.
        // The variable is not const, so that the clock can be moved out of it below.
        auto clock = getClockSourceFromDevice(device, metadata);
        if (! clock)
            return result::error("device has no clock source");
        return std::move(*clock);
    }

    // Asks the transport even when the clock is current already. A clock the transport could
    // not switch to is the caller's failure, not a success.
    Result<void> set(Context&, Clock::Id id)
    {
        // The id is checked against a freshly read list, so one the device does not offer never
        // reaches the transport. With an empty list every id is refused.
        const auto clocks = getClocksFromDevice(device, metadata);
        if (std::none_of(clocks.begin(), clocks.end(), [id](const Clock& clock) { return clock.id == id; }))
            return result::error("invalid clock id");
        return ::kdp::CheckedDevice(device).setClockSource(id.value());
    }

private:
    Pal::Device& device;
    ::kdp::metadata::Metadata metadata;
};

} // namespace

Result<LedBrightness> StandardLedBrightnessBehaviour::get(const Context& context) const
{
    return context.device().appSpace().get<LedBrightness>(brightnessMember, indexOfFirstElement);
}

Result<void> StandardLedBrightnessBehaviour::set(Context& context, LedBrightness brightness)
{
    auto& appSpace = context.device().appSpace();
    // A brightness the device refused must be neither saved nor reported as the new one.
    if (auto written = appSpace.set(brightnessMember, brightness, indexOfFirstElement); ! written)
        return written;
    (void)appSpace.saveToFlashDeferred();
    // This behaviour's set reports the change itself. The result of the deferred save is dropped,
    // so the call succeeds once the write has.
    context.listener()->onLedBrightnessChanged(brightness);
    return {};
}

StandardLedSleepBehaviour::StandardLedSleepBehaviour(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, sleepTimeMember));
}

Result<Enabled> StandardLedSleepBehaviour::get(const Context& context) const
{
    // Any non-zero time counts as on: 300 seconds reads as on, although set itself writes only 600
    // or 0. A failed read passes through as an error.
    return context.device()
        .appSpace()
        .get<std::int32_t>(sleepTimeMember, indexOfFirstElement)
        .transform([](std::int32_t seconds) { return Enabled(seconds != 0); });
}

Result<void> StandardLedSleepBehaviour::set(Context& context, Enabled sleep)
{
    // Nothing is reported from here: the write changes the subscribed member, and notify tells the
    // listener.
    auto& appSpace = context.device().appSpace();
    // A refused write is the caller's failure, not a success followed by a save.
    if (auto written = appSpace.set<std::int32_t>(sleepTimeMember, sleep ? sleepTimeWhenOn : 0, indexOfFirstElement);
        ! written)
        return written;
    (void)appSpace.saveToFlashDeferred();
    return {};
}

void StandardLedSleepBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    const auto seconds = change.newValue.to<std::int32_t>();
    context.listener()->onLedSleepChanged(Enabled(! seconds || *seconds != 0));
}

StandardStreamingModeBehaviour::StandardStreamingModeBehaviour(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, streamingModeMember));
}

Result<StreamingMode> StandardStreamingModeBehaviour::get(const Context& context) const
{
    return context.device().appSpace().get<StreamingMode>(streamingModeMember, indexOfFirstElement);
}

Result<void> StandardStreamingModeBehaviour::set(Context& context, StreamingMode mode)
{
    auto& appSpace = context.device().appSpace();
    auto written = appSpace.set(streamingModeMember, mode, indexOfFirstElement);
    (void)appSpace.saveToFlashDeferred();
    return written;
}

void StandardStreamingModeBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged&)
{
    // The mode is read again through get, not taken from the change record, and a mode that cannot
    // be read is not reported.
    if (const auto mode = get(context))
        context.listener()->onStreamingModeChanged(*mode);
}

StandardDigitalIoModeBehaviour::StandardDigitalIoModeBehaviour(Context& context, const StaticDigitalIoModeSpecs& specs)
    : specs(specs)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, audioConfigMember));
}

Result<ValueWithOptions<DigitalIoMode>> StandardDigitalIoModeBehaviour::get(const Context& context) const
{
    // A failed read or disagreeing optical flags end the chain here, before any option is listed.
    return context.device()
        .appSpace()
        .get<AudioConfig>(audioConfigMember, indexOfFirstElement)
        .and_then(digitalIoModeOf)
        .transform(
            [this](DigitalIoMode mode)
            {
                // The options are the modes in the specs, in their order and all marked available;
                // the current mode does not affect them.
                ValueWithOptions<DigitalIoMode> value { mode, {} };
                for (const auto offered : specs.modes)
                    value.options.push_back({ offered, Available(true) });
                return value;
            });
}

Result<void> StandardDigitalIoModeBehaviour::set(Context& context, DigitalIoMode mode)
{
    auto& appSpace = context.device().appSpace();
    // The whole configuration is read first because the write below replaces all of it. Settings
    // other than the three mode flags go back as they were read.
    auto config = appSpace.get<AudioConfig>(audioConfigMember, indexOfFirstElement);
    if (! config)
        return utils::unexpected(config.error());
    // These assignments mirror digitalIoModeOf, so the mode reads back as it was set. Dual ADAT
    // gives on, off, off; optical S/PDIF gives off, on, on; coaxial gives all off. The two optical
    // flags must stay equal, or the next read fails.
    config->dualAdatModeEnabled = mode == DigitalIoMode::dualAdat;
    config->adat2OpticalSpdifInputEnabled = mode == DigitalIoMode::opticalSpdif;
    config->adat2OpticalSpdifOutputEnabled = mode == DigitalIoMode::opticalSpdif;
    // The save is attempted only after a successful write, and here a failed save is the caller's
    // error.
    return appSpace.set(audioConfigMember, *config, indexOfFirstElement)
        .and_then([&] { return appSpace.saveToFlashImmediate(); });
}

void StandardDigitalIoModeBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != audioConfigMember)
        return;
    // Any change of the configuration leads here, so the same mode may be reported again when
    // another of its settings changed. Flags that form no valid mode are not reported.
    if (const auto mode = get(context))
        context.listener()->onDigitalIoModeChanged(mode->value);
}

StandardExternalClockFollowBehaviour::StandardExternalClockFollowBehaviour(
    Context& context, ClockSourceBehaviour clockSource)
    : clockSource(std::move(clockSource))
{
    // Either subscription leads to a notify that calls get, which needs the clock source
    // behaviour, so that member is filled in before the subscriptions are taken. The type of the
    // change record picks the matching notify.
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, externalClockFollowMember));
    subscriptions.push_back(context.device().subscribeToClockSource(*this));
}

Result<ExternalClockFollow> StandardExternalClockFollowBehaviour::get(const Context& context) const
{
    const auto follow = context.device().appSpace().get<bool>(externalClockFollowMember, indexOfFirstElement);
    if (! follow)
        return utils::unexpected(follow.error());
    // The answer needs both the stored flag and the current clock, so failing to read either one
    // fails the whole get.
    const auto clock = clockSource.get(context);
    if (! clock)
        return utils::unexpected(clock.error());
    // The two parts are independent: with the flag on and the clock named "Internal" the answer is
    // on but unavailable. The clock-source notify looks for exactly that pair.
    return ExternalClockFollow { Enabled(*follow), Available(clock->name != internalClockName) };
}

Result<void> StandardExternalClockFollowBehaviour::set(Context& context, Enabled follow)
{
    const auto current = get(context);
    if (! current)
        return utils::unexpected(current.error());
    // Only switching on needs an external clock. Switching off must stay possible with the
    // internal one, because the clock-source notify depends on it.
    if (follow && ! current->available)
        return result::error("External clock follow is unavailable with the internal clock source");
    auto& appSpace = context.device().appSpace();
    return appSpace.set(externalClockFollowMember, static_cast<bool>(follow), indexOfFirstElement)
        .and_then([&] { return appSpace.saveToFlashImmediate(); });
}

void StandardExternalClockFollowBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged&)
{
    if (const auto follow = get(context))
        context.listener()->onExternalClockFollowChanged(*follow);
}

void StandardExternalClockFollowBehaviour::notify(Context& context, const Context::Device::ClockSourceChanged&)
{
    // If follow is on when the clock becomes "Internal", it is switched off through set. If it is
    // off, the listener is told directly, because the availability may have changed while the
    // stored flag did not.
    const auto follow = get(context);
    if (! follow)
        return;
    // The member's change reports the switch-off; reporting here too would tell listeners twice.
    if (follow->value && ! follow->available)
        (void)set(context, Enabled(false));
    else
        context.listener()->onExternalClockFollowChanged(*follow);
}

ClockingBehaviour makeDefaultClockingBehaviour(Pal::Device& device, ::kdp::metadata::Metadata metadata)
{
    // Initialisers in braces run from left to right, so the first behaviour receives the
    // description before it is moved into the second. Swapping the move to the first entry would
    // leave the second with a moved-from description.
    return {
        ClocksBehaviour(std::in_place_type<StandardClocksBehaviour>, device, metadata),
        ClockSourceBehaviour(std::in_place_type<StandardClockSourceBehaviour>, device, std::move(metadata)),
    };
}

} // namespace vov::kdp
