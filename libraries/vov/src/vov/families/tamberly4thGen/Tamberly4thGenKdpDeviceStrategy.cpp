/*
 * Builds the table of behaviours through which a fourth-generation interface is read and
 * controlled, and answers a few questions itself, such as the firmware version. The constructor
 * does nearly all the work: it fills the table in dependency order, because later entries are
 * handed earlier ones, then creates the input controls and registers with the app space last.
 * Afterwards a call goes through the table to an app-space member, the device's description or the
 * input controls. The router and the mixer's input indices are read lazily and kept until a
 * routing write drops them. Device notifications take the opposite way, into the app space, which
 * reports the changes to its listeners.
 */
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "vov/KnownProductIds.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/behaviours/AutoGainBehaviours.h"
#include "vov/behaviours/DeviceInformationBehaviours.h"
#include "vov/behaviours/DeviceModeBehaviours.h"
#include "vov/behaviours/GetChannelAvailabilityBehaviour.h"
#include "vov/behaviours/InputControlBehaviours.h"
#include "vov/behaviours/InterfaceModeBehaviour.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/MixBusBehaviours.h"
#include "vov/behaviours/MonitorGroupBehaviours.h"
#include "vov/behaviours/MultiAutoGainBehaviour.h"
#include "vov/behaviours/OutputBehaviours.h"
#include "vov/behaviours/RoutingBehaviours.h"
#include "vov/behaviours/SimpleChannelPropertyBehaviour.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"
#include "vov/behaviours/StandardFirmwareBehaviour.h"
#include "vov/families/tamberly4thGen/DeviceModes.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenInputType.h"
#include "vov/firmware/Esp32FirmwareUpdater.h"
#include "vov/notifications/ChangeBroadcastListener.h"
#include "vov/routing/RouterToRoutingsAdapter.h"

#include "pal/Device.h"

#include <tuple>

namespace vov
{

namespace
{

namespace products = KnownProductIds;

// In hertz, and the lowest rate of the band: the comparison that uses it is a strict less-than, so
// 176400 itself already counts as quad-band.
constexpr std::uint32_t quadBandSampleRate = 176400;
namespace member
{
// These strings are looked up as member names in the app space, so they have to match the device's
// description letter for letter; renaming the constant is free, changing its text is not.
constexpr char mainOutputMute[] = "muteSwitch";
constexpr char mainOutputDim[] = "dimSwitch";
// The wire name mentions talkback, but the table binds this member to monitor group switching
// alone. Talkback is enabled through the member below.
constexpr char enableAlternateMonitorFeature[] = "altMonitorTalkbackEnable";
constexpr char enableTalkbackFeature[] = "talkbackEnable";
constexpr char activateTalkback[] = "talkSwitch";
namespace version
{
constexpr char major[] = "versionMajor";
constexpr char minor[] = "versionMinor";
// Ends up as the patch number of the version, and also stands in for the minor version when the
// firmware does not report one.
constexpr char stageRelease[] = "versionStageRelease";
constexpr char buildNumber[] = "versionBuildNr";
} // namespace version
} // namespace member

// The modes a model can be put in, passed both to the digital I/O behaviour and, on co-processor
// models, to the routing behaviours. The two have to get the same list, which is why both ask
// here.
StaticDigitalIoModeSpecs digitalIoModeSpecs(ProductId productId)
{
    // One model alone adds dual ADAT. The others, single-processor models included, fall through
    // to the two S/PDIF modes, so no product identifier yields an empty list.
    if (productId == products::Tamberly_Gen4_Vesk)
        return { { DigitalIoMode::coaxialSpdif, DigitalIoMode::opticalSpdif, DigitalIoMode::dualAdat } };
    return { { DigitalIoMode::coaxialSpdif, DigitalIoMode::opticalSpdif } };
}

// A device-wide setting that only the co-processor models offer: the device operations are
// refused on the others, asked at the moment of the call, before the setting is touched.
template <typename Behaviour>
Behaviour onlyOnMultiProcessorModels(Behaviour setting, const char* feature)
{
    // Both functions capture their own copy of the setting, so the caller's object may go or be
    // used elsewhere without the check. The feature name is captured as a bare pointer and has to
    // outlive the behaviour; a string literal does.
    return Behaviour::fromFunctions(
        [setting, feature](const kdp::Context& c) -> decltype(setting.get(c))
        {
            // The gate's error is returned as the result of the read, so a caller sees why the
            // model refuses and the wrapped setting is never asked.
            if (auto gate = tamberly4thGen::requireMultiProcessor(c, feature); ! gate)
                return utils::unexpected(gate.error());
            return setting.get(c);
        },
        [setting, feature](kdp::Context& c, auto value) mutable -> Result<void>
        {
            if (auto gate = tamberly4thGen::requireMultiProcessor(c, feature); ! gate)
                return gate;
            return setting.set(c, value);
        });
}

// Auto gain on a list of inputs, for the composite's operations on lists; the strategy answers
// those on one input itself.
class FourthGenSingleAutoGain
{
public:
    // Keeps only a reference. The strategy's constructor passes itself here while it is still
    // being built, so nothing may be called on it at this point.
    explicit FourthGenSingleAutoGain(Tamberly4thGenKdpDeviceStrategy& strategy)
        : strategy(strategy)
    {
    }

    // The context is ignored because the strategy has its own. The whole list goes over in one
    // call rather than input by input, which lets the strategy treat linked pairs together and
    // write the flags once.
    Result<void> start(kdp::Context&, const std::vector<SourceId>& sources)
    {
        return strategy.setAutoGainForChannels(sources, true);
    }

    Result<void> stop(kdp::Context&, const std::vector<SourceId>& sources)
    {
        return strategy.setAutoGainForChannels(sources, false);
    }

    Result<SingleAutoGainState> currentState(const kdp::Context&, SourceId source) const
    {
        // An error from the strategy passes through unchanged; only a successful answer is mapped,
        // true to in progress and false to idle. No other state is reported for a single input.
        return strategy.isAutoGainInProgressForChannel(source).transform(
            [](bool running) { return running ? SingleAutoGainState::inProgress : SingleAutoGainState::idle; });
    }

private:
    Tamberly4thGenKdpDeviceStrategy& strategy;
};

// A read whose failure stands for a value, for the version members that older firmware lacks.
std::optional<std::uint16_t> readVersionPart(const ::kdp::AppSpace& appSpace, const char* name)
{
    // Any failed read becomes an empty optional, so the caller can choose a different fallback for
    // each part of the version.
    return result::toOptional(appSpace.get<std::uint16_t>(name, ::kdp::appspace::indexOfFirstElement));
}

} // namespace

Result<PreampControlStrategy> getPreampControlStrategy(const FirmwareVersion& version, std::uint32_t productId)
{
    // Tested before the version, which therefore has no influence on co-processor models: even
    // 1.2.2079 or later gives the plain flag there.
    if (products::isTamberly4thGenMultiProcessor(productId))
        return PreampControlStrategy::immediate;
    const auto& v = version.version;
    // Tuples compare from the left, so a later part counts only when the earlier ones are equal.
    // 1.1.3000 is older because of its minor version, 1.2.2078 because of its patch; 1.2.2079 with
    // build 0 is not older, and neither is 1.3.0.
    const bool older = std::tuple(v.major, v.minor, v.patch, v.build) < std::tuple(1, 2, 2079, 0);
    return older ? PreampControlStrategy::immediate : PreampControlStrategy::toggle;
}

// Both limits belong to the lower version: 1920 gives 0 and 1921 gives 1, 2005 gives 1 and 2006
// gives 2. A patch number of 0, which stands for an unreadable one, gives 0.
int minorFromPatchNumber(std::uint16_t patch)
{
    if (patch <= 1920)
        return 0;
    if (patch <= 2005)
        return 1;
    return 2;
}

namespace tamberly4thGen::detail
{

// The members are initialised in the order of their declaration, and each step needs the ones
// before it. The parameter has the same name as the member and is empty after the move, hence the
// explicit this on the later uses. As the first base class this is also destroyed last, so the app
// space and the description outlive the behaviours that use them.
StrategyParts::StrategyParts(Pal::Device& device, ::kdp::metadata::Metadata description, ChangeBroadcaster broadcaster)
    : device(device)
    , description(std::move(description))
    , appSpace(std::make_shared<::kdp::AppSpace>(device, this->description))
    , specification(this->description)
    , contextOwner(std::make_unique<kdp::KdpContext>(device, appSpace, this->description, std::move(broadcaster)))
    , context(contextOwner.get())
{
}

} // namespace tamberly4thGen::detail

// For models without a co-processor, which need no timeout delegate. It delegates, so both kinds
// of device go through the same set-up.
Tamberly4thGenKdpDeviceStrategy::Tamberly4thGenKdpDeviceStrategy(
    Pal::Device& device, ::kdp::metadata::Metadata description, const ChangeBroadcaster& broadcaster)
    : Tamberly4thGenKdpDeviceStrategy(device, std::move(description), broadcaster, SingleProcessor {})
{
}

// The context's owner is moved into the composite here, while the plain pointer in the parts stays
// valid for as long as the composite lives. The two lazy values receive only functions: running
// them now would fail to find the routing entry, which the body fills in later.
Tamberly4thGenKdpDeviceStrategy::Tamberly4thGenKdpDeviceStrategy(Pal::Device& device,
    ::kdp::metadata::Metadata description, const ChangeBroadcaster& broadcaster, ProcessorKind processorKind)
    : StrategyParts(device, std::move(description), broadcaster)
    , CompositeBehaviourStrategy(std::move(contextOwner), std::make_unique<Behaviours>(), broadcaster)
    , router(std::function<::kdp::router::Router()>([this] { return ::kdp::router::getRouter(StrategyParts::device); }))
    , mixerInputIndices(std::function<MixerInputIndices()>(
          [this]
          {
              // A failed read of the destinations or the routings counts as an empty list, so the
              // indices are built in every case and the caller gets no error from here.
              const auto& context = getContext();
              return MixerInputIndices::build(
                  StandardGetDestinations {}.get(context).value_or(std::vector<Channel<DestinationId>> {}),
                  getBehaviours().routing.get(context).value_or(Routings {}));
          }))
{
    using namespace kdp;
    // Many entries below capture this strategy or refer to this context, so the table is tied to
    // the object's address and lifetime and cannot be handed to another strategy.
    auto& context = getContext();
    auto& b = getBehaviours();
    const bool multiProcessor = std::holds_alternative<MultiProcessor>(processorKind);
    const auto productId = StrategyParts::device.getProductId();

    b.productName = ProductNameBehaviour::fromFunction(
        [this](const Context&) -> Result<std::string>
        {
            if (const auto name = specification.getProductName())
                return *name;
            return result::error("No product name found in metadata");
        });
    b.metadata = MetadataBehaviour::fromFunction(
        [this](const Context&) -> Result<::kdp::metadata::Metadata> { return StrategyParts::description; });
    if (multiProcessor)
        b.deviceState = DeviceStateBehaviour(std::in_place_type<MultiProcessorDeviceStateBehaviour>, context);
    else
        b.deviceState = DeviceStateBehaviour(SingleProcessorDeviceStateBehaviour {});
    b.xmosToolsVersion = makeDefaultXmosToolsVersionBehaviour(productId);
    b.hardwareRevision = makeDefaultHardwareRevisionBehaviour();
    // The pointer leads into the constructor's own parameter, and the delegate is moved out of it
    // into the updater. The delegate can be taken only once; nothing further down may rely on it.
    if (auto* coprocessor = std::get_if<MultiProcessor>(&processorKind))
        b.firmware = makeDeviceWithEsp32FirmwareBehaviour(
            std::make_unique<::kdp::Esp32FirmwareUpdater>(*appSpace, StrategyParts::device,
                std::make_unique<ChangeBroadcastListener>(broadcaster), std::move(coprocessor->timeoutDelegate)));
    else
        b.firmware = makeStandardFirmwareBehaviour();
    b.sampleRate = SampleRateBehaviour(StandardSampleRateBehaviour(StrategyParts::device));
    b.availableSampleRates
        = AvailableSampleRatesBehaviour::fromFunction([this](const Context&) -> Result<std::vector<utils::Hertz>>
            { return specification.getAvailableSampleRates(); });
    b.sources = SourcesBehaviour(StandardGetSources {});
    b.destinations = DestinationsBehaviour(StandardGetDestinations {});
    b.inputLinks = InputLinksBehaviour::fromFunction(
        [this](const Context& c) -> Result<std::vector<Context::Device::InputLink>>
        {
            // The description's own links win. An empty list is taken to mean that the description
            // has none to give, and the links are then worked out from the product identifier and
            // the input channels.
            if (auto links = specification.getInputLinks(); ! links.empty())
                return links;
            return tamberly4thGen::legacyInputLinks(c.device().getProductId(), specification.getInputChannels());
        });
    b.outputLinks = OutputLinksBehaviour::fromFunction(
        [this](const Context& c) -> Result<std::vector<Context::Device::OutputLink>>
        {
            if (auto links = specification.getOutputLinks(); ! links.empty())
                return links;
            return tamberly4thGen::legacyOutputLinks(c.device().getProductId(), specification.getOutputChannels());
        });
    b.mixes = MixesBehaviour::fromFunction(
        [this](const Context&) -> Result<std::vector<Mix>> { return specification.getMixes(); });

    b.clocking = makeDefaultClockingBehaviour(StrategyParts::device, StrategyParts::description);
    // The behaviours that follow the digital I/O mode take it as it is; only the device
    // operations are refused on the models without a co-processor.
    auto digitalIoMode = DigitalIoModeBehaviour(
        std::in_place_type<StandardDigitalIoModeBehaviour>, context, digitalIoModeSpecs(productId));
    b.digitalIo = onlyOnMultiProcessorModels(digitalIoMode, "Digital IO mode");
    // Takes the unchecked mode rather than the entry just stored. With the checked one,
    // single-processor models would get the refusal instead of a mode and could not work out which
    // channels are available.
    b.channelAvailability = ChannelAvailabilityBehaviour(GetChannelAvailabilityBehaviour(
        digitalIoMode, b.sampleRate, staticChannelAvailability::make4thGenSpecs(productId)));

    // Needs the channel availability, so it has to come after that entry is filled.
    RouterToRoutingsAdapter adapter(StrategyParts::device, specification.getInputChannels(),
        specification.getOutputChannels(), specification.staticRoutings(), b.channelAvailability);
    // These inner behaviours know nothing of the cache and stay local to the constructor. Whatever
    // writes routes later, such as the mixer, the monitor groups or the interface mode, is given
    // the wrapped entries of the table instead; handing out an inner one would leave stale routes
    // behind.
    auto routings = multiProcessor ? makeDynamicAndStaticRoutingWithDualAdatBehaviours(
                        context, b.sampleRate, adapter, digitalIoMode, digitalIoModeSpecs(productId))
                                   : makeSingleProcessorRoutingBehaviours(adapter);
    // Every routing write, whoever makes it, drops what was read from the old routing: the meter
    // labels and the mixer's inputs would otherwise follow routes that are gone.
    b.routing = RoutingBehaviour::fromFunctions([inner = routings.routing](const Context& c) { return inner.get(c); },
        [this, inner = routings.routing](Context& c, const Routings& r) mutable
        {
            // The result is kept and returned only after the cache is dropped, and it is not
            // looked at in between. A failed write therefore also forces a fresh read, which costs
            // little and holds even if some routes had already changed.
            auto written = inner.set(c, r);
            invalidateRoutingCache();
            return written;
        });
    b.routingAtSampleRateBand = RoutingAtSampleRateBandBehaviour::fromFunctions(
        [inner = routings.routingAtSampleRateBand](const Context& c, utils::SampleRateBand band)
        { return inner.get(c, band); },
        [this, inner = routings.routingAtSampleRateBand](
            Context& c, const Routings& r, utils::SampleRateBand band) mutable
        {
            // The cache is dropped whichever band was written, without asking whether it is the
            // one in use. For another band the only cost is one more read.
            auto written = inner.set(c, r, band);
            invalidateRoutingCache();
            return written;
        });
    b.clearRouting = ClearRoutingBehaviour::fromFunction(
        [this, inner = routings.clearRouting](Context& c, const Routings& r) mutable
        {
            auto cleared = inner.set(c, r);
            invalidateRoutingCache();
            return cleared;
        });
    b.clearRoutingAtSampleRateBand = ClearRoutingAtSampleRateBandBehaviour::fromFunction(
        [this, inner = routings.clearRoutingAtSampleRateBand](
            Context& c, const Routings& r, utils::SampleRateBand band) mutable
        {
            auto cleared = inner.set(c, r, band);
            invalidateRoutingCache();
            return cleared;
        });

    b.outputLevel = OutputLevelBehaviour(std::in_place_type<StandardOutputLevelBehaviour>, context);
    b.outputSplitToMono = DestinationFlagBehaviour(std::in_place_type<StandardOutputSplitToMonoBehaviour>, context);
    b.mainOutputMute = SimpleDevicePropertyBehaviour<bool>::make(
        context, member::mainOutputMute, [](DeviceListener* l, bool on) { l->onMainOutputMuteChanged(on); },
        SaveToFlash::no);
    b.mainOutputDim = SimpleDevicePropertyBehaviour<bool>::make(
        context, member::mainOutputDim, [](DeviceListener* l, bool on) { l->onMainOutputDimChanged(on); },
        SaveToFlash::no);
    b.mainOutputLevel = DeviceLevelBehaviour(std::in_place_type<StandardMainOutputLevelBehaviour>, context);
    b.mixerSplitToMono = MixerSplitToMonoBehaviour(std::in_place_type<StandardMixerSplitToMonoBehaviour>, context);
    // Receives the wrapped routing and the split-to-mono entry, so both have to be in place by
    // now.
    b.setMixer(makeStandardMixerBehaviours(context, StrategyParts::device, b.routing, b.mixerSplitToMono));

    // Both switches take the wire form of the running firmware; without a version, phantom power
    // keeps the plain flag and the instrument switch the toggle request.
    const auto firmwareVersion = getFirmwareVersion();
    // The results are dereferenced without a check, which is allowed because
    // getPreampControlStrategy returns a value on each of its paths. If it ever gains an error
    // path, these lines have to change with it.
    const auto phantomPowerForm = firmwareVersion ? *getPreampControlStrategy(*firmwareVersion, productId)
                                                  : *getPreampControlStrategy(FirmwareVersion {}, productId);
    const auto inputTypeForm
        = firmwareVersion ? *getPreampControlStrategy(*firmwareVersion, productId) : PreampControlStrategy::toggle;
    b.phantomPower = SourceFlagBehaviour(std::in_place_type<StandardPhantomPowerBehaviour>, context, phantomPowerForm);
    auto persist = SimpleDevicePropertyBehaviour<bool>::make(
        context, appSpaceMember::phantomPersist,
        [](DeviceListener* l, bool on) { l->onPhantomPowerPersistChanged(on); }, SaveToFlash::deferred);
    // The unchecked setting is wrapped only after it is made, so the table holds just the version
    // that refuses on single-processor models.
    b.phantomPowerPersist = onlyOnMultiProcessorModels(persist, "Phantom power persist");
    b.availableInputTypes = AvailableInputTypesBehaviour(Tamberly4thGenAvailableInputTypes {});
    // Constructed directly inside its holder because its subscription refers to its own address;
    // building it first and moving it in would leave that reference dangling. It also takes the
    // available types, so the entry above has to come first.
    b.inputType = InputTypeBehaviour(
        std::in_place_type<Tamberly4thGenInputType>, context, inputTypeForm, b.availableInputTypes);
    b.lineBoost = LineBoostBehaviour(std::in_place_type<StandardLineBoostBehaviour>, context);

    b.enableMonitorGroupSwitching = SimpleDevicePropertyBehaviour<bool>::make(
        context, member::enableAlternateMonitorFeature,
        [](DeviceListener* l, bool on) { l->onAlternateMonitorSwitchingEnabledChanged(on); }, SaveToFlash::no);
    b.activeMonitorGroup
        = ActiveMonitorGroupBehaviour(std::in_place_type<StandardActiveMonitorGroupBehaviour>, context);
    b.monitorGroupEntries
        = MonitorGroupEntriesBehaviour(std::in_place_type<StandardMonitorGroupEntriesBehaviour>, context, b.routing);
    b.ledBrightness = LedBrightnessBehaviour(StandardLedBrightnessBehaviour {});
    b.ledSleep = LedSleepBehaviour(std::in_place_type<StandardLedSleepBehaviour>, context);
    // Gets the unchecked digital I/O mode but the wrapped routing entries, so a change of
    // interface mode that rewrites the routes also drops the cached router.
    b.interfaceMode = InterfaceModeBehaviour(std::in_place_type<StandardInterfaceModeBehaviour>, context, digitalIoMode,
        b.routing, b.clearRouting, b.monitorGroupEntries, b.outputLevel);
    // The empty argument takes the place of the listener call that the neighbouring settings pass,
    // so no listener method is named for a change of this one.
    b.talkbackEnabled
        = SimpleDevicePropertyBehaviour<bool>::make(context, member::enableTalkbackFeature, {}, SaveToFlash::no);
    b.talkbackActive = SimpleDevicePropertyBehaviour<bool>::make(
        context, member::activateTalkback, [](DeviceListener* l, bool on) { l->onTalkbackActiveChanged(on); },
        SaveToFlash::no);
    b.talkbackDestinations
        = TalkbackDestinationsBehaviour(std::in_place_type<StandardTalkbackDestinationsBehaviour>, context);
    b.talkbackSourceLevel
        = TalkbackSourceLevelBehaviour(std::in_place_type<StandardTalkbackSourceLevelBehaviour>, context);
    b.multiAutoGain = MultiAutoGainBehaviour(std::in_place_type<StandardMultiAutoGainBehaviour>, context);
    // Stored as a reference to the strategy under construction; it is first used when someone asks
    // for auto gain, after the constructor is done.
    b.singleAutoGain = SingleAutoGainBehaviour(std::in_place_type<FourthGenSingleAutoGain>, *this);
    b.autoGainResult = AutoGainResultBehaviour(StandardAutoGainResultBehaviour {});
    b.preampLinking = SimpleChannelPropertyBehaviour<SourceId, bool>::make(
        context, inputControls::channelLink,
        [](DeviceListener* l, SourceId source, bool on) { l->onChannelLinkChanged(source, on); }, SaveToFlash::no);
    b.autoGainTargetLevel = DeviceLevelBehaviour(std::in_place_type<StandardAutoGainTargetLevelBehaviour>, context);
    b.streamingMode = StreamingModeBehaviour(std::in_place_type<StandardStreamingModeBehaviour>, context);
    // Depends on the clock source made with the clocking behaviours above.
    b.externalClockFollow = ExternalClockFollowBehaviour(
        std::in_place_type<StandardExternalClockFollowBehaviour>, context, b.clocking.clockSource);

    b.msdMode = DevicePropertyBehaviour<bool>::fromFunctions([](const Context& c)
        { return tamberly4thGen::getMsdMode(c.device().appSpace()); },
        [](Context& c, bool on) { return tamberly4thGen::setMsdMode(c.device().appSpace(), on); });
    b.standaloneMode = DevicePropertyBehaviour<bool>::fromFunctions([](const Context& c)
        { return tamberly4thGen::getStandaloneMode(c.device().appSpace()); },
        [](Context& c, bool on) { return tamberly4thGen::setStandaloneMode(c.device().appSpace(), on); });
    b.inputSelection = InputSelectionBehaviour::fromFunction(
        [](const Context& c) { return tamberly4thGen::getSelectedInput(c.device().appSpace()); });
    // The router is handed over as a function, not as a value, so it is fetched through the cache
    // when the levels are read. A router captured here would keep the routes of the moment of
    // construction.
    b.meterLevels = MeterLevelsBehaviour::fromFunction([this](const Context& c) -> Result<std::vector<MeterLevel>>
        { return tamberly4thGen::getMeterLevels(StrategyParts::device, c, [this] { return getCachedRouter(); }); });
    b.meterReadFrequency = static_cast<int>(tamberly4thGen::meterReadFrequency.value);

    // The input type is looked up in the table at each call, so the controls follow the entry as
    // it is then. They are created after it and before the gain and Velvane entries that rely on
    // them.
    controls = std::make_unique<tamberly4thGen::InputControls>(context, specification,
        [this](SourceId source) { return getBehaviours().inputType.get(getContext(), source); });
    // The functions capture the strategy and reach the controls through it at the time of the
    // call. The context they are given is unused, since the controls were built with the same one.
    b.gain = GainBehaviour::fromFunctions([this](const Context&, SourceId source)
        { return controls->getPreampGainForChannel(source); },
        [this](Context&, SourceId source, const utils::Level& level)
        { return controls->setPreampGainForChannel(source, level); });
    b.gainRange = GainRangeBehaviour::fromFunction(
        [this](const Context&, SourceId source) { return controls->getPreampGainRangeForChannel(source); });
    b.velvane = SourceFlagBehaviour::fromFunctions([this](const Context&, SourceId source)
        { return controls->getVelvaneForChannel(source); },
        [this](Context&, SourceId source, bool on) { return controls->setVelvaneForChannel(source, on); });
    b.velvaneMode = VelvaneModeBehaviour::fromFunctions([this](const Context&, SourceId source)
        { return controls->getVelvaneModeForChannel(source); },
        [this](Context&, SourceId source, VelvaneMode mode)
        { return controls->setVelvaneModeForChannel(source, mode); });

    // Counts left from an earlier run would be taken for clicks.
    resetButtonClickCounters(context);
    // Covers a device that is already running at a quad-band rate when the strategy is made, since
    // no rate change would then be reported. It uses the controls, so it cannot move above their
    // creation.
    updateControlsForQuadBandSampleRate();
    // Last on purpose: a reported change reaches the controls and the table, which must be
    // complete by then. Also, if something above throws, the destructor does not run, and an
    // earlier registration would leave the app space with the address of a dead object.
    appSpace->addListener(*this);
}

void Tamberly4thGenKdpDeviceStrategy::updateControlsForQuadBandSampleRate()
{
    // At 96000 this returns and nothing changes; at 176400 or 192000 both resets run. Coming back
    // down to a lower rate restores nothing, so an input stays in the mode it was reset to.
    if (StrategyParts::device.getSampleRate() < quadBandSampleRate)
        return;
    resetVelvaneModes();
    resetPeakward();
}

void Tamberly4thGenKdpDeviceStrategy::resetVelvaneModes()
{
    // Only the remembered mode changes: the input's Velvane state is the device's own.
    for (const auto& source : getContext().device().getSources())
    {
        // An input without a Velvane control has no field and is passed over, so its listeners
        // hear nothing.
        const auto field = specification.getAppSpaceFieldForInputControl(inputControls::velvane, source.getId());
        if (! field)
            continue;
        // Inputs that are not in the second mode are left alone, which spares a write and a
        // needless report for them. The write further down goes by the index of the control's
        // field, not by the source identifier; the two need not agree.
        if (controls->getVelvaneModeForChannel(source.getId()) != VelvaneMode::presenceAndDrive)
            continue;
        (void)kdp::updatePreviouslySelectedVelvaneMode(*appSpace, field->index, VelvaneMode::presence);
        notifyListeners(&DeviceListener::onVelvaneModeChanged, source.getId(), VelvaneMode::presence);
    }
}

// Nothing is read or written here. Each input that has the control is reported as off, whether or
// not it was on, so listeners have to cope with hearing the same value again.
void Tamberly4thGenKdpDeviceStrategy::resetPeakward()
{
    // The device turns Peakward off by itself at quad-band rates; only the listeners need telling.
    for (const auto& source : getContext().device().getSources())
        if (specification.getAppSpaceFieldForInputControl(inputControls::peakward, source.getId()))
            notifyListeners(&DeviceListener::onPeakwardEnabledChanged, source.getId(), false);
}

Tamberly4thGenKdpDeviceStrategy::~Tamberly4thGenKdpDeviceStrategy()
{
    // Must happen before the members are destroyed, because a change reported afterwards would
    // reach controls that no longer exist. The app space itself belongs to a base class and is
    // still alive here.
    appSpace->removeListener(*this);
}

std::optional<::kdp::metadata::Metadata> Tamberly4thGenKdpDeviceStrategy::getMetadata() const
{
    return StrategyParts::description;
}

void Tamberly4thGenKdpDeviceStrategy::userDcpReceived(unsigned int notification)
{
    // Only passes the notification on. The app space works out which members it concerns and
    // reports them to its listeners, this strategy among them.
    appSpace->notify(notification);
}

std::optional<double> Tamberly4thGenKdpDeviceStrategy::getMeterReadFrequency() const
{
    return static_cast<double>(tamberly4thGen::meterReadFrequency.value);
}

// Puts the version together from parts that may each be missing. With none readable the result is
// 1.0.0 build 0. With only a stage release of 2079 it is 1.2.2079, which on a single-processor
// model selects the toggle form for the preamp switches.
Result<FirmwareVersion> Tamberly4thGenKdpDeviceStrategy::getFirmwareVersion() const
{
    const auto build = readVersionPart(*appSpace, member::version::buildNumber).value_or(0);
    const auto stageRelease = readVersionPart(*appSpace, member::version::stageRelease).value_or(0);
    const auto minor = readVersionPart(*appSpace, member::version::minor);
    const auto major = readVersionPart(*appSpace, member::version::major);
    const utils::Version version { major ? *major : 1, minor ? *minor : minorFromPatchNumber(stageRelease),
        stageRelease, build };
    // Goes through the firmware entry of the table, so this method works only once that entry is
    // set. The constructor calls it itself and relies on that order.
    const auto appType = getBehaviours().firmware.appType.get(version);
    if (! appType)
        return result::error("App type could not be determined");
    return FirmwareVersion { *appType, version };
}

Result<void> Tamberly4thGenKdpDeviceStrategy::setPeakwardEnabledForChannel(SourceId source, bool enabled)
{
    // Peakward is answered by the same controls object that serves the gain and Velvane entries,
    // so the rules for an input's controls are kept in one place.
    return controls->setPeakwardEnabledForChannel(source, enabled);
}

Result<bool> Tamberly4thGenKdpDeviceStrategy::getPeakwardEnabledForChannel(SourceId source) const
{
    return controls->getPeakwardEnabledForChannel(source);
}

Result<utils::Level> Tamberly4thGenKdpDeviceStrategy::getPeakwardAttenuation() const
{
    return controls->getPeakwardAttenuation();
}

Result<void> Tamberly4thGenKdpDeviceStrategy::setVideoCallModeEnabled(bool enabled)
{
    return tamberly4thGen::setVideoCallModeEnabled(*appSpace, enabled);
}

Result<bool> Tamberly4thGenKdpDeviceStrategy::getVideoCallModeEnabled() const
{
    return tamberly4thGen::getVideoCallModeEnabled(*appSpace);
}

Result<PowerMode> Tamberly4thGenKdpDeviceStrategy::getPowerMode() const
{
    return tamberly4thGen::getPowerMode(*appSpace);
}

::kdp::router::Router Tamberly4thGenKdpDeviceStrategy::getCachedRouter() const
{
    // The first call after a reset reads the router from the device; later calls return what was
    // kept.
    return router.get();
}

MixerInputIndices Tamberly4thGenKdpDeviceStrategy::getCachedMixerInputIndices() const
{
    return mixerInputIndices.get();
}

void Tamberly4thGenKdpDeviceStrategy::invalidateRoutingCache()
{
    // Both go together because the mixer's indices are derived from the routing. Nothing is read
    // here, so calling this several times in a row costs no device traffic; the next use does the
    // reading.
    router.reset();
    mixerInputIndices.reset();
}

} // namespace vov
