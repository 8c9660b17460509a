/*
 * Runs a device by handing operations to behaviour objects that the constructor picks from the
 * product id and the device description. Those objects share one context, built around the app
 * space through which settings are read and written. A getter or setter here is therefore mostly a
 * single call, with extra steps only where two settings or a cached value must stay in agreement.
 * Deferred saves take a separate path: the app space calls back into the strategy, which marks a
 * save as pending and restarts a time-out, and either that time-out or the destructor carries the
 * save out.
 */
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"

#include "vov/KnownProductIds.h"
#include "vov/behaviours/BitFieldPropertyBehaviour.h"
#include "vov/behaviours/DeviceInformationBehaviours.h"
#include "vov/behaviours/DeviceModeBehaviours.h"
#include "vov/behaviours/GetChannelAvailabilityBehaviour.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/OutputBehaviours.h"
#include "vov/behaviours/SimpleChannelPropertyBehaviour.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"
#include "vov/behaviours/StandardFirmwareBehaviour.h"
#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenBehaviours.h"
#include "vov/families/tamberly4thGen/DeviceModes.h"
#include "vov/families/tamberly4thGen/InputControls.h"

#include "kdp/AppSpaceDeviceBuilder.h"
#include "pal/Device.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <utility>

namespace vov
{

namespace
{

namespace thirdGenProducts = KnownProductIds;

namespace thirdGenMember
{
// Monitor switching and talkback share two members: the enables sit side by side in one, the live
// switches in the other. A write to either member therefore has to leave the neighbouring
// feature's bit as it was.
constexpr char alternateMonitorEnables[] = "altAndTalkEnable";
constexpr char alternateMonitorSwitches[] = "altAndTalkSwitches";
constexpr char alternateMonitorEnableBit[] = "altEnable";
constexpr char alternateMonitorSwitchBit[] = "altSwitch";
constexpr char talkbackEnableBit[] = "talkEnable";
constexpr char talkbackSwitchBit[] = "talkSwitch";
// Read only when the standard firmware version cannot be had.
constexpr char buildNumber[] = "versionBuildNr";
} // namespace thirdGenMember

namespace thirdGenControl
{
constexpr char pad[] = "pad";
constexpr char outputHardwareControl[] = "enable-hardware-control";
} // namespace thirdGenControl

// A burst of deferred save requests costs one flash write, this long after the last request.
constexpr std::chrono::seconds thirdGenDeferredSaveDelay { 2 };

// `when` lands in the middle of the sentence, so it must read as a phrase there: "after the last
// change" gives "saving the settings to flash after the last change failed: ...".
void logFailedThirdGenSave(const char* when, const std::string& reason)
{
    utils::log::error("vov", fmt::format("saving the settings to flash {} failed: {}", when, reason));
}

// An immediate save whose failure, thrown or returned, is logged: the caller has nobody to
// report it to.
void saveThirdGenSettingsNow(::kdp::AppSpace& appSpace, const char* when)
{
    // The destructor calls this function and is implicitly noexcept, so an exception from the save
    // that got out of it would end the program.
    try
    {
        // A save can also fail without throwing, by returning an error; both kinds end up in the
        // same log message.
        if (const auto saved = appSpace.saveToFlashImmediate(); ! saved)
            logFailedThirdGenSave(when, saved.error().what());
    }
    catch (const std::exception& e)
    {
        logFailedThirdGenSave(when, e.what());
    }
    catch (...)
    {
        // Reached by thrown objects that do not derive from std::exception and so carry no text to
        // log.
        logFailedThirdGenSave(when, "unknown error");
    }
}

// Looks up the channel first and the control within it second. `side` is only the word that opens
// the error text, so one template serves both the input and the output map.
template <typename Id>
Result<::kdp::metadata::AppSpaceField> findThirdGenControlField(
    const ::kdp::metadata::ChannelControlMap<Id>& map, Id channel, const std::string& control, const char* side)
{
    if (const auto entry = map.find(channel); entry != map.end())
        if (const auto field = entry->second.find(control); field != entry->second.end())
            return field->second;
    // Both misses arrive here: a channel absent from the map and a channel that lacks the control
    // give the same message, so a caller cannot tell them apart.
    return result::error("{} channel does not support '{}' control", side, control);
}

} // namespace

namespace kdp
{

// Starts from the standard behaviour and replaces only how the version is read; the encryption and
// app type parts stay standard. The replacement keeps a reference to `device`, which must
// therefore outlive the returned behaviour.
FirmwareBehaviour make3rdGenTamberlyFirmwareBehaviour(Pal::Device& device)
{
    auto firmware = makeStandardFirmwareBehaviour();
    firmware.version = FirmwareBehaviour::Version::fromFunction(
        [&device](const Context& context) -> Result<utils::Version>
        {
            // The error of a failed standard read is dropped on purpose of the fallback below: a
            // returned error here never becomes the caller's error.
            if (auto standard = StandardFirmwareBehaviour::getFirmwareVersion(context))
                return standard;
            // Without the standard members the build number is all the device tells.
            const auto build = context.device().appSpace().get<std::int32_t>(
                thirdGenMember::buildNumber, ::kdp::appspace::indexOfFirstElement);
            // The member wins over the transport when both have a number. A build of 1200 becomes
            // version 0.0.1200.0, with the number in third place.
            const auto number = build ? *build : static_cast<std::int32_t>(device.getFirmwareBuild());
            return utils::Version { 0, 0, number, 0 };
        });
    return firmware;
}

namespace tamberly3rdGen
{

SourceFlagBehaviour makePhantomPowerBehaviour(Context& context, std::uint32_t productId)
{
    // std::in_place_type constructs the named behaviour directly inside the holder from the
    // arguments after it. The banked form takes one more argument than the global one, and it
    // differs between the two products: 2 here, 4 for the Vesk.
    if (productId == thirdGenProducts::Tamberly_Gen3_Narvo)
        return SourceFlagBehaviour(std::in_place_type<BankedPhantomPowerBehaviour>, context, 2u);
    if (productId == thirdGenProducts::Tamberly_Gen3_Vesk)
        return SourceFlagBehaviour(std::in_place_type<BankedPhantomPowerBehaviour>, context, 4u);
    return SourceFlagBehaviour(std::in_place_type<GlobalPhantomPowerBehaviour>, context);
}

InputTypeBehaviour makeInputTypeBehaviour(Context& context)
{
    return InputTypeBehaviour(std::in_place_type<Tamberly3rdGenInputTypeBehaviour>, context);
}

RoutingBehaviours makeRoutingBehaviours(std::uint32_t productId, SampleRateBehaviour sampleRate,
    RouterToRoutingsAdapter adapter, Context& context, DigitalIoModeBehaviour digitalIoMode,
    const StaticDigitalIoModeSpecs& digitalIoModes)
{
    // Mixes range tests with single ids, so the result depends on the numeric order of the product
    // ids as well as on their values. Check a newly added id against both ends of each range:
    // 0x4E05 is caught by its own test, while 0x4E0D is caught as the lower end of the last range.
    const bool withoutRouter = productId < thirdGenProducts::Tamberly_Gen2_Vesk
        || productId > thirdGenProducts::Tamberly_Gen3_Vesk || productId == 0x4E02 || productId == 0x4E05
        || productId == 0x4E09 || (productId >= 0x4E0D && productId <= thirdGenProducts::Tamberly_Gen3_Pimo);
    // Comes before the switch, so an id caught above never reaches a case, even if one names it.
    if (withoutRouter)
        return RoutingBehaviours::notImplemented("RoutingBehaviours");
    switch (productId)
    {
        case thirdGenProducts::Tamberly_Gen3_Quarn:
        case thirdGenProducts::Tamberly_Gen3_Ocren:
            return makeSingleProcessorRoutingBehaviours(std::move(adapter));
        // The only branch that uses `context`, `digitalIoMode` and `digitalIoModes`; for other
        // products these arguments are accepted and ignored.
        case thirdGenProducts::Tamberly_Gen3_Vesk:
            return makeDynamicAndStaticRoutingWithDualAdatBehaviours(
                context, std::move(sampleRate), std::move(adapter), std::move(digitalIoMode), digitalIoModes);
        // Takes whatever id has passed the router test and is not named above, so a new model with
        // a router gets this routing without a change here.
        default:
            return makeDynamicAndStaticRoutingBehaviours(std::move(sampleRate), std::move(adapter));
    }
}

// The constructor asks for this list twice, once for the digital I/O behaviour and once for the
// routing, so both work from the same modes.
StaticDigitalIoModeSpecs getDigitalIoModeSpecs(std::uint32_t productId)
{
    if (productId == thirdGenProducts::Tamberly_Gen3_Vesk)
        return { { DigitalIoMode::coaxialSpdif, DigitalIoMode::opticalSpdif, DigitalIoMode::dualAdat } };
    return { { DigitalIoMode::coaxialSpdif, DigitalIoMode::opticalSpdif } };
}

} // namespace tamberly3rdGen

} // namespace kdp

// The description is fetched while the arguments of the other constructor are evaluated, before
// any member exists. An exception at that point leaves nothing to undo.
Tamberly3rdGenKdpDeviceStrategy::Tamberly3rdGenKdpDeviceStrategy(Pal::Device& device,
    const ChangeBroadcaster& broadcaster, std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> delegate)
    : Tamberly3rdGenKdpDeviceStrategy(
        device, broadcaster, std::move(delegate), tamberly3rdGen::getMetadata(device.getProductId()))
{
}

// Members are built in the order the header declares them, and later ones take earlier ones: the
// context needs the app space and description, availability needs the digital I/O mode and sample
// rate, routing needs the channels and availability, and the mixer needs the routing. Moving a
// declaration can hand over an unbuilt member. The deferred-save callback uses `timeoutDelegate`
// and `pendingSave`, which are built near the end, so no deferred save may be requested before the
// constructor body.
Tamberly3rdGenKdpDeviceStrategy::Tamberly3rdGenKdpDeviceStrategy(Pal::Device& device,
    const ChangeBroadcaster& broadcaster, std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> delegate,
    ::kdp::metadata::Metadata metadata)
    : SingleProcessorDeviceStrategy(device, broadcaster)
    , description(std::move(metadata))
    , appSpace(std::make_shared<::kdp::AppSpace>(::kdp::AppSpaceDeviceBuilder(device, description)
                                                     .withDeferredSaveToFlashStrategy([this](::kdp::AppSpace::Device&)
                                                         { return deferredSaveToFlashEmulation(); })
                                                     .build()))
    , context(std::make_unique<kdp::KdpContext>(device, appSpace, description, broadcaster))
    , productId(decltype(productId)::fromValue(device.getProductId()))
    , productName(kdp::makeProductNameFromMetadataBehaviour(description))
    , firmware(kdp::make3rdGenTamberlyFirmwareBehaviour(device))
    , sampleRate(kdp::StandardSampleRateBehaviour(device))
    , availableSampleRates(kdp::StandardAvailableSampleRatesBehaviour(description))
    , msdMode(
          kdp::SimpleDevicePropertyBehaviour<bool>::make(*context, appSpaceMember::msdMode, {}, SaveToFlash::deferred))
    , standaloneMode(kdp::SimpleDevicePropertyBehaviour<bool>::make(
          *context, appSpaceMember::standaloneMode, {}, SaveToFlash::immediate))
    , restoreFactoryDefaultsBehaviour(kdp::makeRestoreFactoryDefaultBehaviour(device, std::nullopt))
    , clocking(kdp::makeDefaultClockingBehaviour(device, description))
    , phantomPower(kdp::tamberly3rdGen::makePhantomPowerBehaviour(*context, device.getProductId()))
    , phantomPowerPersist(kdp::SimpleDevicePropertyBehaviour<bool>::make(
          *context, appSpaceMember::phantomPersist,
          [](DeviceListener* l, bool on) { l->onPhantomPowerPersistChanged(on); }, SaveToFlash::deferred))
    , pad(kdp::SimpleChannelPropertyBehaviour<SourceId, bool>::make(
          *context, thirdGenControl::pad,
          [](DeviceListener* l, SourceId input, bool on) { l->onPadChanged(input, on); }, SaveToFlash::deferred))
    , velvane(kdp::SimpleChannelPropertyBehaviour<SourceId, bool>::make(
          *context, inputControls::velvane,
          [](DeviceListener* l, SourceId input, bool on) { l->onVelvaneChanged(input, on); }, SaveToFlash::deferred))
    , inputType(kdp::tamberly3rdGen::makeInputTypeBehaviour(*context))
    , inputs(kdp::metadata::getInputChannels(description))
    , inputLinks(kdp::metadata::getInputLinks(description, inputs))
    , outputs(kdp::metadata::getOutputChannels(description))
    , outputLinks(kdp::metadata::getOutputLinks(description, outputs))
    , mixes(kdp::metadata::getMixes(description))
    , mixIndexMap(kdp::metadata::getMixIndexMap(mixes))
    , inputControlMap(kdp::metadata::getInputControlMap(description))
    , outputControlMap(kdp::metadata::getOutputControlMap(description))
    , digitalIoMode(std::in_place_type<kdp::Tamberly3rdGenDigitalIoModeBehaviour>, *context,
          kdp::tamberly3rdGen::getDigitalIoModeSpecs(*productId.get(*context)))
    , channelAvailability(GetChannelAvailabilityBehaviour(
          digitalIoMode, sampleRate, staticChannelAvailability::make3rdGenSpecs(*productId.get(*context))))
    , routing(kdp::tamberly3rdGen::makeRoutingBehaviours(device.getProductId(), sampleRate,
          kdp::RouterToRoutingsAdapter(device, inputs, outputs, {}, channelAvailability), *context, digitalIoMode,
          kdp::tamberly3rdGen::getDigitalIoModeSpecs(device.getProductId())))
    , alternateMonitorEnable(kdp::BitFieldPropertyBehaviour::make(
          *context, thirdGenMember::alternateMonitorEnables, thirdGenMember::alternateMonitorEnableBit,
          [this](DeviceListener* l, bool enabled) { onAltMonitorEnabledChanged(l, enabled); }, SaveToFlash::deferred))
    , alternateMonitorSwitch(kdp::BitFieldPropertyBehaviour::make(
          *context, thirdGenMember::alternateMonitorSwitches, thirdGenMember::alternateMonitorSwitchBit,
          [this](DeviceListener* l, bool active) { onAltMonitorActiveChanged(l, active); }, SaveToFlash::no))
    , talkbackEnable(kdp::BitFieldPropertyBehaviour::make(*context, thirdGenMember::alternateMonitorEnables,
          thirdGenMember::talkbackEnableBit, {}, SaveToFlash::deferred))
    , talkbackActive(kdp::BitFieldPropertyBehaviour::make(
          *context, thirdGenMember::alternateMonitorSwitches, thirdGenMember::talkbackSwitchBit,
          [](DeviceListener* l, bool on) { l->onTalkbackActiveChanged(on); }, SaveToFlash::no))
    , talkbackDestinations(std::in_place_type<kdp::StandardTalkbackDestinationsBehaviour>, *context)
    , talkbackSourceLevel(std::in_place_type<kdp::StandardTalkbackSourceLevelBehaviour>, *context)
    , outputHardwareControl(kdp::SimpleChannelPropertyBehaviour<DestinationId, bool>::make(
          *context, thirdGenControl::outputHardwareControl,
          [](DeviceListener* l, DestinationId output, bool on) { l->onOutputHardwareControlChanged(output, on); },
          SaveToFlash::deferred))
    , mixerSplitToMono(std::in_place_type<kdp::StandardMixerSplitToMonoBehaviour>, *context)
    , mixer(kdp::makeStandardMixerBehaviours(*context, device, routing.routing, mixerSplitToMono))
    , mixerInputIndices(std::function<MixerInputIndices()>(
          [this] {
              // Runs when the indices are asked for, not during construction. Routes that cannot
              // be read count as an empty list, so a failed read yields indices built from no
              // routes instead of an error.
              return MixerInputIndices::build(
                  outputs, routing.routing.get(*this->context).value_or(std::vector<Routing> {}));
          }))
    , timeoutDelegate(std::move(delegate))
{
    // Belongs in the body, since only now do the members that a deferred save relies on exist.
    performInitialDeviceSetUp();
    // Follows the set-up so that it works from the output state the set-up leaves behind.
    syncHardwareOutputControls();
    // Registering comes last because the destructor does not run when a constructor throws: had
    // the set-up failed after registration, the app space would keep a listener that no longer
    // exists.
    appSpace->addListener(*this);
}

Tamberly3rdGenKdpDeviceStrategy::~Tamberly3rdGenKdpDeviceStrategy()
{
    // Comes first, so that changes are no longer reported to an object that is being taken apart.
    appSpace->removeListener(*this);
    timeoutDelegate->cancelTimeout();
    // With a request at 0 s and destruction at 1 s, the time-out due at 2 s has just been
    // cancelled and the flag is still true, so the save happens here. If the time-out's task has
    // already taken the flag, the exchange returns false and nothing is saved twice.
    if (pendingSave->pending.exchange(false))
        saveThirdGenSettingsNow(*appSpace, "as the device was let go");
}

// Each request pushes the save back by the full delay: requests at 0, 1 and 2.5 seconds lead to
// one save at 4.5 seconds. A steady stream of requests less than two seconds apart keeps
// postponing it.
utils::Result<void> Tamberly3rdGenKdpDeviceStrategy::deferredSaveToFlashEmulation()
{
    // Set before the time-out is restarted, so the task finds the request whenever it runs.
    pendingSave->pending = true;
    // Weak: the task may still be queued when the strategy, and the app space with it, are gone.
    timeoutDelegate->restartTimeout(
        [weakSpace = std::weak_ptr(appSpace), weakSave = std::weak_ptr(pendingSave)]
        {
            // The locked pointers also keep the app space and the flag alive until the save has
            // finished, should the strategy go in the meantime.
            const auto save = weakSave.lock();
            const auto space = weakSpace.lock();
            // The exchange is evaluated last, so the request is taken only when there is an app
            // space left to save.
            if (save && space && save->pending.exchange(false))
                saveThirdGenSettingsNow(*space, "after the last change");
        },
        thirdGenDeferredSaveDelay);
    // Success means that the save has been scheduled. A failure of the save itself comes too late
    // for the requester and goes to the log.
    return {};
}

std::optional<::kdp::metadata::Metadata> Tamberly3rdGenKdpDeviceStrategy::getMetadata() const
{
    return description;
}

// Entry point for the device's own notifications: the number goes on unchanged to the app space,
// which this object listens to for member changes.
void Tamberly3rdGenKdpDeviceStrategy::userDcpReceived(unsigned int notification)
{
    appSpace->notify(notification);
}

void Tamberly3rdGenKdpDeviceStrategy::sampleRateChanged()
{
    // The cached indices come from routes read at the earlier rate, and the dynamic routing
    // behaviours are given the sample rate, so the routes have to be read afresh.
    mixerInputIndices.reset();
}

std::optional<double> Tamberly3rdGenKdpDeviceStrategy::getMeterReadFrequency() const
{
    // A device without peaks gets no frequency at all rather than 0, so a caller must test the
    // optional before using the number.
    if (getDevice().numPeaks() == 0)
        return std::nullopt;
    return 30.0;
}

Result<std::uint32_t> Tamberly3rdGenKdpDeviceStrategy::getProductId() const
{
    return productId.get(*context);
}

Result<std::string> Tamberly3rdGenKdpDeviceStrategy::getProductName() const
{
    return productName.get(*context);
}

Result<std::string> Tamberly3rdGenKdpDeviceStrategy::getSerialNumber() const
{
    return getDevice().getSerialNumber();
}

// Works in two steps, since the app type is derived from the version and not read by itself. On a
// device that offers only a build number, the type is thus worked out from the 0.0.n.0 fallback.
Result<FirmwareVersion> Tamberly3rdGenKdpDeviceStrategy::getFirmwareVersion() const
{
    const auto version = firmware.version.get(*context);
    if (! version)
        return utils::unexpected(version.error());
    const auto appType = firmware.appType.get(*version);
    if (! appType)
        return utils::unexpected(appType.error());
    return FirmwareVersion { *appType, *version };
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getFirmwareIsEncrypted(const FirmwareSegment& segment) const
{
    return firmware.encrypted.get(*context, segment);
}

// The channel and link lists are taken from the description once, at construction. This getter and
// the three after it return copies of them without asking the device, so they do not fail for
// transport reasons.
Result<std::vector<Channel<SourceId>>> Tamberly3rdGenKdpDeviceStrategy::getInputs() const
{
    return inputs;
}

Result<std::vector<ChannelLink<Channel<SourceId>>>> Tamberly3rdGenKdpDeviceStrategy::getInputLinks() const
{
    return inputLinks;
}

Result<std::vector<Channel<DestinationId>>> Tamberly3rdGenKdpDeviceStrategy::getOutputs() const
{
    return outputs;
}

Result<std::vector<ChannelLink<Channel<DestinationId>>>> Tamberly3rdGenKdpDeviceStrategy::getOutputLinks() const
{
    return outputLinks;
}

// Leaves the cached mixer indices alone; dropping them is the job of sampleRateChanged.
Result<void> Tamberly3rdGenKdpDeviceStrategy::setSampleRate(utils::Hertz rate)
{
    return sampleRate.set(*context, rate);
}

Result<utils::Hertz> Tamberly3rdGenKdpDeviceStrategy::getSampleRate() const
{
    return sampleRate.get(*context);
}

Result<std::vector<utils::Hertz>> Tamberly3rdGenKdpDeviceStrategy::getAvailableSampleRates() const
{
    return availableSampleRates.get(*context);
}

Result<Clocks> Tamberly3rdGenKdpDeviceStrategy::getClocks() const
{
    return clocking.clocks.get(*context);
}

Result<Clock> Tamberly3rdGenKdpDeviceStrategy::getClockSource() const
{
    return clocking.clockSource.get(*context);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setClockSource(Clock::Id clock)
{
    return clocking.clockSource.set(*context, clock);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setInputTypeForChannel(SourceId input, InputType type)
{
    return inputType.set(*context, input, type);
}

Result<InputType> Tamberly3rdGenKdpDeviceStrategy::getInputTypeForChannel(SourceId input) const
{
    return inputType.get(*context, input);
}

Result<std::vector<InputType>> Tamberly3rdGenKdpDeviceStrategy::getAvailableInputTypesForChannel(SourceId input) const
{
    // Only the presence of the field matters, its contents are not used. An input without the
    // instrument control gets the lookup's error, not a shorter list.
    if (auto field = findAppSpaceFieldForInputControl(input, inputControls::instrument); ! field)
        return utils::unexpected(field.error());
    return std::vector<InputType> { InputType::line, InputType::instrument };
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setPadForChannel(SourceId input, bool on)
{
    return pad.set(*context, input, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getPadForChannel(SourceId input) const
{
    return pad.get(*context, input);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setVelvaneForChannel(SourceId input, bool on)
{
    return velvane.set(*context, input, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getVelvaneForChannel(SourceId input) const
{
    return velvane.get(*context, input);
}

// Where makePhantomPowerBehaviour chose a banked or global switch, the effect is not confined to
// `input`: other inputs on the same switch change with it.
Result<void> Tamberly3rdGenKdpDeviceStrategy::setPhantomPowerForChannel(SourceId input, bool on)
{
    return phantomPower.set(*context, input, on);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setPhantomPowerPersist(bool on)
{
    return phantomPowerPersist.set(*context, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getPhantomPowerPersist() const
{
    return phantomPowerPersist.get(*context);
}

// The behaviour was built with the digital I/O mode and the sample rate, so an answer should not
// be kept across a change of either.
Result<Available> Tamberly3rdGenKdpDeviceStrategy::getAvailabilityForChannel(SourceOrDestinationId channel) const
{
    return channelAvailability.get(*context, channel, std::nullopt);
}

Result<Routings> Tamberly3rdGenKdpDeviceStrategy::getRoutings() const
{
    return routing.routing.get(*context);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setRoutings(const Routings& routings)
{
    // Dropped before the write and whatever its outcome. After a failed write this costs one
    // recalculation, which starts again from the routes the device reports.
    mixerInputIndices.reset();
    return routing.routing.set(*context, routings);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixerSplitToMono(SourceId input, bool split)
{
    return mixerSplitToMono.set(*context, input, split);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMixerSplitToMono(SourceId input) const
{
    return mixerSplitToMono.get(*context, input);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::restoreFactoryDefaults()
{
    return restoreFactoryDefaultsBehaviour.set(*context);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::needsFactoryRestore() const
{
    // Answers from memory: the flag starts as false and the device is not asked here.
    return factoryRestoreNeeded;
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMsdMode(bool on)
{
    return msdMode.set(*context, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMsdMode() const
{
    return msdMode.get(*context);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setStandaloneMode(bool on)
{
    // Built with SaveToFlash::immediate, unlike msdMode and the other deferred properties, so its
    // save does not wait for the two-second delay.
    return standaloneMode.set(*context, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getStandaloneMode() const
{
    return standaloneMode.get(*context);
}

// Channel availability was built with this behaviour too, so a new mode can change what
// getAvailabilityForChannel answers.
Result<void> Tamberly3rdGenKdpDeviceStrategy::setDigitalIoConfig(DigitalIoMode mode)
{
    return digitalIoMode.set(*context, mode);
}

Result<DigitalIoConfig> Tamberly3rdGenKdpDeviceStrategy::getDigitalIoConfig() const
{
    return digitalIoMode.get(*context);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::isTalkbackEnabled() const
{
    return talkbackEnable.get(*context);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::enableTalkback(bool on)
{
    return talkbackEnable.set(*context, on);
}

// Sets the live switch, a different bit in a different member from the one enableTalkback writes.
// It was built with SaveToFlash::no, so switching talkback on and off asks for no save.
Result<void> Tamberly3rdGenKdpDeviceStrategy::setTalkbackIsActive(bool active)
{
    return talkbackActive.set(*context, active);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getTalkbackIsActive() const
{
    return talkbackActive.get(*context);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setTalkbackDestinations(const std::vector<MixId>& destinations)
{
    // Destinations go first: if they cannot be written, the enable flag keeps its value and the
    // error is returned.
    if (auto written = talkbackDestinations.set(*context, destinations); ! written)
        return written;
    // Two mixes give true and an empty list gives false. Should this second write fail, its error
    // is returned although the new destinations are already in place.
    return talkbackEnable.set(*context, ! destinations.empty());
}

Result<std::vector<MixId>> Tamberly3rdGenKdpDeviceStrategy::getTalkbackDestinations() const
{
    return talkbackDestinations.get(*context);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setTalkbackSourceLevel(const utils::Level& level)
{
    return talkbackSourceLevel.set(*context, level);
}

Result<TalkbackSourceLevel> Tamberly3rdGenKdpDeviceStrategy::getTalkbackSourceLevel() const
{
    return talkbackSourceLevel.get(*context);
}

// Searches a map built once from the description, so the answer depends on the product's
// description and not on the device's current state.
Result<::kdp::metadata::AppSpaceField> Tamberly3rdGenKdpDeviceStrategy::findAppSpaceFieldForInputControl(
    SourceId input, const std::string& control) const
{
    return findThirdGenControlField(inputControlMap, input, control, "Input");
}

Result<::kdp::metadata::AppSpaceField> Tamberly3rdGenKdpDeviceStrategy::findAppSpaceFieldForOutputControl(
    DestinationId output, const std::string& control) const
{
    return findThirdGenControlField(outputControlMap, output, control, "Output");
}

} // namespace vov
