/*
 * Builds the strip for one input channel: a selector button at the back, a card over it, then the
 * channel's controls and, where auto gain is supported, a panel that swaps places with those
 * controls. The strip keeps its own copy of the channel. User clicks go out as dispatched actions,
 * and the results come back through the model listener callbacks, which refresh the copy, the
 * button's toggle state, the spoken title and the keyboard focus. Colours are worked out from
 * selection and hover, then faded in by an animation that exists once a valid look and feel has
 * been found.
 */
#include "ui/inputs/InputChannelStrip.h"

#include "korvalund/widgets/BackdropImage.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/InputActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/LookAndFeel.h"
#include "ui/navigation/ScrollContainer.h"
#include "ui/text/TextField.h"
#include "ui/inputs/ChannelStripLayout.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "korvalund/platform/FormatString.h"
#include "vov/IdentifierValue.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float cardCornerRadius = 4.0f;

juce::String getSelectorId(const GenericChannel& channel)
{
    // A channel without a number gets the bare prefix as its ID.
    const auto number = vov::getValue(genericChannel::getId(channel));
    return InputChannelStrip::ChildComponentIds::inputChannelStripSelectorId
        + (number.has_value() ? juce::String(*number) : juce::String());
}

// Dereferences the mode unchecked, so callers must first make sure that it has a value.
juce::String getModeText(const InputChannel& channel)
{
    // With one mode or none to choose from, the mode is read out as fixed.
    const auto fixed = channel.availableInputModes.size() <= 1;
    return inputModeToScreenReaderString(*channel.controls.mode, fixed);
}

} // namespace

// The order in the body matters: children are added back to front, and the strip registers with
// the model last, so that a callback finds the button, controls and panel in place.
InputChannelStrip::InputChannelStrip(const GenericChannel& channelToShow, const InputChannelStripOptions& options,
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, int index)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , channel(channelToShow)
    , showStripSelector(options.showStripSelector)
    , controls(InputChannelControls::create(channelToShow, options, modelToUse, dispatcherToUse, index))
{
    setComponentID(ChildComponentIds::inputChannelStripId + genericChannel::getName(channel));
    card.setCornerRadius(cardCornerRadius);
    card.setBorderThickness(1.0f);
    // Drawn again only where the strip's meter bar does not cover it.
    card.setCachedComponentImage(new korvalund::BackdropImage(card));

    const auto name = genericChannel::getName(channel);
    selectorButton.setComponentID(getSelectorId(channel));
    selectorButton.setTitle(name);
    selectorButton.setHelpText(korvalund::formatString(localise(strings::selectChannel), { { "ChannelName", name } }));
    selectorButton.setClickingTogglesState(true);
    selectorButton.setWantsKeyboardFocus(true);
    // The controls lie over the button and would take the mouse from it. Listening to them and
    // their nested children lets the button see those events too.
    controls->addMouseListener(&selectorButton, true);
    selectorButton.onClick = [this] { selectChannel(); };
    selectorButton.onInteractionStateChanged = [this]
    {
        // Null until lookAndFeelChanged() has run with a valid look and feel.
        if (colourAnimation != nullptr)
            colourAnimation->animateTo(getCurrentColourState());
    };

    addChildComponent(selectorButton);
    selectorButton.setVisible(showStripSelector);
    addAndMakeVisible(card);
    addAndMakeVisible(*controls);
    if (const auto* in = std::get_if<InputChannel>(&channel); in != nullptr && in->supportsAutoGain)
    {
        autoGainControls = std::make_unique<AutoGainControls>(in->id, model, dispatcher);
        // Added hidden; updateControlGroupVisibility() below decides whether it shows, so a strip
        // built while a session is running opens on the right view.
        addChildComponent(*autoGainControls);
    }
    updateControlGroupVisibility();
    updateScreenReaderTitle();

    setWantsKeyboardFocus(true);
    setFocusContainerType(FocusContainerType::focusContainer);
    model.addListener(*this, true);
}

InputChannelStrip::~InputChannelStrip()
{
    model.removeListener(*this);
    // The controls hold a plain pointer to the button as listener, so it is taken off before
    // either member is destroyed.
    if (controls != nullptr)
        controls->removeMouseListener(&selectorButton);
}

float InputChannelStrip::getMinimumWidth() const
{
    return static_cast<float>(channelStripLayout::getMinimumStripWidth(hasPreampControls(channel)));
}

float InputChannelStrip::getIdealWidth() const
{
    // The minimum wins over a smaller wish: with a minimum of 80 and controls asking for 60, the
    // result is 80.
    return std::max(getMinimumWidth(), controls != nullptr ? controls->getIdealWidth() : 0.0f);
}

float InputChannelStrip::getMinimumHeight() const
{
    return controls->getMinimumHeight();
}

float InputChannelStrip::getMaximumHeight() const
{
    return controls->getMaximumHeight();
}

float InputChannelStrip::getIdealHeight() const
{
    // Fractions are rounded up so that the whole-number layout does not start from less than the
    // controls need: 151.2 becomes 152.
    return static_cast<float>(channelStripLayout::getIdealStripHeight(
        static_cast<int>(std::ceil(getMinimumHeight())), static_cast<int>(std::ceil(getMaximumHeight()))));
}

// Only sends the request. The title and focus follow when the model reports the selection to
// onChannelSelectionChanged(). Channels of another kind send nothing.
void InputChannelStrip::selectChannel()
{
    if (const auto* in = std::get_if<InputChannel>(&channel))
        dispatcher.dispatch<actions::SelectInputChannel>(in->id);
}

bool InputChannelStrip::isSelected() const
{
    const auto* in = std::get_if<InputChannel>(&channel);
    return in != nullptr && model.isInputChannelSelected(in->id);
}

void InputChannelStrip::updateOverallChannelIndex(int index)
{
    controls->updateOverallChannelIndex(index);
}

// Without a panel this does nothing, as hiding the controls would leave the strip empty.
void InputChannelStrip::switchToAutoGainControls()
{
    if (autoGainControls == nullptr)
        return;
    controls->setVisible(false);
    autoGainControls->setVisible(true);
}

// Also runs on auto gain changes that do not concern this channel, so focus is moved only if the
// panel was visible and held it.
void InputChannelStrip::switchToInputChannelControls()
{
    if (autoGainControls == nullptr)
        return;
    // Hidden, the panel would hand the focus to the strip itself; the user's Done leaves it here.
    const auto panelHadFocus = autoGainControls->isVisible() && autoGainControls->hasKeyboardFocus(true);
    autoGainControls->setVisible(false);
    controls->setVisible(true);
    if (panelHadFocus)
        controls->takeFocusFromAutoGainPanel();
}

// Replaces the whole stored channel, not just the setting that changed. Returns false and leaves
// the copy alone if the report is for another channel or this strip shows no input channel.
bool InputChannelStrip::acceptReport(const InputChannel& reported)
{
    auto* in = std::get_if<InputChannel>(&channel);
    if (in == nullptr || in->id != reported.id)
        return false;
    *in = reported;
    return true;
}

// The panel shows only during a single-trigger session that has an entry for this channel. No
// session, another kind of session or a session for other channels brings the controls back.
void InputChannelStrip::updateControlGroupVisibility()
{
    const auto* in = std::get_if<InputChannel>(&channel);
    if (in == nullptr || autoGainControls == nullptr)
        return;
    const auto session = model.getAutoGainState();
    // Points into the local session above, so it must not be kept beyond this function.
    const auto* single = session.has_value() ? std::get_if<SingleTriggerAutoGain>(&*session) : nullptr;
    if (single != nullptr && single->states.count(in->id) != 0)
        switchToAutoGainControls();
    else
        switchToInputChannelControls();
}

// Joins the parts with commas, leaving out those that do not apply: a linked, selected channel
// without a mode gives its name, the linked text and the selected text.
void InputChannelStrip::updateScreenReaderTitle()
{
    auto title = genericChannel::getName(channel);
    if (const auto* in = std::get_if<InputChannel>(&channel))
    {
        if (in->controls.mode.has_value())
            title << ", " << getModeText(*in);
        if (in->controls.linked == true)
            title << ", " << localise(strings::linked);
        if (const auto selected = model.getSelectedInputChannel(); selected.has_value() && selected->id == in->id)
            title << ", " << localise(strings::selected);
    }
    setTitle(title);
}

// Takes the focus only if the strip is on screen, its channel is the model's selected one, no text
// is being edited in the window and no other control has the focus.
void InputChannelStrip::grabFocusIfSelected()
{
    const auto* in = std::get_if<InputChannel>(&channel);
    if (in == nullptr || ! isShowing())
        return;
    const auto selected = model.getSelectedInputChannel();
    if (! selected.has_value() || selected->id != in->id || isTextBeingEditedInWindowOf(*this))
        return;
    // The device's own select button and a phone's link reach here too: the user's next keys stay
    // with the control they are using. The user's own selection is made on this strip.
    if (korvalund::isAnotherControlFocused(*this))
        return;
    grabKeyboardFocus();
    // Callers rebuild the title first, so a screen reader told of the change here picks up the new
    // text.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

void InputChannelStrip::onChannelSelectionChanged(const InputChannel& selected)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto* in = std::get_if<InputChannel>(&channel);
    if (in == nullptr)
        return;
    // Runs for whichever channel was selected, so a strip that has lost the selection clears its
    // button here. Sending no notification keeps this from firing onClick and dispatching another
    // selection.
    selectorButton.setToggleState(selected.id == in->id, juce::dontSendNotification);
    updateScreenReaderTitle();
    grabFocusIfSelected();
}

void InputChannelStrip::onModelAutoGainStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlGroupVisibility();
}

void InputChannelStrip::onModelChannelLinkChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! acceptReport(reported))
        return;
    updateScreenReaderTitle();
    grabFocusIfSelected();
}

// Unlike a link change, a mode change leaves the focus where it is.
void InputChannelStrip::onModelInputModeChanged(const InputChannel& reported)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (acceptReport(reported))
        updateScreenReaderTitle();
}

// Selection takes priority over hover, so a selected strip keeps its colours under the mouse.
// Without the selector, the strip stays in its normal colours.
korvalund::ColourState InputChannelStrip::getCurrentColourState() const
{
    struct Ids
    {
        int fill, border, text;
    };
    auto ids = Ids { inputStripBackgroundColourId, inputStripBorderColourId, inputStripTextColourId };
    if (showStripSelector && selectorButton.getToggleState())
        ids = { inputStripBackgroundSelectedColourId, inputStripBorderSelectedColourId,
            inputStripTextSelectedColourId };
    else if (showStripSelector && (isMouseOver(true) || isMouseButtonDown(true)))
        ids = { inputStripBackgroundHoveredColourId, inputStripBorderHoveredColourId, inputStripTextHoveredColourId };
    korvalund::ColourState state;
    state.add({ korvalund::borderedPanelBackgroundColourId, findColour(ids.fill, true) });
    state.add({ korvalund::borderedPanelBorderColourId, findColour(ids.border, true) });
    state.add({ korvalund::labelTextColourId, findColour(ids.text, true) });
    return state;
}

// The new animation replaces one that may be halfway, and the colours are then set directly, so a
// theme change shows at once without a fade.
void InputChannelStrip::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this,
        std::make_unique<korvalund::EasingTransition>(
            juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut));
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

void InputChannelStrip::parentHierarchyChanged()
{
    // The look and feel and colours can be inherited from a parent, so they are looked up again
    // when the strip is added or moved.
    lookAndFeelChanged();
}

void InputChannelStrip::enablementChanged()
{
    shadow.setVisible(isEnabled());
}

// The outline comes from the card, so the card must already have its new bounds.
void InputChannelStrip::updateShadow()
{
    // The standard scheme's darkest grey whatever the theme: the shadow is the same on all.
    const korvalund::ShadowParameters parameters { ColourScheme::getStandardColourScheme().grey16.withAlpha(0.8f), 14,
        { 0, 4 }, 0 };
    shadow.shadow.setParameters({ parameters });
    shadow.offset = parameters.offset;
    shadow.margin = parameters.radius;
    shadow.path = card.getFillPath();
    shadow.shadowChanged();
    shadow.setVisible(isEnabled());
    shadow.repaint();
}

void InputChannelStrip::resized()
{
    // These children all fill the strip and overlap; the order in which the constructor added them
    // decides which is in front.
    for (auto* child : std::initializer_list<juce::Component*> { &selectorButton, &card, controls.get() })
        child->setBounds(getLocalBounds());
    if (autoGainControls != nullptr)
        autoGainControls->setBounds(getLocalBounds());
    updateShadow();
}

std::unique_ptr<juce::AccessibilityHandler> InputChannelStrip::createAccessibilityHandler()
{
    // The group is announced with the title that updateScreenReaderTitle() sets.
    return std::make_unique<korvalund::OffScreenAccessibilityHandler>(*this, juce::AccessibilityRole::group,
        juce::AccessibilityActions().addAction(
            juce::AccessibilityActionType::focus, makeAutoScrollAccessibilityAction(*this)));
}

std::unique_ptr<juce::ComponentTraverser> InputChannelStrip::createKeyboardFocusTraverser()
{
    return std::make_unique<InputChannelStripTraverser>();
}

// Searches the strip's siblings in child order, passing over other components and strips whose
// first text field is missing or read-only. It stops at the ends without wrapping: from index 2 of
// 4, forwards tries 3, backwards tries 1 and then 0. Null means no such field.
juce::Component* InputChannelStripTraverser::findNeighbouringNameField(juce::TextEditor& editor, bool forwards)
{
    auto* strip = editor.findParentComponentOfClass<InputChannelStrip>();
    if (strip == nullptr || strip->getParentComponent() == nullptr)
        return nullptr;
    const auto& siblings = strip->getParentComponent()->getChildren();
    const auto direction = forwards ? 1 : -1;
    for (auto i = siblings.indexOf(strip) + direction; i >= 0 && i < siblings.size(); i += direction)
    {
        auto* neighbour = dynamic_cast<InputChannelStrip*>(siblings[i]);
        if (neighbour == nullptr)
            continue;
        auto* field = korvalund::findChildWithTypeRecursively<TextField>(*neighbour);
        if (field != nullptr && ! field->getReadOnly())
            return field;
    }
    return nullptr;
}

} // namespace tamberly
