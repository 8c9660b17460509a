/*
 * Shows one mix as a vertical strip: an editable name in a coloured header, level, mute and a
 * stereo meter below it, and a warning and a direct monitor switch that stay hidden until needed.
 * User changes leave as dispatched actions, while the model's listener calls bring the controls in
 * line with what it reports. The strip and its header each hold a copy of the mix and register
 * with the model separately, so each has to remove itself again. Layout starts from minimum
 * heights that depend on fonts and text, so a change of text or of a label's visibility is
 * followed by a new layout.
 */
#include "ui/mixer/MixBusChannelStrip.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/MixColourMenuItem.h"
#include "ui/meters/MeterScale.h"
#include "ui/mixer/MixerChannelStrip.h"
#include "ui/navigation/ScrollContainer.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "korvalund/widgets/SubtreePainter.h"
#include "korvalund/widgets/TextLayoutCache.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// Shared by the name field and the default name below it, so that both are centred as one column.
constexpr float mixBusHeaderItemWidth = 90.0f;
// Used to measure the wrapped text as well as to lay it out: the measured height only fits while
// both use the same width.
constexpr float mixBusWarningLabelWidth = 64.0f;
constexpr int mixBusSwitchTopGap = 8;

// Builds the switch's title. Without a known mode it is the localised name alone; with one, the
// mode follows after a comma. A mode other than mono reads as stereo.
juce::String getDirectMonitorButtonText(std::optional<vov::DirectMonitorMode> mode)
{
    const auto text = localise(strings::directMonitor);
    if (! mode.has_value())
        return text;
    return text + ", " + (*mode == vov::DirectMonitorMode::mono ? localise(strings::mono) : localise(strings::stereo));
}

// Rounds up so that text keeps its last row of pixels: a height of 41.2 becomes 42, where rounding
// to the nearest would give 41 and cut it.
int mixBusCeilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

// The header ------------------------------------------------------------------------------------

MixBusChannelStrip::Header::Header(
    const Mix& mixToShow, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : defaultNameLabel(korvalund::LabelText(mixToShow.name), bodySmallFontId)
    , staticNameLabel(korvalund::LabelText(juce::String()), bodyMediumFontId)
    , mix(mixToShow)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    using korvalund::Corners;
    // Only the top corners are rounded; the lower edge stays straight where the colour stripe runs
    // along it.
    panel.setBorderThickness(0.0f);
    panel.setCornersToRound({ Corners::topLeft, Corners::topRight });
    panel.setCornerRadius(3.0f);
    addAndMakeVisible(panel);

    nameEditor.setComponentID(ChildComponentIds::nameEditorId);
    nameEditor.setJustification(juce::Justification::centred);
    nameEditor.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    nameEditor.setFont(bodyMediumFontId);
    nameEditor.setBorder(juce::BorderSize<int>(2, 4, 2, 4));
    nameEditor.setEditorTitle(localise(strings::mixName));
    nameEditor.setText(getShownName(), juce::dontSendNotification);
    // The default name makes way while the user types; handleEditEnded decides whether it comes
    // back.
    nameEditor.onActivated = [this] { defaultNameLabel.setVisible(false); };
    nameEditor.onDeactivated = [this](TextField::DeactivationCause cause) { handleEditEnded(cause); };

    defaultNameLabel.setComponentID(ChildComponentIds::defaultNameLabelId);
    defaultNameLabel.setJustificationType(juce::Justification::centred);
    staticNameLabel.setComponentID(ChildComponentIds::staticNameLabelId);
    staticNameLabel.setJustificationType(juce::Justification::centred);
    staticNameLabel.setWrappingEnabled(true);
    staticNameLabel.setAccessible(false);

    addAndMakeVisible(nameEditor);
    // Added without being shown: the default name appears only for a mix with a custom name, the
    // static name only after showStaticName.
    addChildComponent(defaultNameLabel);
    addChildComponent(staticNameLabel);
    defaultNameLabel.setVisible(model.getCustomMixName(mix).has_value());

    colourStripe.setComponentID(ChildComponentIds::colourStripeId);
    colourStripe.setAccessible(false);
    colourStripe.setInterceptsMouseClicks(false, false);
    // The colour is looked up through the parents at paint time, so updateMixColour can set it on
    // the header and then just repaint the stripe.
    colourStripe.setPaintFunction([this](juce::Graphics& g)
        { g.fillAll(colourStripe.findColour(mixerStripHeaderColourId, true)); });
    addAndMakeVisible(colourStripe);

    // A mix without a colour of its own in the model starts with the default that belongs to its
    // name.
    updateMixColour(mix.id, model.getMixColour(mix.id).value_or(mixColour::getDefaultForMix(mix.name)));
    updatePreviewText();
    model.addListener(*this, true);
}

// The field still exists while this body runs and its callbacks capture this header, so they are
// cleared before any member is destroyed. Leaving the model comes first, so that no report arrives
// during the teardown.
MixBusChannelStrip::Header::~Header()
{
    model.removeListener(*this);
    nameEditor.onActivated = nullptr;
    nameEditor.onDeactivated = nullptr;
}

// Counts the default name's line even while that label is hidden, so the header keeps its height
// when a custom name comes or goes. A field of 22 and a label of 14 pixels give 22 + 4 + 14 + 4 =
// 44.
float MixBusChannelStrip::Header::getMinimumHeight() const
{
    return nameEditor.getMinimumHeight() + 4.0f + defaultNameLabel.getMinimumHeight(korvalund::unlimitedTextExtent) + 4.0f;
}

// Asks the model each time, because the copied mix does not follow custom names: mix.name stays
// the default that submitCustomName compares with.
juce::String MixBusChannelStrip::Header::getShownName() const
{
    return model.getMixDisplayName(mix);
}

// Reports for other mixes end here. The panel takes the colour at 15 percent opacity as a tint;
// the full colour is stored on the header itself, where the stripe finds it when painting.
void MixBusChannelStrip::Header::updateMixColour(const vov::MixId& mixId, MixColour colour)
{
    if (! (mixId == mix.id))
        return;
    const auto shown = getMixColourPaletteColour(colour);
    panel.setColour(korvalund::BorderedPanel::backgroundColourId, shown.withAlpha(0.15f));
    panel.repaint();
    setColour(mixerStripHeaderColourId, shown);
    colourStripe.repaint();
}

// Depends on whether a custom name exists, so it has to run again whenever the model reports a
// name for this mix.
void MixBusChannelStrip::Header::updatePreviewText()
{
    if (model.getCustomMixName(mix).has_value())
        nameEditor.clearCustomPreviewText();
    else
        nameEditor.setCustomPreviewText(mix.name);
}

// Lets getCustomNameToSubmit decide what the typed text means: an unchanged name sends nothing,
// and an emptied field or the default name sends an empty string. With the default "Mix A" and
// "Drums" on show, typing "Mix A" therefore dispatches "".
void MixBusChannelStrip::Header::submitCustomName()
{
    const auto customName = getCustomNameToSubmit(nameEditor.getText(), getShownName(), mix.name);
    if (! customName.has_value())
        return;
    // Until the model answers, the field shows what the name will be.
    if (customName->isEmpty())
        nameEditor.setText(mix.name, juce::dontSendNotification);
    // The name is filed under the mix's left source, the same one onCustomInputNameChanged checks
    // reported entries against.
    dispatcher.dispatch<actions::SetStereoCustomName>(mix.leftMixerSource, mix.name, *customName);
}

// Puts fixed text in place of the field. The header has no way back to the field; its other
// methods test whether the static label is visible and then keep the default name hidden.
void MixBusChannelStrip::Header::showStaticName(const juce::String& name)
{
    nameEditor.setVisible(false);
    defaultNameLabel.setVisible(false);
    staticNameLabel.setText(korvalund::LabelText(name));
    staticNameLabel.setVisible(true);
    layOutIfSized();
}

// A cause that commits submits the text. Any other puts back the name the model holds now, which
// may differ from the one shown when the edit began.
void MixBusChannelStrip::Header::handleEditEnded(TextField::DeactivationCause cause)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (nameEditor.commitsOnEnd(cause))
        submitCustomName();
    else
        nameEditor.setText(getShownName(), juce::dontSendNotification);
    // Starting the edit hid this label, so its state is worked out again. After a submit the model
    // may still hold the old name; its report then sets the label once more.
    defaultNameLabel.setVisible(! staticNameLabel.isVisible() && model.getCustomMixName(mix).has_value());
    layOutIfSized();
}

void MixBusChannelStrip::Header::onCustomInputNameChanged(const Model&, const customChannelName::Entry& entry)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! customChannelName::isEntryFor(mix.leftMixerSource, entry))
        return;
    // A half-typed name is the user's: the end of the edit reads the new name.
    if (nameEditor.getState() == TextField::State::editing)
        return;
    nameEditor.setText(getShownName(), juce::dontSendNotification);
    // A name the side bar forces stays in place.
    defaultNameLabel.setVisible(! staticNameLabel.isVisible() && model.getCustomMixName(mix).has_value());
    layOutIfSized();
    updatePreviewText();
}

void MixBusChannelStrip::Header::onModelMixColourChanged(const vov::MixId& mixId, MixColour colour)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateMixColour(mixId, colour);
}

// Showing or hiding a label leaves the header's bounds as they are, so no layout would follow by
// itself. An empty header is skipped, since its first real size brings a layout anyway.
void MixBusChannelStrip::Header::layOutIfSized()
{
    if (! getLocalBounds().isEmpty())
        resized();
}

void MixBusChannelStrip::Header::resized()
{
    const auto bounds = getLocalBounds();
    // The inset is limited to half the size, so opposite edges cannot cross: a width of 1 gives 1
    // / 2 = 0 and no inset at all.
    panel.setBounds(bounds.reduced(std::min(1, bounds.getWidth() / 2), std::min(1, bounds.getHeight() / 2)));
    staticNameLabel.setBounds(bounds.reduced(std::min(4, bounds.getWidth() / 2), std::min(4, bounds.getHeight() / 2)));

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.items.add(juce::FlexItem(nameEditor).withWidth(mixBusHeaderItemWidth).withHeight(nameEditor.getMinimumHeight()));
    // A hidden default name is left out of the column, which lets the field move to the middle.
    // This is why each change of the label's visibility needs a layout.
    if (defaultNameLabel.isVisible())
        box.items.add(juce::FlexItem(defaultNameLabel)
                          .withWidth(mixBusHeaderItemWidth)
                          .withHeight(defaultNameLabel.getMinimumHeight(korvalund::unlimitedTextExtent)));
    box.performLayout(bounds.toFloat());

    // The stripe is 2 pixels high, or less in a lower header, and sits on the bottom edge, 1 pixel
    // in from each side like the panel.
    const auto stripeHeight = std::min(bounds.getHeight(), 2);
    colourStripe.setBounds(1, bounds.getHeight() - stripeHeight, std::max(0, bounds.getWidth() - 2), stripeHeight);
}

void MixBusChannelStrip::Header::lookAndFeelChanged()
{
    if (LookAndFeel::get(*this) == nullptr)
        return;
    defaultNameLabel.setColour(korvalund::Label::textColourId, ColourScheme::getStandardColourScheme().grey7);
}

// The look and feel is inherited from the parents, so a move in the tree may be the first moment
// lookAndFeelChanged finds one.
void MixBusChannelStrip::Header::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

// The warning -----------------------------------------------------------------------------------

MixBusChannelStrip::Warning::Warning()
    : icon(icons::error::medium)
    , label(korvalund::LabelText(juce::String()), captionFontId)
{
    label.setWrappingEnabled(true);
    label.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(icon);
    addAndMakeVisible(label);
}

// The wider of text and icon decides: an icon of 24 pixels gives 64, one of 80 gives 80.
float MixBusChannelStrip::Warning::getMinimumWidth() const
{
    return std::max(mixBusWarningLabelWidth, static_cast<float>(icon.getNaturalWidth()));
}

// Adds up the same items that resized stacks, so the two must change together. An icon of 24 and
// text of 29.3 pixels give 57.3, rounded up to 58.
float MixBusChannelStrip::Warning::getMinimumHeight() const
{
    return std::ceil(static_cast<float>(icon.getNaturalHeight()) + 4.0f + label.getMinimumHeight(mixBusWarningLabelWidth));
}

void MixBusChannelStrip::Warning::setUpColours()
{
    auto* lookAndFeel = LookAndFeel::get(*this);
    if (lookAndFeel == nullptr)
        return;
    const auto iconColour = lookAndFeel->findColour(mixBusWarningIconColourId);
    icon.setColour(korvalund::iconColourId, iconColour);
    // Disabling the icon, on its own or through a parent, leaves the warning in the same colour.
    icon.setColour(korvalund::disabledIconColourId, iconColour);
    label.setColour(korvalund::Label::textColourId, lookAndFeel->findColour(mixBusWarningTextColourId));
}

void MixBusChannelStrip::Warning::resized()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::center;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    column.items.add(juce::FlexItem(icon)
                         .withWidth(static_cast<float>(icon.getNaturalWidth()))
                         .withHeight(static_cast<float>(icon.getNaturalHeight())));
    // This empty item is the gap of 4 that getMinimumHeight counts between icon and text.
    column.items.add(juce::FlexItem().withHeight(4.0f));
    column.items.add(juce::FlexItem(label)
                         .withWidth(mixBusWarningLabelWidth)
                         .withHeight(std::ceil(label.getMinimumHeight(mixBusWarningLabelWidth))));
    column.performLayout(getLocalBounds());
}

// The strip -------------------------------------------------------------------------------------

MixBusChannelStrip::MixBusChannelStrip(
    const Mix& mixToShow, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : mix(mixToShow)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
    , meterLevelMonitor(mixToShow, getStandardMeterRange(), dispatcherToUse)
    , header(mixToShow, modelToUse, dispatcherToUse)
    , controls(getStandardMeterRange(), MixerChannelStripControls::MeterType::stereo, MuteSoloButton::Style::full)
{
    meterLevelMonitor.setShownBy(*this);
    setComponentID(ChildComponentIds::stripId);
    panel.setBorderThickness(1.0f);
    panel.setCornerRadius(4.0f);

    // Level and mute are optional in a mix. One that is absent gets a hidden control and no
    // callback.
    controls.setLevelSliderShouldBeVisible(mix.controls.level.has_value());
    controls.setPanSliderShouldBeVisible(false);
    controls.setMuteButtonShouldBeVisible(mix.controls.mute.has_value());
    controls.setSoloButtonShouldBeVisible(false);
    if (mix.controls.level.has_value())
    {
        // The value goes in before the callback is set, so filling in the control cannot send the
        // level back as an action. The mute below follows the same order.
        controls.setLevel(*mix.controls.level);
        controls.onLevelChanged = [this](const utils::Level& level)
        { dispatcher.dispatch<actions::SetMixLevel>(mix.id, level); };
    }
    if (mix.controls.mute.has_value())
    {
        controls.setMute(static_cast<bool>(*mix.controls.mute));
        controls.onMuteChanged = [this](bool muted) { dispatcher.dispatch<actions::SetMixMute>(mix.id, Mute(muted)); };
    }

    warning.setComponentID(ChildComponentIds::warningId);
    directMonitorSwitch.setComponentID(ChildComponentIds::directMonitorSwitchId);

    addAndMakeVisible(panel);
    addAndMakeVisible(header);
    addAndMakeVisible(controls);
    addChildComponent(warning);
    addChildComponent(directMonitorSwitch);
    // Its meter changes thirty times a second: the strip paints what it holds in one walk.
    korvalund::SubtreePainter::install(*this);
    // The strip takes no keyboard focus itself, but as a focus container it keeps the traversal of
    // its controls together.
    setWantsKeyboardFocus(false);
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(model.getMixDisplayName(mix));

    const auto directMonitorEnabled = model.getDirectMonitorEnabled();
    // The switch needs both a direct monitor state from the model and a mix whose own name
    // contains "Direct", in that spelling and case. A custom name has no influence, because
    // mix.name stays the default.
    if (directMonitorEnabled.has_value() && mix.name.contains("Direct"))
    {
        directMonitorSwitch.setToggleState(*directMonitorEnabled, juce::dontSendNotification);
        directMonitorSwitch.setTitle(getDirectMonitorButtonText(model.getDirectMonitorMode()));
        directMonitorSwitch.onClick = [this]
        { dispatcher.dispatch<actions::SetDirectMonitorEnabled>(directMonitorSwitch.getToggleState()); };
        directMonitorSwitch.setVisible(true);
    }

    // Registered last, so that a report finds the controls, title and switch already set up.
    model.addListener(*this, true);
}

// Cuts the ways back into the strip while its members still exist: the model's reports, the meter
// refresh, and the callbacks that capture this.
MixBusChannelStrip::~MixBusChannelStrip()
{
    model.removeListener(*this);
    leaveMeterRefresh();
    controls.onLevelChanged = nullptr;
    controls.onMuteChanged = nullptr;
    directMonitorSwitch.onClick = nullptr;
}

// Only the header shows the override; the strip's accessible title keeps following the model's
// name.
void MixBusChannelStrip::setMixNameOverride(const juce::String& name)
{
    header.showStaticName(name);
    resized();
}

void MixBusChannelStrip::setPanSliderDisplayed(bool shouldBeDisplayed)
{
    controls.setPanSliderDisplayed(shouldBeDisplayed);
    resized();
}

// The text's height depends on how it wraps, and the warning is centred by that height, so new
// text needs a new layout.
void MixBusChannelStrip::setWarningText(const juce::String& text)
{
    warning.setText(text);
    resized();
}

// The warning takes the controls' place: after a call exactly one of the two is set visible. The
// header and the direct monitor switch are left alone.
void MixBusChannelStrip::setWarningVisible(bool shouldBeVisible)
{
    warning.setVisible(shouldBeVisible);
    controls.setVisible(! shouldBeVisible);
}

// Both sides come from the one monitor of this mix. While the controls are disabled a default
// level stands in for the readings, so the meter does not go on moving.
void MixBusChannelStrip::refreshMeter()
{
    const auto enabled = controls.isEnabled();
    controls.setStereoMeterLevels(enabled ? meterLevelMonitor.getLeftLevelWithEnvelopeApplied() : utils::Level {},
        enabled ? meterLevelMonitor.getRightLevelWithEnvelopeApplied() : utils::Level {});
}

// The header takes its minimum height from the top and the controls fill the rest. The warning and
// the switch keep their own sizes and lie centred over the controls' area.
void MixBusChannelStrip::resized()
{
    const auto bounds = getLocalBounds();
    panel.setBounds(bounds);

    // A strip lower than its header gives the header everything: at 30 pixels and a minimum of 44
    // the header gets 30 and the controls 0.
    const auto headerHeight = std::min(bounds.getHeight(), mixBusCeilToInt(header.getMinimumHeight()));
    auto rest = bounds;
    header.setBounds(rest.removeFromTop(headerHeight));
    controls.setBounds(rest);
    const auto below = rest.getHeight();

    const auto warningWidth = mixBusCeilToInt(warning.getMinimumWidth());
    const auto warningHeight = mixBusCeilToInt(warning.getMinimumHeight());
    // Centred in the space below the header: with a header of 44, 200 pixels below it and a
    // warning of 58, the top is 44 + (200 - 58) / 2 = 115.
    warning.setBounds((bounds.getWidth() - warningWidth) / 2, headerHeight + (below - warningHeight) / 2, warningWidth,
        warningHeight);

    const auto switchWidth = mixBusCeilToInt(directMonitorSwitch.getMinimumWidth());
    const auto switchHeight = mixBusCeilToInt(directMonitorSwitch.getMinimumHeight());
    auto switchTop = headerHeight + std::min(mixBusSwitchTopGap, below);
    const auto spaceLeft = bounds.getHeight() - switchTop;
    // When room is short the switch moves up by half of what is missing, so both ends share the
    // loss. In a strip of 70 with a header of 44 it starts at 52 with 18 pixels left; a switch of
    // 24 moves up 3, to 49.
    if (spaceLeft < switchHeight)
        switchTop -= (switchHeight - spaceLeft) / 2;
    directMonitorSwitch.setBounds((bounds.getWidth() - switchWidth) / 2, switchTop, switchWidth, switchHeight);
}

// Fills the whole area, as an opaque component must. The colour and the opaque flag are set
// together in lookAndFeelChanged.
void MixBusChannelStrip::paint(juce::Graphics& g)
{
    g.fillAll(behind);
}

void MixBusChannelStrip::lookAndFeelChanged()
{
    auto* lookAndFeel = LookAndFeel::get(*this);
    if (lookAndFeel == nullptr)
        return;
    // Opaque in the page's colour, as the mixer strips are: otherwise every frame of its meter
    // searched the side bar and the page around it for what lies under the bar.
    behind = findColour(contentBackgroundColourId, true);
    // Claimed only for a colour without transparency; otherwise the framework would skip painting
    // what still shows through.
    setOpaque(behind.isOpaque());
    const auto scheme = lookAndFeel->getColourScheme();
    // Lets the page colour filled in by paint show inside the border.
    panel.setColour(korvalund::BorderedPanel::backgroundColourId, juce::Colours::transparentBlack);
    panel.setColour(korvalund::BorderedPanel::borderColourId, scheme.grey1.withAlpha(0.2f));
    panel.repaint();
    header.setColour(korvalund::Label::textColourId, lookAndFeel->findColour(mixerStripTextColourId));
    controls.setColour(sliderTrackColourId, scheme.grey1.withAlpha(0.13f));
    warning.setUpColours();
}

// The strip's place in the tree decides both what drives its meter and which look and feel it
// inherits, so both are taken up again after a move.
void MixBusChannelStrip::parentHierarchyChanged()
{
    joinPageMeterRefresh(*this);
    lookAndFeelChanged();
}

// Presents the strip as a titled group and gives it a focus action, although the strip itself
// takes no keyboard focus.
std::unique_ptr<juce::AccessibilityHandler> MixBusChannelStrip::createAccessibilityHandler()
{
    return std::make_unique<korvalund::OffScreenAccessibilityHandler>(*this, juce::AccessibilityRole::group,
        juce::AccessibilityActions().addAction(
            juce::AccessibilityActionType::focus, makeAutoScrollAccessibilityAction(*this)));
}

// Reports cover all mixes, so other ids are dropped. The copied mix is updated with the slider to
// keep the two in agreement.
void MixBusChannelStrip::onModelMixLevelChanged(const vov::MixId& mixId, const utils::Level& level)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! (mixId == mix.id))
        return;
    mix.controls.level = level;
    controls.setLevel(level);
}

// Updates the value only: whether the mute button is visible was settled in the constructor and
// does not follow later reports.
void MixBusChannelStrip::onModelMixMuteChanged(const vov::MixId& mixId, const Mute& mute)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! (mixId == mix.id))
        return;
    mix.controls.mute = mute;
    controls.setMute(static_cast<bool>(mute));
}

void MixBusChannelStrip::onModelDirectMonitorEnabledChanged(bool enabled)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The state comes from the model, so it is set without a notification, which would run onClick
    // and dispatch it again.
    directMonitorSwitch.setToggleState(enabled, juce::dontSendNotification);
    // Never while a name is being typed: the field submits on focus loss. Nor while another
    // control has the keyboard: a phone's or a preset's switch must not take the user's next keys.
    if (korvalund::isShowingOrOnDesktop(directMonitorSwitch) && ! isTextBeingEditedInWindowOf(*this)
        && ! korvalund::isAnotherControlFocused(directMonitorSwitch))
        directMonitorSwitch.grabKeyboardFocus();
}

void MixBusChannelStrip::onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode)
{
    KC_ASSERT_MESSAGE_THREAD();
    directMonitorSwitch.setTitle(getDirectMonitorButtonText(mode));
    // A component has no handler while it is not accessible or not in a window; the title is then
    // simply read later.
    if (auto* handler = directMonitorSwitch.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

// The header listens for the same entry and updates the visible name. This updates the accessible
// title, and does so even while the field is being edited.
void MixBusChannelStrip::onCustomInputNameChanged(const Model&, const customChannelName::Entry& entry)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! customChannelName::isEntryFor(mix.leftMixerSource, entry))
        return;
    setTitle(model.getMixDisplayName(mix));
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

} // namespace tamberly
