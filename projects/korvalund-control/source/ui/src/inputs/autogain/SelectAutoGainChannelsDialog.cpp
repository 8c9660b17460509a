/*
 * Lets the user tick the channels for a multi-channel auto gain run and start it. A click travels
 * from a checkbox through its pair to the dialog, which dispatches the whole selection; the
 * model's answer comes back as a state change and is written into the boxes without notification,
 * so it does not loop. The Start button is enabled only while something is ticked. A linked stereo
 * pair acts as a single control whose two boxes merely mirror it, and every change of linking
 * switches the pair between these two modes. The boxes exist only while a device is connected.
 */
#include "ui/inputs/autogain/SelectAutoGainChannelsDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// Used both between the two boxes of a pair and, in getGroupWidth, as the gap added to each pair's
// width.
constexpr float boxToBox = 24.0f;
constexpr int iconTop = 8;

int ceilToInt(float value)
{
    // Rounds up, so that a box is never given less than its fractional minimum width.
    return static_cast<int>(std::ceil(value));
}

} // namespace

// Picks channels by the keys held at the moment of the call. Without Ctrl the list is empty. With
// Ctrl it is all the given channels, and with Ctrl and Alt every second one starting from the
// first: A, B, C, D gives A and C.
std::vector<vov::SourceId> getChannelsToSabotageAutoGainOn(const std::vector<vov::SourceId>& channels)
{
    const auto modifiers = juce::ModifierKeys::currentModifiers;
    if (! modifiers.isCtrlDown())
        return {};
    const auto everyOther = modifiers.isAltDown();
    std::vector<vov::SourceId> chosen;
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (! everyOther || i % 2 == 0)
            chosen.push_back(channels[i]);
    return chosen;
}

AutoGainCheckbox::AutoGainCheckbox(const juce::String& text)
    : Checkbox(text)
{
    setTextFontId(bodySmallFontId);
    setTextPosition(TextPosition::below);
    setBoxSize(24.0f);
    setPadding({ 4.0f, 4.0f, 0.0f, 4.0f });
    setGap(4.0f);
}

void AutoGainCheckbox::lookAndFeelChanged()
{
    Checkbox::lookAndFeelChanged();
    if (! LookAndFeel::isValid(*this))
        return;
    // Created on first use and shared by all checkboxes. The hovered border gets the same colour,
    // so hovering does not change the border.
    static const auto border = colourPalette::grey1.withAlpha(0.27f);
    setColour(checkboxBorderColourId, border);
    setColour(checkboxBorderHoveredColourId, border);
    updateColourStateWithoutTransition();
}

AutoGainCheckboxPair::AutoGainCheckboxPair(const StereoInputPair& pairToShow, const Model& modelToUse)
    : pair(pairToShow)
    , leftCheckbox(pairToShow.left.shortName)
    , rightCheckbox(pairToShow.right.shortName)
    , linkedIcon(icons::linked)
    , model(modelToUse)
{
    const auto title = pair.left.name + " - " + pair.right.shortName;
    setTitle(title);
    setComponentID("autoGainCheckboxPair" + title);

    // Reached only while linked: the pair takes the clicks then, and ticks both halves as one.
    onClick = [this]
    {
        // JUCE has already toggled the pair when onClick runs, so getToggleState is the new value.
        // The boxes are set silently, and the selection is reported once for both.
        leftCheckbox.setToggleState(getToggleState(), juce::dontSendNotification);
        rightCheckbox.setToggleState(getToggleState(), juce::dontSendNotification);
        if (onSelectedChannelsChanged)
            onSelectedChannelsChanged();
    };
    onInteractionStateChanged = [this]
    {
        // While linked the boxes receive no mouse events, so the pair passes its own interaction
        // changes on for them to refresh their hover look.
        if (! isLinked())
            return;
        for (auto* box : { &leftCheckbox, &rightCheckbox })
            if (box->onInteractionStateChanged)
                box->onInteractionStateChanged();
    };
    for (auto* box : { &leftCheckbox, &rightCheckbox })
    {
        box->onClick = [this]
        {
            if (onSelectedChannelsChanged)
                onSelectedChannelsChanged();
        };
        // Lets a box look hovered when the mouse is anywhere over the linked pair, so both halves
        // light up together.
        box->forceHoverState = [this] { return isLinked() && (isMouseOver(true) || isMouseButtonDown(true)); };
    }
    leftCheckbox.setComponentID("autoGainCheckbox" + pair.left.name);
    leftCheckbox.setTitle(pair.left.name);
    rightCheckbox.setComponentID("autoGainCheckbox" + pair.right.name);
    rightCheckbox.setTitle(pair.right.name);
    addAndMakeVisible(leftCheckbox);
    addAndMakeVisible(rightCheckbox);
    addChildComponent(linkedIcon);
    // Sets up focus, clicks and the icon for the current link state before any change can be
    // reported by the model.
    updateLinkedState();
    model.addListener(*this);
}

AutoGainCheckboxPair::~AutoGainCheckboxPair()
{
    model.removeListener(*this);
}

bool AutoGainCheckboxPair::isLinked() const
{
    // Any answer other than true, including none, counts as unlinked.
    return autoGainDialog::findLinkState(model, pair) == true;
}

void AutoGainCheckboxPair::updateLinkedState()
{
    // A linked pair is one control: it takes focus, clicks and the screen reader's attention, and
    // its boxes only show its state.
    const auto linked = isLinked();
    setWantsKeyboardFocus(linked);
    // The two arguments are for the component itself and for its children. Linked, the pair takes
    // the clicks; unlinked, it lets them through to the boxes.
    setInterceptsMouseClicks(linked, ! linked);
    setToggleable(linked);
    setClickingTogglesState(linked);
    accessibilityIgnored = ! linked;
    for (auto* box : { &leftCheckbox, &rightCheckbox })
    {
        box->setInterceptsMouseClicks(! linked, false);
        box->setWantsKeyboardFocus(! linked);
        box->setAccessible(! linked);
    }
    linkedIcon.setVisible(linked);
    // Makes JUCE build a new accessibility handler, since the old one reflects the previous mode.
    invalidateAccessibilityHandler();
    // Ticks do not carry over between the two modes. After a link change both boxes and the pair
    // itself start unticked.
    clearToggleStates();
}

std::vector<vov::SourceId> AutoGainCheckboxPair::getSelectedChannels() const
{
    std::vector<vov::SourceId> selected;
    if (leftCheckbox.getToggleState())
        selected.push_back(pair.left.id);
    if (rightCheckbox.getToggleState())
        selected.push_back(pair.right.id);
    return selected;
}

void AutoGainCheckboxPair::setChannelSelected(const vov::SourceId& id, bool selected)
{
    if (id == pair.left.id)
        leftCheckbox.setToggleState(selected, juce::dontSendNotification);
    if (id == pair.right.id)
        rightCheckbox.setToggleState(selected, juce::dontSendNotification);
    // A linked pair toggles its own state on a click: left behind the model's answer, a click on a
    // pair the model had unticked would untick it again and change nothing.
    if (isLinked())
        setToggleState(leftCheckbox.getToggleState() || rightCheckbox.getToggleState(), juce::dontSendNotification);
}

// The group offers every id to every pair. The early return keeps a pair from being enabled or
// disabled by a channel that belongs to another one.
void AutoGainCheckboxPair::setChannelEnabled(const vov::SourceId& id, bool enabled)
{
    if (id == pair.left.id)
        leftCheckbox.setEnabled(enabled);
    else if (id == pair.right.id)
        rightCheckbox.setEnabled(enabled);
    else
        return;
    setEnabled(enabled);
}

void AutoGainCheckboxPair::clearToggleStates()
{
    // The pair is itself a button with its own toggle state. Left ticked, its next click while
    // linked would untick it instead of ticking both boxes.
    for (juce::Button* button : std::initializer_list<juce::Button*> { this, &leftCheckbox, &rightCheckbox })
        button->setToggleState(false, juce::dontSendNotification);
}

float AutoGainCheckboxPair::getMinimumWidth() const
{
    return leftCheckbox.getMinimumWidth() + boxToBox + rightCheckbox.getMinimumWidth();
}

float AutoGainCheckboxPair::getMinimumHeight() const
{
    // Each box is measured at its own minimum width, the width resized gives it, and the taller
    // one sets the height.
    return std::max(leftCheckbox.getMinimumHeight(leftCheckbox.getMinimumWidth()),
        rightCheckbox.getMinimumHeight(rightCheckbox.getMinimumWidth()));
}

void AutoGainCheckboxPair::resized()
{
    auto area = getLocalBounds();
    // The boxes take the two outer edges and the icon gets the middle. At a width of 144 with
    // boxes 60 wide, 24 pixels remain between them, and the icon starts 8 pixels from the top.
    leftCheckbox.setBounds(area.removeFromLeft(std::min(ceilToInt(leftCheckbox.getMinimumWidth()), area.getWidth())));
    rightCheckbox.setBounds(
        area.removeFromRight(std::min(ceilToInt(rightCheckbox.getMinimumWidth()), area.getWidth())));
    area.removeFromTop(std::min(iconTop, area.getHeight()));
    linkedIcon.setBounds(area.withHeight(std::min(linkedIcon.getNaturalHeight(), area.getHeight())));
}

void AutoGainCheckboxPair::onModelChannelLinkChanged(const InputChannel& channel)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Only a notification for the left channel is acted on; one for the right channel does nothing
    // here.
    if (channel.id == pair.left.id)
        updateLinkedState();
}

void AutoGainCheckboxGroup::addCheckboxPair(std::unique_ptr<AutoGainCheckboxPair> pair)
{
    // The group owns its pairs. The layout is redone at once, because adding a child does not
    // trigger resized.
    pairs.push_back(std::move(pair));
    addAndMakeVisible(*pairs.back());
    resized();
}

void AutoGainCheckboxGroup::clearCheckboxes()
{
    // Destroying a pair also removes it from this component and, through its destructor, from the
    // model's listeners.
    pairs.clear();
}

std::vector<vov::SourceId> AutoGainCheckboxGroup::getAllSelectedChannels() const
{
    // Ids come in pair order, left before right. getChannelsToSabotageAutoGainOn selects by
    // position in this list.
    std::vector<vov::SourceId> selected;
    for (const auto& pair : pairs)
        for (const auto& id : pair->getSelectedChannels())
            selected.push_back(id);
    return selected;
}

void AutoGainCheckboxGroup::setChannelSelected(const vov::SourceId& id, bool selected)
{
    for (const auto& pair : pairs)
        pair->setChannelSelected(id, selected);
}

void AutoGainCheckboxGroup::setChannelEnabled(const vov::SourceId& id, bool enabled)
{
    for (const auto& pair : pairs)
        pair->setChannelEnabled(id, enabled);
}

void AutoGainCheckboxGroup::clearToggleStates()
{
    for (const auto& pair : pairs)
        pair->clearToggleStates();
}

int AutoGainCheckboxGroup::getGroupWidth() const
{
    if (pairs.empty())
        return 0;
    // Two columns, both sized from the first pair. A pair 144 wide gives 2 * (144 + 24) = 336.
    return 2 * ceilToInt(pairs.front()->getMinimumWidth() + boxToBox);
}

int AutoGainCheckboxGroup::getGroupHeight() const
{
    if (pairs.empty())
        return 0;
    // Rounds up, so an odd pair gets a row of its own: 5 pairs make (5 + 1) / 2 = 3 rows.
    const auto rows = static_cast<int>((pairs.size() + 1) / 2);
    // Every row has a margin above and below, less one margin overall. With rows 50 high and a
    // margin of 10, three rows need 150 + 60 - 10 = 200.
    return rows * ceilToInt(pairs.front()->getMinimumHeight()) + 2 * autoGainDialog::pairMarginVertical * rows
        - autoGainDialog::pairMarginVertical;
}

void AutoGainCheckboxGroup::resized()
{
    std::vector<autoGainDialog::PairLayout> layout;
    for (const auto& pair : pairs)
        layout.push_back({ pair.get(), pair->getMinimumWidth(), pair->getMinimumHeight() });
    autoGainDialog::layOutPairRows(getLocalBounds(), layout);
}

SelectAutoGainChannelsDialog::SelectAutoGainChannelsDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(Modal::Dialog::selectAutoGainChannels, localise(strings::selectChannels), dispatcherToUse,
        autoGainDialog::getStyle())
    , description(localise(strings::autoGainSelectDescription), descriptionFontId)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    autoGainDialog::applyContentPadding(*this);
    auto& start = getFooter().getPrimaryButton();
    start.setText(localise(strings::startAutoGain));
    // The action carries no channels. The model already has them, because sendSelection dispatches
    // the selection after each click.
    start.onClick = [this] { dispatcher.dispatch<actions::StartMultiAutoGain>(); };
    auto& cancel = getFooter().getSecondaryButton();
    cancel.setText(localise(strings::cancel));
    cancel.onClick = [this] { dispatcher.dispatch<actions::CancelMultiAutoGain>(); };
    setFooterVisible(true);
    description.setWrappingEnabled(true);
    getContentComponent().addAndMakeVisible(description);
    getContentComponent().addAndMakeVisible(group);
    // No boxes exist yet, so this leaves Start disabled until a channel is ticked.
    updatePrimaryButtonEnablement();
    model.addListener(*this, true);
}

SelectAutoGainChannelsDialog::~SelectAutoGainChannelsDialog()
{
    model.removeListener(*this);
    getContentComponent().removeAllChildren();
}

void SelectAutoGainChannelsDialog::setChannelSelected(const vov::SourceId& id, bool selected)
{
    group.setChannelSelected(id, selected);
    updatePrimaryButtonEnablement();
}

void SelectAutoGainChannelsDialog::updatePrimaryButtonEnablement()
{
    // Must run after every change to the ticks made from code, since those changes are silent.
    getFooter().getPrimaryButton().setEnabled(! group.getAllSelectedChannels().empty());
}

void SelectAutoGainChannelsDialog::updateCheckboxEnablements()
{
    // Each call sets the pair too, so a pair ends with its right channel's state.
    const auto supporting = model.getChannelsWhichSupportAutoGain();
    for (const auto& channel : model.getInputChannels())
    {
        // Channels are matched by id. One that does not support auto gain keeps its box, but
        // disabled.
        const auto supported = std::any_of(supporting.begin(), supporting.end(),
            [&](const InputChannel& each) { return each.id == channel.id; });
        group.setChannelEnabled(channel.id, supported);
    }
}

void SelectAutoGainChannelsDialog::sendSelection()
{
    const auto selected = group.getAllSelectedChannels();
    // These actions go out before the selection itself. The modifier keys are read here, so they
    // have to be held during the click that changes a box.
    for (const auto& channel : getChannelsToSabotageAutoGainOn(selected))
        dispatcher.dispatch<actions::SabotageAutoGain>(channel);
    dispatcher.dispatch<actions::SetSelectedMultiAutoGainChannels>(selected);
}

void SelectAutoGainChannelsDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Old boxes go first, so that a second connect replaces them and does not add duplicates.
    group.clearCheckboxes();
    for (const auto& pair : autoGainDialog::getAutoGainPairs(model))
    {
        auto boxes = std::make_unique<AutoGainCheckboxPair>(pair, model);
        // Capturing this is sound because the boxes belong to group, a member of this dialog, and
        // cannot outlive it.
        boxes->onSelectedChannelsChanged = [this] { sendSelection(); };
        group.addCheckboxPair(std::move(boxes));
    }
    // Works on existing boxes by id, so it has to follow the loop that creates them.
    updateCheckboxEnablements();
    layOutIfSized();
}

void SelectAutoGainChannelsDialog::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    group.clearCheckboxes();
    layOutIfSized();
}

void SelectAutoGainChannelsDialog::onModelInputModeChanged(const InputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateCheckboxEnablements();
}

void SelectAutoGainChannelsDialog::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto session = changed.getAutoGainState();
    if (autoGainDialog::findMultiSelectSession(session) == nullptr)
        return;
    // Every supporting channel is written, not just the selected ones, so a channel the model has
    // dropped is unticked. A channel that moves on from selected to running loses its tick as
    // well.
    for (const auto& channel : changed.getChannelsWhichSupportAutoGain())
        setChannelSelected(channel.id, getState(*session, channel.id) == AutoGainState::selected);
}

float SelectAutoGainChannelsDialog::getMinimumWidth() const
{
    return autoGainDialog::getMinimumWidth(*this);
}

float SelectAutoGainChannelsDialog::getMinimumHeight(float width) const
{
    return autoGainDialog::getMinimumHeight(*this, getFrameHeight(), width, description.getFontId(),
        static_cast<float>(group.getGroupHeight()));
}

void SelectAutoGainChannelsDialog::resized()
{
    ModalDialog::resized();
    autoGainDialog::layOutColumn(
        autoGainDialog::placeDescription(*this, description), group, group.getGroupWidth(), group.getGroupHeight());
}

void SelectAutoGainChannelsDialog::visibilityChanged()
{
    if (isVisible())
    {
        autoGainDialog::focusLabel(description);
        return;
    }
    // Clears the ticks on hiding, so they do not linger until the dialog is shown again. This is
    // silent and dispatches no selection.
    group.clearToggleStates();
}

void SelectAutoGainChannelsDialog::layOutIfSized()
{
    // Called after the boxes change, when the dialog's size stays the same and JUCE would not lay
    // it out again. Before the first sizing there is nothing to do.
    if (! getLocalBounds().isEmpty())
        resized();
}

} // namespace tamberly
