/*
 * Assembles the table of behaviours through which a Zenth is controlled. The app space and the
 * context are made first, since most behaviours are built on them. The table is then filled in
 * dependency order: a behaviour that uses another receives it from the table as it is constructed,
 * so the other must already be there. Finally the context and the table are handed together to the
 * strategy that is returned.
 */
#include "vov/families/zeqZenth/ZeqZenthStrategy.h"

#include "vov/DeviceListener.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/behaviours/AutoGainBehaviours.h"
#include "vov/behaviours/DeviceInformationBehaviours.h"
#include "vov/behaviours/DeviceModeBehaviours.h"
#include "vov/behaviours/FactoryTestBehaviour.h"
#include "vov/behaviours/GetChannelAvailabilityBehaviour.h"
#include "vov/behaviours/InputControlBehaviours.h"
#include "vov/behaviours/InterfaceModeBehaviour.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/MixBusBehaviours.h"
#include "vov/behaviours/MultiAutoGainBehaviour.h"
#include "vov/behaviours/OutputBehaviours.h"
#include "vov/behaviours/RoutingBehaviours.h"
#include "vov/behaviours/SimpleChannelPropertyBehaviour.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"
#include "vov/behaviours/StandardFirmwareBehaviour.h"
#include "vov/conversions/PreampControlToggleConverter.h"
#include "vov/description/DeviceFacts.h"
#include "vov/device/KdpDevice.h"
#include "vov/families/zeqZenth/ZeqZenthBehaviours.h"
#include "vov/families/zeqZenth/ZeqZenthChannelControls.h"
#include "vov/firmware/Esp32FirmwareUpdater.h"
#include "vov/metering/MeterLevelsFromStaticRouting.h"
#include "vov/notifications/ChangeBroadcastListener.h"
#include "vov/routing/RouterToRoutingsAdapter.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/AppSpace.h"
#include "pal/Device.h"
#include "utils/TaskSequencer.h"

namespace vov
{

namespace
{

constexpr int zenthMeterReadFrequency = 30;

// Both the digital mode behaviour and the routing are given this one list, so they work from the
// same modes. It is static, so references to it stay valid after the strategy has been made.
const StaticDigitalIoModeSpecs& zenthDigitalIoModes()
{
    static const StaticDigitalIoModeSpecs specs { { DigitalIoMode::coaxialSpdif, DigitalIoMode::opticalSpdif,
        DigitalIoMode::dualAdat } };
    return specs;
}

} // namespace

// Every behaviour that watches the device subscribes as it is made, so the order below is also
// the order in which behaviours sharing a member hear its changes.
std::unique_ptr<CompositeBehaviourStrategy> makeZenthStrategy(Pal::Device& device,
    ::kdp::metadata::Metadata description, const ChangeBroadcaster& broadcaster, const StrategyScheduler& scheduler)
{
    using namespace kdp;
    // The description is passed to several makers below and is not moved from, because later lines
    // still read it.
    auto appSpace = std::make_shared<::kdp::AppSpace>(device, description);
    auto contextOwner = std::make_unique<KdpContext>(device, appSpace, description, broadcaster);
    // A reference to the object, not to the owner: moving contextOwner at the end leaves the
    // context where it is, so behaviours that keep this reference are not disturbed. The same
    // holds for b and the table.
    auto& context = *contextOwner;
    auto table = std::make_unique<CompositeBehaviourStrategy::Behaviours>();
    auto& b = *table;

    b.userDcpReceived = notifyAppSpace(appSpace);
    b.productName = makeProductNameFromMetadataBehaviour(description);
    b.metadata = MetadataBehaviour::fromValue(description);

    // The updater is given the app space itself, not the shared pointer, so it takes no share in
    // its ownership through this call.
    b.firmware = makeDeviceWithEsp32FirmwareBehaviour(std::make_unique<::kdp::Esp32FirmwareUpdater>(
        *appSpace, device, std::make_unique<ChangeBroadcastListener>(broadcaster), scheduler.createTimeoutDelegate()));

    // std::in_place_type builds the behaviour inside its holder. Types such as ZeqZenthGain need
    // this: they subscribe with their own address and cannot be copied or moved. Types without a
    // subscription, such as ZeqZenthGainRange, are passed in as temporaries.
    b.deviceState = DeviceStateBehaviour(std::in_place_type<MultiProcessorDeviceStateBehaviour>, context);
    b.xmosToolsVersion = makeDefaultXmosToolsVersionBehaviour(device.getProductId());
    b.hardwareRevision = makeDefaultHardwareRevisionBehaviour();
    // The empty braces stand where other properties name a DeviceListener member, so no listener
    // call is given for this one.
    b.standaloneMode
        = SimpleDevicePropertyBehaviour<bool>::make(context, "enableStandalone", {}, SaveToFlash::immediate);
    // Takes the standalone property, which must therefore be made first.
    b.restoreFactoryDefaults = makeRestoreFactoryDefaultBehaviour(device, b.standaloneMode);
    b.phantomPower = SourceFlagBehaviour(
        std::in_place_type<StandardPhantomPowerBehaviour>, context, PreampControlStrategy::immediate);
    b.phantomPowerPersist = SimpleDevicePropertyBehaviour<bool>::make(
        context, "enablePhantomPersist", &DeviceListener::onPhantomPowerPersistChanged, SaveToFlash::deferred);

    // Must precede the input type, which asks it for the offered types before each write.
    b.availableInputTypes = AvailableInputTypesBehaviour(ZeqZenthAvailableInputTypes {});
    // Subscribes to "input-type" before the impedance does, so a change of type is reported before
    // the impedance that follows from it.
    b.inputType = InputTypeBehaviour(std::in_place_type<ZeqZenthInputType>, context, b.availableInputTypes);
    b.sampleRate = SampleRateBehaviour(StandardSampleRateBehaviour(device));
    b.availableSampleRates = AvailableSampleRatesBehaviour(StandardAvailableSampleRatesBehaviour(description));
    b.clocking = makeDefaultClockingBehaviour(device, description);
    b.digitalIo
        = DigitalIoModeBehaviour(std::in_place_type<StandardDigitalIoModeBehaviour>, context, zenthDigitalIoModes());
    // Availability is worked out from the digital mode and the sample rate, so both have to be in
    // the table by now.
    b.channelAvailability = ChannelAvailabilityBehaviour(
        GetChannelAvailabilityBehaviour(b.digitalIo, b.sampleRate, staticChannelAvailability::makeZeqZenthSpecs()));

    // Joins the description's inputs, outputs and static routings with the channel availability.
    // It is needed only to build the routing, which takes it over by move in the next statement.
    RouterToRoutingsAdapter adapter(device, metadata::getInputChannels(description),
        metadata::getOutputChannels(description), metadata::getStaticRoutings(description), b.channelAvailability);
    // Has to come before everything that is given b.routing: the monitor groups, the mixer and the
    // interface mode.
    b.setRouting(makeDynamicAndStaticRoutingWithDualAdatBehaviours(
        context, b.sampleRate, std::move(adapter), b.digitalIo, zenthDigitalIoModes()));

    // A local bundle made once, so that the three behaviours taken from it belong to the same
    // groups. The bundle itself ends with this function.
    ZeqZenthMonitorGroups monitorGroups(context, b.routing);
    b.enableMonitorGroupSwitching = monitorGroups.enablement;
    b.activeMonitorGroup = monitorGroups.switching;
    b.monitorGroupEntries = monitorGroups.entries;

    b.sources = SourcesBehaviour(StandardGetSources {});
    b.destinations = DestinationsBehaviour(StandardGetDestinations {});
    b.inputLinks = InputLinksBehaviour(StandardGetInputLinks {});
    b.outputLinks = OutputLinksBehaviour(StandardGetOutputLinks {});
    b.mixes = MixesBehaviour(StandardGetMixes {});
    b.meterLevels = MeterLevelsBehaviour(std::in_place_type<MeterLevelsFromStaticRouting>, context);

    // Writes are clamped to the range that the next behaviour reports, since both use the same
    // function of the source.
    b.gain = GainBehaviour(std::in_place_type<ZeqZenthGain>, context);
    b.gainRange = GainRangeBehaviour(ZeqZenthGainRange {});
    // Receives the input type because an impedance key can be translated only when the type is
    // known.
    b.impedance = ImpedanceBehaviour(std::in_place_type<ZeqZenthImpedance>, context, b.inputType);

    using SourceFlag = SimpleChannelPropertyBehaviour<SourceId, bool>;
    // These flags differ only in control name and listener call, so one generic behaviour serves
    // them all. Unlike the standalone setting, none of them asks for a save to flash.
    b.velvane = SourceFlag::make(context, "velvane", &DeviceListener::onVelvaneChanged, SaveToFlash::no);
    b.highPassFilter = SourceFlag::make(
        context, "high-pass-filter", &DeviceListener::onHighPassFilterEnabledChanged, SaveToFlash::no);
    b.hardwareInsert = SourceFlag::make(
        context, "hardware-insert", &DeviceListener::onHardwareInsertEnabledChanged, SaveToFlash::no);
    b.preampLinking = SourceFlag::make(context, "channel-link", &DeviceListener::onChannelLinkChanged, SaveToFlash::no);

    // As with standalone mode, a change is to be saved at once and no listener call is named.
    b.msdMode = SimpleDevicePropertyBehaviour<bool>::make(context, "enableMSD", {}, SaveToFlash::immediate);
    // Depends on the clock source, one part of the clocking made earlier.
    b.externalClockFollow = ExternalClockFollowBehaviour(
        std::in_place_type<StandardExternalClockFollowBehaviour>, context, b.clocking.clockSource);
    b.meterReadFrequency = zenthMeterReadFrequency;
    b.factoryTest = std::make_unique<ZeqZenthFactoryTestBehaviour>(context);

    // Mute and dim are plain booleans of the whole device, so the generic property is enough; mono
    // has a Zenth behaviour of its own.
    b.mainOutputMute = SimpleDevicePropertyBehaviour<bool>::make(
        context, "muteSwitch", &DeviceListener::onMainOutputMuteChanged, SaveToFlash::no);
    b.mainOutputDim = SimpleDevicePropertyBehaviour<bool>::make(
        context, "dimSwitch", &DeviceListener::onMainOutputDimChanged, SaveToFlash::no);
    b.mainOutputMono = MainOutputMonoBehaviour(std::in_place_type<ZeqZenthMainOutputMono>, context);
    b.mainOutputLevel = DeviceLevelBehaviour(std::in_place_type<StandardMainOutputLevelBehaviour>, context);
    b.outputLevel = OutputLevelBehaviour(std::in_place_type<StandardOutputLevelBehaviour>, context);
    b.outputSplitToMono = DestinationFlagBehaviour(std::in_place_type<StandardOutputSplitToMonoBehaviour>, context);
    b.headphoneMute = DestinationFlagBehaviour(std::in_place_type<ZeqZenthHeadphoneMute>, context);
    b.mixerSplitToMono = MixerSplitToMonoBehaviour(std::in_place_type<StandardMixerSplitToMonoBehaviour>, context);

    // Uses the routing and the mixer's split-to-mono, which is why it waits for both.
    b.setMixer(makeStandardMixerBehaviours(context, device, b.routing, b.mixerSplitToMono));

    // The console watches its amount control too, so the amount behaviour below only writes and
    // can be passed as a temporary. Drive is arranged in the same way.
    b.console = ConsoleBehaviour(std::in_place_type<ZeqZenthConsole>, context);
    b.consoleAmount = EffectAmountBehaviour(ZeqZenthConsoleAmount {});
    b.drive = DriveBehaviour(std::in_place_type<ZeqZenthDrive>, context);
    b.driveAmount = EffectAmountBehaviour(ZeqZenthDriveAmount {});
    b.lineBoost = LineBoostBehaviour(std::in_place_type<StandardLineBoostBehaviour>, context);

    b.singleAutoGain = SingleAutoGainBehaviour(std::in_place_type<StandardSingleAutoGainBehaviour>, context);
    b.autoGainResult = AutoGainResultBehaviour(StandardAutoGainResultBehaviour {});
    b.multiAutoGain = MultiAutoGainBehaviour(std::in_place_type<StandardMultiAutoGainBehaviour>, context);
    b.autoGainTargetLevel = DeviceLevelBehaviour(std::in_place_type<StandardAutoGainTargetLevelBehaviour>, context);

    // Brings together five behaviours made above, including the monitor group entries and the
    // output level; moving it higher would hand it holders that are not yet filled.
    b.interfaceMode = InterfaceModeBehaviour(std::in_place_type<StandardInterfaceModeBehaviour>, context, b.digitalIo,
        b.routing, b.clearRouting, b.monitorGroupEntries, b.outputLevel);

    // Only the talk switch has a listener call; this enabling property is given none.
    b.talkbackEnabled = SimpleDevicePropertyBehaviour<bool>::make(context, "talkbackEnable", {}, SaveToFlash::no);
    b.talkbackActive = SimpleDevicePropertyBehaviour<bool>::make(
        context, "talkSwitch", &DeviceListener::onTalkbackActiveChanged, SaveToFlash::no);
    b.talkbackDestinations
        = TalkbackDestinationsBehaviour(std::in_place_type<StandardTalkbackDestinationsBehaviour>, context);
    b.talkbackSourceLevel
        = TalkbackSourceLevelBehaviour(std::in_place_type<StandardTalkbackSourceLevelBehaviour>, context);

    // Concerns the whole device and not one source, so it watches app-space members instead of
    // channel controls.
    b.inputSelection = InputSelectionBehaviour(std::in_place_type<ZeqZenthInputSelection>, context);

    // Both owners go in together because the behaviours in the table work through the context,
    // which must live as long as they are used.
    return std::make_unique<CompositeBehaviourStrategy>(std::move(contextOwner), std::move(table));
}

} // namespace vov
