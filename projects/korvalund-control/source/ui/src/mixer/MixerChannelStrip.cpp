/*
 * Shows one mono or stereo channel of a mix as a strip, with an editable name above the level,
 * pan, mute, solo and meter. Moving a control dispatches an action for the channel's main id; the
 * model's reports update the copied channel, and controls, meter monitors and colours are then
 * refreshed from that copy. The free functions build the monitors and settle which custom name is
 * shown or sent, and the mix bus header shares the rule for sending. The strip and its header
 * register with the model separately, and each leaves it in its own destructor.
 */
#include "ui/mixer/MixerChannelStrip.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterScale.h"
#include "ui/navigation/ScrollContainer.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/SubtreePainter.h"
#include "korvalund/widgets/TextLayoutCache.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// Common to the name field and the line below it, which keeps both on one centre line.
constexpr float mixerStripHeaderItemWidth = 90.0f;

// "Analogue" of "Analogue 1"; the whole name when it has no space.
juce::String getMixerStripChannelKind(const juce::String& name)
{
    return name.upToFirstOccurrenceOf(" ", false, false);
}

// "1" of "Analogue 1"; empty when the name has no space.
juce::String getMixerStripChannelNumber(const juce::String& name)
{
    // Only the first space divides the name: "Loop Back 1" has the kind "Loop" and the number
    // "Back 1".
    return name.fromFirstOccurrenceOf(" ", false, false);
}

bool isMixerStripMuteOverridden(const MixerChannel& channel)
{
    // Muted, yet the device lets it through: a solo elsewhere wins.
    return static_cast<bool>(mixerChannel::getMute(channel)) && ! mixerChannel::getEffectiveMute(channel);
}

// Soloed, yet silent in effect. This and the mute override cannot hold together, as one needs the
// effective mute on and the other off: with mute, solo and effective mute all set, only the solo
// counts as overridden.
bool isMixerStripSoloOverridden(const MixerChannel& channel)
{
    return static_cast<bool>(mixerChannel::getSolo(channel)) && static_cast<bool>(mixerChannel::getEffectiveMute(channel));
}

} // namespace

// Every channel gets a main monitor, and a stereo pair a linked one as well; refreshMeter looks
// them up by these types. The metering mode is read once here, so later changes have to be handed
// to each monitor.
MixerMeterLevelMonitorMap buildMeterLevelMonitorMap(
    const MixerChannel& channel, const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    using Type = MixerMeterLevelMonitor::Type;
    const auto mode = model.getMixerMeteringMode();
    MixerMeterLevelMonitorMap monitors;
    monitors.emplace(
        Type::main, std::make_unique<MixerMeterLevelMonitor>(channel, Type::main, mode, getStandardMeterRange(), dispatcher));
    if (mixerChannel::isStereo(channel))
        monitors.emplace(Type::linked,
            std::make_unique<MixerMeterLevelMonitor>(channel, Type::linked, mode, getStandardMeterRange(), dispatcher));
    return monitors;
}

// No value stands for three cases: no entry for the main id, an entry without a name for this
// channel, and an empty name. A caller that gets a value can therefore show it as it is.
std::optional<juce::String> getCustomName(const MixerChannel& channel, const Model& model)
{
    const auto entry = model.findCustomNameEntry(mixerChannel::getMainId(channel));
    if (! entry.has_value())
        return std::nullopt;
    auto name = mixerChannel::getCustomName(channel, *entry);
    if (! name.has_value() || name->isEmpty())
        return std::nullopt;
    return name;
}

// Keeps "send nothing" (no value) apart from "back to the default" (an empty string). With the
// default "Analogue 1" and "Guitar" on show, "Guitar" sends nothing, "Bass" is sent as typed, and
// both "" and "Analogue 1" become an empty string.
std::optional<juce::String> getCustomNameToSubmit(
    const juce::String& typed, const juce::String& shownName, const juce::String& defaultName)
{
    // Has to come before the test for the default: without a custom name the shown name is the
    // default, and leaving an untouched field would otherwise send a reset.
    if (typed == shownName)
        return std::nullopt;
    return typed.isEmpty() || typed == defaultName ? juce::String() : typed;
}

// The header ------------------------------------------------------------------------------------

MixerChannelStrip::Header::Header(const vov::MixId& mixIdToUse, const MixerChannel& channelToShow,
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : defaultNameLabel(korvalund::LabelText(mixerChannel::getName(channelToShow)), bodySmallFontId)
    , numberLabel(korvalund::LabelText(getMixerStripChannelNumber(mixerChannel::getName(channelToShow))), bodyMediumFontId)
    , mixId(mixIdToUse)
    , channel(channelToShow)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    panel.setBorderThickness(0.0f);
    panel.setCornerRadius(3.0f);
    addAndMakeVisible(panel);

    nameEditor.setComponentID(ChildComponentIds::nameLabelId);
    nameEditor.setJustification(juce::Justification::centred);
    nameEditor.setFont(bodyMediumFontId);
    nameEditor.setBorder(juce::BorderSize<int>(2, 4, 2, 4));
    nameEditor.setEditorTitle(localise(strings::channelName));
    nameEditor.setText(getShownName(), juce::dontSendNotification);
    // Both labels under the field disappear while the user types; updateLabelVisibility brings
    // back the right one.
    nameEditor.onActivated = [this]
    {
        defaultNameLabel.setVisible(false);
        numberLabel.setVisible(false);
    };
    nameEditor.onDeactivated = [this](TextField::DeactivationCause cause) { handleEditEnded(cause); };

    defaultNameLabel.setComponentID(ChildComponentIds::defaultNameLabelId);
    defaultNameLabel.setJustificationType(juce::Justification::centred);
    numberLabel.setComponentID(ChildComponentIds::numberLabelId);
    numberLabel.setJustificationType(juce::Justification::centred);
    // The number is part of the channel name that the strip already has as its title, so it is not
    // offered to a screen reader a second time.
    numberLabel.setAccessible(false);

    addAndMakeVisible(nameEditor);
    // Both are added hidden, and updateLabelVisibility then shows one of them.
    addChildComponent(numberLabel);
    addChildComponent(defaultNameLabel);
    updateLabelVisibility();
    updatePreviewText();

    bottomLine.setAccessible(false);
    bottomLine.setInterceptsMouseClicks(false, false);
    bottomLine.setPaintFunction([this](juce::Graphics& g)
        { g.fillAll(bottomLine.findColour(mixerStripHeaderColourId, true)); });
    bottomLine.repaint();
    addAndMakeVisible(bottomLine);

    // Comes last, so that a report finds the field and labels ready.
    model.addListener(*this, true);
}

// The field's callbacks capture this header and are cleared while the field still exists, after
// the model can no longer report to it.
MixerChannelStrip::Header::~Header()
{
    model.removeListener(*this);
    nameEditor.onActivated = nullptr;
    nameEditor.onDeactivated = nullptr;
}

// The number and the default name take turns on one line, so the taller of them counts and the
// height stays the same when they swap. A field of 22 with labels of 14 and 18 gives 22 + 4 + 18 +
// 4 = 48.
float MixerChannelStrip::Header::getMinimumHeight() const
{
    const auto labels = std::max(defaultNameLabel.getMinimumHeight(korvalund::unlimitedTextExtent),
        numberLabel.getMinimumHeight(korvalund::unlimitedTextExtent));
    return nameEditor.getMinimumHeight() + 4.0f + labels + 4.0f;
}

// The custom name is asked of the model each time; the channel's own name is the fallback.
juce::String MixerChannelStrip::Header::getShownName() const
{
    return getCustomName(channel, model).value_or(mixerChannel::getName(channel));
}

// Exactly one of the two labels is set visible: the default name under a custom name, otherwise
// the number.
void MixerChannelStrip::Header::updateLabelVisibility()
{
    const auto hasCustomName = getCustomName(channel, model).has_value();
    defaultNameLabel.setVisible(hasCustomName);
    numberLabel.setVisible(! hasCustomName);
}

// Without a custom name the field previews only the kind while the number stands below it, so
// "Analogue 1" reads as "Analogue" over "1". The field's actual text is still the whole name,
// which is what submitCustomName compares.
void MixerChannelStrip::Header::updatePreviewText()
{
    if (getCustomName(channel, model).has_value())
        nameEditor.clearCustomPreviewText();
    else
        nameEditor.setCustomPreviewText(getMixerStripChannelKind(mixerChannel::getName(channel)));
}

// Unchanged text sends nothing. Emptied text sends an empty name, and the field is filled with the
// default at once instead of staying blank.
void MixerChannelStrip::Header::submitCustomName()
{
    const auto defaultName = mixerChannel::getName(channel);
    const auto customName = getCustomNameToSubmit(nameEditor.getText(), getShownName(), defaultName);
    if (! customName.has_value())
        return;
    // Until the model answers, the field shows what the name will be.
    if (customName->isEmpty())
        nameEditor.setText(defaultName, juce::dontSendNotification);
    const auto id = mixerChannel::getMainId(channel);
    // The id and both names are the same either way; a stereo pair only needs a different action
    // from a single channel.
    if (mixerChannel::isStereo(channel))
        dispatcher.dispatch<actions::SetStereoCustomName>(id, defaultName, *customName);
    else
        dispatcher.dispatch<actions::SetMonoCustomName>(id, defaultName, *customName);
}

// A cause that commits submits the text; any other brings back the model's present name, including
// one reported during the edit.
void MixerChannelStrip::Header::handleEditEnded(TextField::DeactivationCause cause)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (nameEditor.commitsOnEnd(cause))
        submitCustomName();
    else
        nameEditor.setText(getShownName(), juce::dontSendNotification);
    // Needed after either outcome, since starting the edit hid both labels.
    updateLabelVisibility();
}

void MixerChannelStrip::Header::onCustomInputNameChanged(const Model&, const customChannelName::Entry& entry)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! customChannelName::isEntryFor(mixerChannel::getMainId(channel), entry))
        return;
    // A half-typed name is the user's: the end of the edit reads the new name.
    if (nameEditor.getState() == TextField::State::editing)
        return;
    nameEditor.setText(getShownName(), juce::dontSendNotification);
    // The labels and the preview both depend on whether a custom name exists, which this entry may
    // just have changed.
    updateLabelVisibility();
    updatePreviewText();
}

void MixerChannelStrip::Header::resized()
{
    auto bounds = getLocalBounds();
    // Half the size is the limit for the inset, so a header 1 pixel wide keeps its width instead
    // of having its edges cross.
    panel.setBounds(bounds.reduced(std::min(1, bounds.getWidth() / 2), std::min(1, bounds.getHeight() / 2)));

    const auto labelHeight = std::max(defaultNameLabel.getMinimumHeight(korvalund::unlimitedTextExtent),
        numberLabel.getMinimumHeight(korvalund::unlimitedTextExtent));
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.items.add(juce::FlexItem(nameEditor).withWidth(mixerStripHeaderItemWidth).withHeight(nameEditor.getMinimumHeight()));
    box.items.add(juce::FlexItem(numberLabel).withWidth(mixerStripHeaderItemWidth).withHeight(labelHeight));
    box.performLayout(bounds.toFloat());
    // The default name is not an item of the column but takes the number's place, so swapping the
    // two labels needs no new layout.
    defaultNameLabel.setBounds(numberLabel.getBounds());

    // At most 2 pixels high and no higher than the header itself, with the ends 1 pixel in to
    // match the panel.
    const auto lineHeight = std::min(bounds.getHeight(), 2);
    bottomLine.setBounds(1, bounds.getHeight() - lineHeight, std::max(0, bounds.getWidth() - 2), lineHeight);
}

void MixerChannelStrip::Header::lookAndFeelChanged()
{
    if (LookAndFeel::get(*this) == nullptr)
        return;
    defaultNameLabel.setColour(korvalund::Label::textColourId, ColourScheme::getStandardColourScheme().grey7);
}

// A new parent can bring a look and feel that was not to be found before, so the colour is set
// again.
void MixerChannelStrip::Header::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

// The strip -------------------------------------------------------------------------------------

MixerChannelStrip::MixerChannelStrip(const vov::MixId& mixIdToUse, const MixerChannel& channelToShow,
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : mixId(mixIdToUse)
    , channel(channelToShow)
    , monitors(buildMeterLevelMonitorMap(channelToShow, modelToUse, dispatcherToUse))
    , header(mixIdToUse, channelToShow, modelToUse, dispatcherToUse)
    , controls(getStandardMeterRange(),
          mixerChannel::isStereo(channelToShow) ? MixerChannelStripControls::MeterType::stereo
                                                : MixerChannelStripControls::MeterType::mono,
          MuteSoloButton::Style::abbreviated)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    for (auto& [type, monitor] : monitors)
        monitor->setShownBy(*this);
    panel.setBorderThickness(1.0f);
    panel.setCornerRadius(4.0f);

    const auto pan = mixerChannel::getPan(channel);
    controls.setPanSliderDisplayed(pan.has_value());
    // Fills in the controls before their callbacks are set below, so the starting values cannot go
    // out as actions.
    refreshControlsFromChannel();

    // The callbacks read the ids when they run and address the main id, for a stereo pair as for a
    // single channel.
    controls.onLevelChanged = [this](const utils::Level& level)
    { dispatcher.dispatch<actions::SetMixerLevel>(mixId, mainId(), level); };
    controls.onPanChanged = [this](const vov::PanPosition& position)
    { dispatcher.dispatch<actions::SetMixerPan>(mixId, mainId(), position); };
    controls.onMuteChanged = [this](bool muted) { dispatcher.dispatch<actions::SetMixerMute>(mixId, mainId(), Mute(muted)); };
    controls.onSoloChanged = [this](bool soloed) { dispatcher.dispatch<actions::SetMixerSolo>(mixId, mainId(), Solo(soloed)); };

    addAndMakeVisible(panel);
    addAndMakeVisible(header);
    addAndMakeVisible(controls);
    // Its meter changes thirty times a second: the strip paints what it holds in one walk.
    korvalund::SubtreePainter::install(*this);
    setWantsKeyboardFocus(false);
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(mixerChannel::getName(channel));
    // Gives the starting state only; onMixerChannelAvailabilityChanged follows later changes.
    setEnabled(model.isMixerChannelAvailable(mixId, mainId()));

    // Has no effect while there is no look and feel; lookAndFeelChanged then sets the colours
    // later.
    updateMeterColours();
    model.addListener(*this, true);
}

// The controls outlive this body, so everything that could call back into the strip is detached
// first: the model, the meter refresh and the four callbacks.
MixerChannelStrip::~MixerChannelStrip()
{
    model.removeListener(*this);
    leaveMeterRefresh();
    controls.onLevelChanged = nullptr;
    controls.onPanChanged = nullptr;
    controls.onMuteChanged = nullptr;
    controls.onSoloChanged = nullptr;
}

// The header lies on the panel's top edge, so both need the same corners or one would stick out
// beyond the other's curve.
void MixerChannelStrip::setCornersToRound(const std::set<korvalund::Corners>& corners)
{
    panel.setCornersToRound(corners);
    header.setCornersToRound(corners);
    panel.repaint();
    header.repaint();
}

// Writes the whole stored channel into the controls instead of one changed value. The override
// marks depend on several values at once: a new effective mute can alter both without the
// channel's own mute or solo changing.
void MixerChannelStrip::refreshControlsFromChannel()
{
    controls.setLevel(mixerChannel::getLevel(channel));
    // A channel without a pan value leaves the slider untouched; the constructor does not display
    // it.
    if (const auto pan = mixerChannel::getPan(channel))
        controls.setPan(*pan);
    controls.setMute(static_cast<bool>(mixerChannel::getMute(channel)));
    controls.setMuteIsOverriden(isMixerStripMuteOverridden(channel));
    controls.setSolo(static_cast<bool>(mixerChannel::getSolo(channel)));
    controls.setSoloIsOverriden(isMixerStripSoloOverridden(channel));
}

// Goes by the effective mute, not by the channel's own button. A channel silenced by a solo
// elsewhere turns grey with its mute off, and one that is muted but let through keeps its colours.
void MixerChannelStrip::updateMeterColours()
{
    auto* lookAndFeel = LookAndFeel::get(*this);
    if (lookAndFeel == nullptr)
        return;
    const auto scheme = lookAndFeel->getColourScheme();
    const auto muted = static_cast<bool>(mixerChannel::getEffectiveMute(channel));
    controls.setColour(meterBarLowColourId, muted ? scheme.grey11 : scheme.meterLow);
    controls.setColour(meterBarMidColourId, muted ? scheme.grey11 : scheme.meterMid);
    controls.setColour(meterBarHighColourId, muted ? scheme.grey11 : scheme.meterHigh);
    controls.repaint();
}

// A stereo meter takes its two bars from the main and linked monitors, a mono meter from the main
// one alone.
void MixerChannelStrip::refreshMeter()
{
    using Type = MixerMeterLevelMonitor::Type;
    const auto enabled = isEnabled();
    const auto levelOf = [&](Type type)
    {
        const auto found = monitors.find(type);
        // A disabled strip gets a default level in place of its readings, as does a type without a
        // monitor, such as the linked one of a mono channel.
        return enabled && found != monitors.end() ? found->second->getLevelWithEnvelopeApplied(0) : utils::Level {};
    };
    if (controls.getMeterType() == MixerChannelStripControls::MeterType::stereo)
        controls.setStereoMeterLevels(levelOf(Type::main), levelOf(Type::linked));
    else
        controls.setMonoMeterLevel(levelOf(Type::main));
}

void MixerChannelStrip::resized()
{
    const auto bounds = getLocalBounds();
    panel.setBounds(bounds);
    // The header may take the whole strip when that is lower than the header's minimum; the
    // controls then get an empty area.
    const auto headerHeight = std::min(bounds.getHeight(), juce::roundToInt(header.getMinimumHeight()));
    auto rest = bounds;
    header.setBounds(rest.removeFromTop(headerHeight));
    controls.setBounds(rest);
}

// Covers every pixel, corners included, because lookAndFeelChanged may have declared the strip
// opaque.
void MixerChannelStrip::paint(juce::Graphics& g)
{
    g.fillAll(behind);
}

void MixerChannelStrip::lookAndFeelChanged()
{
    // The base class gets its call first, even when the strip itself finds no look and feel and
    // stops below.
    korvalund::DimmableComponent::lookAndFeelChanged();
    auto* lookAndFeel = LookAndFeel::get(*this);
    if (lookAndFeel == nullptr)
        return;
    // Opaque, the page's colour in the corners: at every frame the framework searches each parent
    // above a repainted meter for the opaque parts under it, and otherwise walked every control of
    // every strip.
    behind = findColour(contentBackgroundColourId, true);
    // A colour with transparency must not be declared opaque, or what lies behind the strip would
    // not be painted.
    setOpaque(behind.isOpaque());
    panel.setColour(korvalund::BorderedPanel::backgroundColourId, lookAndFeel->findColour(mixerStripBackgroundColourId));
    panel.setColour(korvalund::BorderedPanel::borderColourId, lookAndFeel->findColour(mixerStripBorderColourId));
    panel.repaint();
    header.setColour(korvalund::BorderedPanel::backgroundColourId, lookAndFeel->findColour(mixerStripNameBackgroundColourId));
    header.setColour(korvalund::Label::textColourId, lookAndFeel->findColour(mixerStripTextColourId));
    updateMeterColours();
}

// Moving to another parent can change the page that refreshes the meter as well as the inherited
// look and feel, so both are looked up again. The destructor leaves the refresh.
void MixerChannelStrip::parentHierarchyChanged()
{
    korvalund::DimmableComponent::parentHierarchyChanged();
    joinPageMeterRefresh(*this);
    lookAndFeelChanged();
}

// The strip is a group to assistive technology. Its focus action is supplied here, because the
// strip itself does not want keyboard focus.
std::unique_ptr<juce::AccessibilityHandler> MixerChannelStrip::createAccessibilityHandler()
{
    return std::make_unique<korvalund::OffScreenAccessibilityHandler>(*this, juce::AccessibilityRole::group,
        juce::AccessibilityActions().addAction(
            juce::AccessibilityActionType::focus, makeAutoScrollAccessibilityAction(*this)));
}

// A report is about one mono channel, even when this strip shows a pair. The side with the
// matching id takes the new values and the other keeps its own; a report for another mix or
// channel returns before anything is refreshed.
void MixerChannelStrip::onModelMixerChannelControlsChanged(
    const vov::MixId& changedMix, const MonoMixerChannel& reported, Model::MixerControl control)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (changedMix != mixId)
        return;
    if (auto* mono = std::get_if<MonoMixerChannel>(&channel))
    {
        if (reported.id != mono->id)
            return;
        // Only the controls are replaced; the rest of the stored channel, such as its id, stays as
        // it was.
        mono->controls = reported.controls;
    }
    else
    {
        // What is not a mono channel has to be a pair here: std::get throws for any other type.
        auto& pair = std::get<StereoMixerChannel>(channel);
        if (reported.id == pair.left.id)
            pair.left.controls = reported.controls;
        else if (reported.id == pair.right.id)
            pair.right.controls = reported.controls;
        else
            return;
    }
    refreshControlsFromChannel();
    // The monitors were built with the earlier channel and have to be given the updated one.
    for (auto& [type, monitor] : monitors)
        monitor->setMixerChannel(channel);
    // The bar colours depend on the effective mute alone, so other changes, such as a fader move,
    // skip the recolouring and its repaint.
    if (control == Model::MixerControl::effectiveMute)
        updateMeterColours();
}

void MixerChannelStrip::onMixerChannelAvailabilityChanged(
    const Model&, const vov::MixId& changedMix, const vov::SourceId& sourceId)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Only the main id counts, for a pair too. The state is read from the model again, and a
    // disabled strip also stops showing meter readings.
    if (changedMix == mixId && sourceId == mainId())
        setEnabled(model.isMixerChannelAvailable(mixId, mainId()));
}

// The monitors took the mode when they were built, so each one is told of the new mode.
void MixerChannelStrip::onMixerMeteringModeChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto mode = model.getMixerMeteringMode();
    for (auto& [type, monitor] : monitors)
        monitor->setMode(mode);
}

} // namespace tamberly
