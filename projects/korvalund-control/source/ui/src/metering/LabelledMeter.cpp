/*
 * Shows the level of one channel as a bar with a scale and a short name beneath it. The free
 * functions choose the signal to listen to, and a null monitor stands for no signal. The component
 * rebuilds that monitor whenever the model reports new routings or a change in monitor switching,
 * while refreshMeter carries the current levels to the bars. Either monoMeter or stereoMeter
 * exists, never both: buildMeter decides this once in the constructor, and the other methods
 * branch on which pointer is set.
 */
#include "ui/metering/LabelledMeter.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/inputs/ChannelMeter.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterScale.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/SubtreePainter.h"

namespace tamberly
{

namespace
{

// Labels are measured unwrapped.
constexpr float labelledMeterUnwrappedWidth = 10'000'000.0f;

} // namespace

std::unique_ptr<OutputMeterLevelMonitor> buildOutputLevelMonitor(
    const OutputChannel& output, const korvalund::ActionDispatcher& dispatcher)
{
    return std::make_unique<OutputMeterLevelMonitor>(output, getStandardMeterRange(), dispatcher);
}

std::unique_ptr<InputMeterLevelMonitor> buildSourceLevelMonitor(
    const juce::Array<Routing>& routings, const korvalund::ActionDispatcher& dispatcher)
{
    // All sources routed to the output go into one monitor, which yields the levels for the
    // column.
    std::vector<vov::SourceId> sources;
    for (const auto& routing : routings)
        sources.push_back(routing.inputId);
    return std::make_unique<InputMeterLevelMonitor>(sources, getStandardMeterRange(), dispatcher);
}

// Static switching counts only while it is enabled; otherwise its outputs are metered by their
// routings like any other. The dynamic kind is asked for membership alone.
bool outputIsInAnyMonitorGroup(const OutputChannel& output, const Model::MonitorSwitching& switching)
{
    const auto id = getMainId(output);
    if (const auto* fixed = std::get_if<StaticMonitorSwitching>(&switching))
        return fixed->enabled && StaticMonitorSwitching::findMonitorGroup(id, fixed->groups).has_value();
    return std::get<DynamicMonitorSwitching>(switching).isInAnyMonitorGroup(id);
}

// An output that belongs to no stereo pair counts as left, so a mono output is metered from the
// left side of a pair.
bool isStereoLeft(const OutputChannel& output, const Model& model)
{
    const auto id = getMainId(output);
    const auto pair = model.getStereoOutputChannel(id);
    return ! pair.has_value() || pair->left.id == id;
}

// Under static switching a column in the active group listens to the model's first output pair,
// not to its own output. The right half of a later pair in that group thus shows the first pair's
// right side. A column in an inactive group gets no monitor and stays empty.
MeterMonitor buildStaticMonitorSwitchingMeterMonitor(const OutputChannel& output,
    const StaticMonitorSwitching& switching, const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    if (! switching.enabled)
        return nullptr;
    const auto group = StaticMonitorSwitching::findMonitorGroup(getMainId(output), switching.groups);
    if (! group || *group != switching.activeGroup)
        return nullptr;
    const auto outputs = model.getOutputChannels();
    if (outputs.isEmpty())
        return nullptr;
    // The first entry has to be a stereo pair; with a mono output in front there is no side to
    // choose from.
    const auto* firstPair = std::get_if<StereoOutputChannel>(&outputs.getReference(0));
    if (firstPair == nullptr)
        return nullptr;
    const auto& side = isStereoLeft(output, model) ? firstPair->left : firstPair->right;
    return buildOutputLevelMonitor(side, dispatcher);
}

// Here the output is metered itself, in contrast to static switching, and only while it belongs to
// the active group.
MeterMonitor buildDynamicMonitorSwitchingMeterMonitor(const OutputChannel& output,
    const DynamicMonitorSwitching& switching, const korvalund::ActionDispatcher& dispatcher)
{
    const auto id = getMainId(output);
    if (switching.isInAnyMonitorGroup(id) && switching.isInMonitorGroup(switching.activeGroup, id))
        return buildOutputLevelMonitor(output, dispatcher);
    return nullptr;
}

MeterMonitor buildMonitorSwitchingMeterMonitor(const OutputChannel& output, const Model::MonitorSwitching& switching,
    const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    if (const auto* fixed = std::get_if<StaticMonitorSwitching>(&switching))
        return buildStaticMonitorSwitchingMeterMonitor(output, *fixed, model, dispatcher);
    return buildDynamicMonitorSwitchingMeterMonitor(output, std::get<DynamicMonitorSwitching>(switching), dispatcher);
}

// Picks the signal in order of precedence: an input uses its own id, an output in a monitor group
// follows the switching, and any other output shows what is routed to it.
MeterMonitor buildMeterLevelMonitor(
    const GenericChannel& channel, const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    if (const auto* input = std::get_if<InputChannel>(&channel))
    {
        // Prefers the id after the DSP where the input has one, and falls back to the plain input
        // id.
        return std::make_unique<InputMeterLevelMonitor>(
            std::vector { input->postDspId.value_or(input->id) }, getStandardMeterRange(), dispatcher);
    }
    const auto& output = std::get<OutputChannel>(channel);
    // Membership settles the matter: an output in an inactive group gets a null monitor here and
    // does not fall through to its routings.
    if (const auto switching = model.getMonitorSwitching(); switching && outputIsInAnyMonitorGroup(output, *switching))
        return buildMonitorSwitchingMeterMonitor(output, *switching, model, dispatcher);
    const auto routings = model.getRoutingsForOutputChannel(output);
    if (routings.isEmpty())
        return nullptr;
    return buildSourceLevelMonitor(routings, dispatcher);
}

// A mono column reads the left side of the two-channel monitor as its one level.
utils::Level getMonoLevelWithEnvelope(const TwoChannelMeterLevelMonitor& monitor)
{
    return monitor.getLeftLevelWithEnvelopeApplied();
}

utils::Level getMonoLevel(const TwoChannelMeterLevelMonitor& monitor)
{
    return monitor.getLeftLevel();
}

std::pair<utils::Level, utils::Level> getStereoLevels(const TwoChannelMeterLevelMonitor& monitor)
{
    return { monitor.getLeftLevelWithEnvelopeApplied(), monitor.getRightLevelWithEnvelopeApplied() };
}

LabelledMeter::LabelledMeter(const GenericChannel& channelToShow, LegendingStyle legendingStyle, bool showPeakIndicator,
    float givenLegendingWidth, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : channel(channelToShow)
    , style(legendingStyle)
    , legendingWidth(givenLegendingWidth)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
    , monitor(buildMeterLevelMonitor(channelToShow, modelToUse, dispatcherToUse))
{
    KC_ASSERT_MESSAGE_THREAD();
    // The monitor may be null, for an output without routings for instance, so each use has to
    // check.
    if (monitor != nullptr)
        monitor->setShownBy(*this);
    // Creates one of the two meters, which the lines below and all later callbacks rely on.
    buildMeter(showPeakIndicator);
    const auto shortName = genericChannel::getShortName(channel);
    setComponentID(ChildComponentIds::idPrefix + shortName);
    setEnabled(channelIsEnabled(channel, model));
    // Kept in a member because isEnabled() walks up through all parents, and refreshMeter needs
    // the answer at every refresh.
    enabled = isEnabled();
    label.setText(korvalund::LabelText(shortName));
    label.setFontId(bodySmallFontId);
    // The meter carries the accessible names.
    label.setAccessible(false);
    if (monoMeter != nullptr)
        addAndMakeVisible(*monoMeter);
    else
        addAndMakeVisible(*stereoMeter);
    addAndMakeVisible(label);
    // Thirty times a second some bar of the column changes: the column paints itself and what
    // it holds in one walk, and leaves its group no clip to cut for it (it cuts its own, and only
    // when the change reaches beyond it).
    korvalund::SubtreePainter::install(*this);
    setPaintingIsUnclipped(true);
    // Registered once the meters exist, since the callbacks reach straight for them.
    model.addListener(*this);
    // The callback captures this object and its mono meter, so the destructor drops the
    // subscription before anything else.
    if (monoMeter != nullptr)
        peakResets.emplace(dispatcher, genericChannel::getId(channel), [this] { monoMeter->resetPeakIndicator(); });
}

// Cuts every route by which others could call in before the members are destroyed: the peak
// resets, the model's callbacks, the shared refresh and the indicator's click handler.
LabelledMeter::~LabelledMeter()
{
    peakResets.reset();
    model.removeListener(*this);
    leaveMeterRefresh();
    if (monoMeter != nullptr)
        if (auto* indicator = monoMeter->getPeakIndicator())
            indicator->onClick = nullptr;
}

// The returned legending is handed over to the meter. The raw pointer in scale is kept for
// recolouring and is valid as long as that meter lives.
std::unique_ptr<Legending> LabelledMeter::buildScale(bool stereo)
{
    auto legending = std::make_unique<Legending>(getStandardMeterPoints(), getStandardMeterRange());
    legending->setTickVisibility(Legending::TickVisibility::majorOnly);
    legending->setNumberVisibility(style == LegendingStyle::numbered);
    // The gap is 2 for a numbered scale. Without numbers it is 12 beside a stereo meter and 4
    // beside a mono one.
    if (style == LegendingStyle::numbered)
        legending->setSpaceBetweenTicksAndMeter(2.0f);
    else
        legending->setSpaceBetweenTicksAndMeter(stereo ? 12.0f : 4.0f);
    scale = legending.get();
    return legending;
}

void LabelledMeter::buildMeter(bool showPeakIndicator)
{
    const auto* output = std::get_if<OutputChannel>(&channel);
    // Only an output that holds a stereo pair gets two bars; inputs and mono outputs get one.
    const auto* pair = output != nullptr ? std::get_if<StereoOutputChannel>(output) : nullptr;
    if (pair != nullptr)
    {
        // A pair never gets a peak indicator.
        stereoMeter = std::make_unique<StereoLevelMeter>(getStandardMeterRange(), buildScale(true));
        stereoMeter->setBarWidth(barWidth);
        stereoMeter->setCornerRadius(cornerRadius);
        stereoMeter->setLeftAccessibleName(localise(strings::meter) + " " + pair->left.name);
        stereoMeter->setRightAccessibleName(localise(strings::meter) + " " + pair->right.name);
        return;
    }

    const auto shortName = genericChannel::getShortName(channel);
    std::unique_ptr<PeakIndicator> indicator;
    if (showPeakIndicator)
    {
        indicator = std::make_unique<PeakIndicator>(getStandardMeterRange());
        indicator->setTextVisibility(false);
        indicator->setAccessibleName(shortName);
        // The click does not reset the indicator directly. It dispatches an action, with the state
        // of the Alt key, and the reset arrives through the subscription in peakResets.
        indicator->onClick = [this]
        {
            KC_ASSERT_MESSAGE_THREAD();
            dispatchPeakIndicatorReset(channel, juce::ModifierKeys::currentModifiers.isAltDown(), dispatcher);
        };
    }
    monoMeter = std::make_unique<MonoLevelMeter>(getStandardMeterRange(), buildScale(false), std::move(indicator));
    monoMeter->setBarWidth(barWidth);
    monoMeter->setPeakIndicatorHeight(peakIndicatorHeight);
    monoMeter->setCornerRadius(cornerRadius);
    monoMeter->setAutoResetTimeout(getPeakAutoResetMilliseconds(model.getPeakAutoResetDuration()));
    monoMeter->setAccessibleName(localise(strings::meter) + " " + shortName);
    // The bar takes no clicks, the peak indicator above it does.
    monoMeter->setInterceptsMouseClicks(false, true);
}

float LabelledMeter::getLegendingWidth() const
{
    return monoMeter != nullptr ? monoMeter->getLegendingWidth() : stereoMeter->getLegendingWidth();
}

float LabelledMeter::getLegendingCompensation() const
{
    return monoMeter != nullptr ? monoMeter->getLegendingCompensation() : stereoMeter->getLegendingCompensation();
}

// Swaps the meter's own legending width for the one the owner assigned. A meter of 30 whose
// legending takes 18, with 8 assigned, counts as 30 - 18 + 8 = 20; the rest overhangs, as laid out
// in resized.
float LabelledMeter::getMinimumWidth() const
{
    const auto meterWidth = monoMeter != nullptr ? monoMeter->getMinimumWidth() : stereoMeter->getMinimumWidth();
    return meterWidth - getLegendingWidth() + legendingWidth;
}

// Counts half of the legending compensation because resized pulls the label up over the meter's
// lower end by the other half.
float LabelledMeter::getMinimumHeight() const
{
    return 0.5f * getLegendingCompensation() + minimumMeterHeight + labelTopMargin
        + label.getMinimumHeight(labelledMeterUnwrappedWidth);
}

// Without a monitor, or while disabled, the bars receive a default level, so they do not stay
// frozen at the last reading.
void LabelledMeter::refreshMeter()
{
    const auto live = enabled && monitor != nullptr;
    if (monoMeter != nullptr)
    {
        monoMeter->setLevel(live ? getMonoLevelWithEnvelope(*monitor) : utils::Level {});
        // The bar shows the smoothed level; the indicator judges the raw one.
        monoMeter->setPeakIndicatorLevel(live ? getMonoLevel(*monitor) : utils::Level {});
        return;
    }
    const auto levels = live ? getStereoLevels(*monitor) : std::pair<utils::Level, utils::Level> {};
    stereoMeter->setLeftLevel(levels.first);
    stereoMeter->setRightLevel(levels.second);
}

void LabelledMeter::setBackdropColour(std::optional<juce::Colour> colour)
{
    if (colour == backdropColour)
        return;
    backdropColour = colour;
    // An opaque component must cover all its pixels, since JUCE then skips what lies behind it.
    // That holds here only with a backdrop colour that is not translucent, because paint fills
    // nothing without one.
    setOpaque(backdropColour.has_value() && backdropColour->isOpaque());
    repaint();
}

void LabelledMeter::paint(juce::Graphics& g)
{
    if (backdropColour)
        g.fillAll(*backdropColour);
}

void LabelledMeter::enablementChanged()
{
    // Told when it or any parent changes.
    enabled = isEnabled();
}

void LabelledMeter::parentHierarchyChanged()
{
    // A new parent may be disabled, which no enablement change tells.
    enabled = isEnabled();
    // The refresh belongs to the page, so it is joined again whenever the column comes under
    // another parent. The destructor leaves it.
    joinPageMeterRefresh(*this);
    // The theme is found through the parents, so a new parent may bring other colours.
    lookAndFeelChanged();
}

void LabelledMeter::lookAndFeelChanged()
{
    // On the scale itself: the meter puts its own text colour on itself, which would win over one
    // set here.
    const auto scheme = LookAndFeel::getColourScheme(*this);
    const auto tickColour = style == LegendingStyle::numbered ? scheme.grey7 : scheme.grey10;
    setColour(levelMeterTextColourId, tickColour);
    if (scale != nullptr)
    {
        scale->setColour(levelMeterTextColourId, tickColour);
        scale->repaint();
    }
}

void LabelledMeter::resized()
{
    const auto meterMinimumWidth = monoMeter != nullptr ? monoMeter->getMinimumWidth() : stereoMeter->getMinimumWidth();
    juce::Component& meter = monoMeter != nullptr ? static_cast<juce::Component&>(*monoMeter) : *stereoMeter;
    const auto labelWidth = label.getMinimumWidth();
    const auto labelHeight = label.getMinimumHeight(labelledMeterUnwrappedWidth);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // The right margin is negative when the legending is wider than its assigned width: 4 assigned
    // against 18 gives -14, letting the meter reach 14 past the column. The negative bottom margin
    // moves the label up by half the compensation.
    column.items.add(
        juce::FlexItem(meter)
            .withWidth(meterMinimumWidth)
            .withFlex(1.0f)
            .withMargin({ 0.0f, legendingWidth - getLegendingWidth(), -0.5f * getLegendingCompensation(), 0.0f }));
    // The left margin centres the label under the meter. With a meter of 30, a label of 20 starts
    // at 5 and a label of 40 at -5, sticking out equally on both sides.
    column.items.add(juce::FlexItem(label)
                         .withMinWidth(labelWidth)
                         .withHeight(labelHeight)
                         .withMargin({ labelTopMargin, 0.0f, 0.0f, 0.5f * meterMinimumWidth - 0.5f * labelWidth }));
    column.performLayout(getLocalBounds());
}

// Chooses the signal afresh from the model's present state. The result may be null, and a new
// monitor knows nothing of this component until setShownBy is called again.
void LabelledMeter::rebuildMonitor()
{
    KC_ASSERT_MESSAGE_THREAD();
    monitor = buildMeterLevelMonitor(channel, model, dispatcher);
    if (monitor != nullptr)
        monitor->setShownBy(*this);
}

// A resulting change comes back through enablementChanged, which renews the cached flag that
// refreshMeter reads.
void LabelledMeter::updateEnablement()
{
    KC_ASSERT_MESSAGE_THREAD();
    setEnabled(channelIsEnabled(channel, model));
}

// A held peak belongs to the gain before the change, so it is dropped. Stereo columns have no
// indicator to reset.
void LabelledMeter::onModelAutoGainStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (monoMeter != nullptr)
        monoMeter->resetPeakIndicator();
}

void LabelledMeter::onPeakAutoResetDurationChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (monoMeter != nullptr)
        monoMeter->setAutoResetTimeout(getPeakAutoResetMilliseconds(changed.getPeakAutoResetDuration()));
}

// Ignores the array passed in: the monitor is rebuilt from the model, which must therefore hold
// the new routings by the time it calls.
void LabelledMeter::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    rebuildMonitor();
}

// Group membership, the active group and the enabled switch each steer the choice in
// buildMeterLevelMonitor, so all three notifications lead to a full rebuild.
void LabelledMeter::onMonitorGroupChannelsChanged(const Model&)
{
    rebuildMonitor();
}

void LabelledMeter::onActiveMonitorGroupChanged(const Model&)
{
    rebuildMonitor();
}

void LabelledMeter::onMonitorSwitchingEnabledChanged(const Model&)
{
    rebuildMonitor();
}

void LabelledMeter::onInputAvailabilityChanged(const Model&)
{
    updateEnablement();
}

// The destination is not compared with this channel; each column simply checks its own
// availability again.
void LabelledMeter::onOutputAvailabilityChanged(const Model&, const vov::DestinationId&)
{
    updateEnablement();
}

} // namespace tamberly
