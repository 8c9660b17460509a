/*
 * Fills a channel strip with the panel of an automatic gain run: count-in, progress, failure or
 * success. The model drives it: a state change arrives in onModelAutoGainStateChanged, which swaps
 * the texts and button, updates the ring, starts or stops the countdown and lays the panel out
 * again. Button clicks change nothing here directly; they dispatch an action, and the panel
 * follows when the model reports the next state. The layout borrows its measures from the strip's
 * own knob, so it needs a parent that holds one.
 */
#include "ui/inputs/AutoGainControls.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"
#include "ui/look/FontId.h"
#include "ui/sliders/Knob.h"
#include "ui/text/TextField.h"
#include "ui/inputs/AutoGainProgress.h"
#include "ui/inputs/InputChannelControls.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusFromElsewhere.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamberly
{

namespace
{

// Wide enough that no text wraps, so the height measured is that of a single line.
constexpr float oneLineWidth = 10000000.0f;

} // namespace

AutoGainControls::AutoGainControls(
    vov::SourceId sourceToShow, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , source(sourceToShow)
    , nameLabel(bodyMediumFontId)
    , titleLabel(bodyMediumBoldFontId)
    , countdownNumberLabel(korvalund::LabelText(juce::String("X")), korvalund::h1FontId)
    , countdownSuffixLabel(korvalund::LabelText(localise(strings::seconds)), bodySmallFontId)
    , descriptionLabel(bodyMediumFontId)
{
    // Cancelling names no channel, while dismissing applies to this source alone.
    const auto cancel = [this] { dispatcher.dispatch<actions::CancelAutoGain>(); };
    const auto dismiss = [this] { dispatcher.dispatch<actions::DismissSingleAutoGainResults>(source); };
    using Ids = ChildComponentIds;
    countInContent = { Ids::autoGainCountInPanelId, localise(strings::autoGainCountInTitle), {},
        localise(strings::cancel), true, cancel };
    inProgressContent = { Ids::autoGainInProgressPanelId, localise(strings::autoGainInProgress),
        localise(strings::autoGainInProgressDescription), localise(strings::cancel), false, cancel };
    failedContent = { Ids::autoGainFailedPanelId, localise(strings::autoGainFailed), localise(strings::noSignal),
        localise(strings::dismiss), false, dismiss };
    succeededContent = { Ids::autoGainSucceededPanelId, localise(strings::autoGainSuccessful), {},
        localise(strings::done), false, dismiss };
    // States without an entry, such as selected, leave the texts and button as they were.
    contentForState = { { AutoGainState::countingIn, countInContent }, { AutoGainState::inProgress, inProgressContent },
        { AutoGainState::failure, failedContent }, { AutoGainState::success, succeededContent } };

    setUpControls();
    for (auto* child : std::initializer_list<juce::Component*> { &nameLabel, &titleLabel, &ring, &descriptionLabel })
        addAndMakeVisible(child);
    for (auto* child :
        std::initializer_list<juce::Component*> { &countdownNumberLabel, &countdownSuffixLabel, &actionButton })
        addChildComponent(child);
    model.addListener(*this, true);
    // A page rebuilt during a run shows where the run stands.
    if (model.getAutoGainState(source).has_value())
        onModelAutoGainStateChanged(model);
}

AutoGainControls::~AutoGainControls()
{
    model.removeListener(*this);
}

void AutoGainControls::setUpControls()
{
    // The name is read once, at construction; an unknown channel leaves it empty.
    const auto channel = model.getInputChannel(source);
    nameLabel.setText(korvalund::LabelText(channel.has_value() ? channel->name : juce::String()));
    for (auto* label : { &nameLabel, &titleLabel, &countdownNumberLabel, &countdownSuffixLabel, &descriptionLabel })
        label->setJustificationType(juce::Justification::centred);
    titleLabel.setComponentID(ChildComponentIds::autoGainPanelTitleId);
    titleLabel.setWrappingEnabled(true);
    ring.setComponentID(ChildComponentIds::autoGainPanelRingId);
    countdownNumberLabel.setComponentID(ChildComponentIds::autoGainPanelCountdownNumberId);
    // The number and its suffix are hidden from screen readers; showCountdownNumber puts the
    // remaining time into the title label's accessible title instead.
    countdownNumberLabel.setAccessible(false);
    countdownSuffixLabel.setComponentID(ChildComponentIds::autoGainPanelCountdownSuffixId);
    countdownSuffixLabel.setAccessible(false);
    descriptionLabel.setComponentID(ChildComponentIds::autoGainPanelDescriptionId);
    descriptionLabel.setWrappingEnabled(true);
    // Screen readers read the texts; the panel itself is only their frame.
    for (auto* label : { &nameLabel, &titleLabel, &descriptionLabel })
        label->setWantsKeyboardFocus(true);
    setWantsKeyboardFocus(false);
}

// The ring takes the new clock at once, while the number uses it from the next countdown on, since
// the clock is only handed over when a transition is made.
void AutoGainControls::setClock(korvalund::Clock newClock)
{
    clock = newClock;
    ring.setClock(std::move(newClock));
}

// Handles the start, repeat and end of a state. A repeat refreshes the content but does not move
// the focus; an empty state stops both countdowns.
void AutoGainControls::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto state = changed.getAutoGainState(source);
    const auto shownBefore = std::exchange(shownState, state);
    if (state.has_value())
    {
        // The content goes first: updateCountdownText reads the title text that it sets.
        updateContent(*state);
        updateRing(*state);
        updateCountdownText(*state);
        // Screen readers announce this channel's new state; a name being typed keeps its focus.
        // Another channel's step of the session is not news here: taking the focus for it would
        // pull it away from the strip the user just dismissed. A run someone else started (a
        // phone) leaves the keys with the control the user is using on another strip.
        // Asked again when the call runs: the user may have taken another control in between.
        const auto keysElsewhere = [this]
        {
            const auto* strip = getParentComponent();
            return korvalund::isAnotherControlFocused(strip != nullptr ? *strip : *this);
        };
        if (state != shownBefore && ! isTextBeingEditedInWindowOf(*this) && ! keysElsewhere())
            juce::MessageManager::callAsync(
                [safe = juce::Component::SafePointer<AutoGainControls>(this), keysElsewhere]
                {
                    // The call runs later, when the panel may be gone. The null check must stay in
                    // front, because keysElsewhere uses a plain this pointer; the title must also
                    // be showing to take the focus.
                    if (safe != nullptr && korvalund::isShowingOrOnDesktop(safe->titleLabel) && ! keysElsewhere())
                        safe->titleLabel.grabKeyboardFocus();
                });
    }
    else
    {
        ring.cancelCountdown();
        countdown.reset();
    }
    layOutIfSized();
}

// Only a success on show follows the gain; in the other states the ring's fill does not stand for
// the gain, so changes are ignored.
void AutoGainControls::onModelPreampGainChanged(const InputChannel& channel)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A result on show stays at the gain the device has: the linked partner's knob, a phone or
    // MIDI may move it, and the device may report the new gain after the result.
    if (channel.id == source && model.getAutoGainState(source) == AutoGainState::success)
        updateRing(AutoGainState::success);
}

void AutoGainControls::updateContent(AutoGainState state)
{
    const auto found = contentForState.find(state);
    if (found == contentForState.end())
        return;
    const auto& content = found->second;
    titleLabel.setText(korvalund::LabelText(content.title));
    // An empty description is hidden, and resized then leaves out its gap too.
    descriptionLabel.setText(korvalund::LabelText(content.description));
    descriptionLabel.setEnabled(content.description.isNotEmpty());
    descriptionLabel.setVisible(content.description.isNotEmpty());
    countdownNumberLabel.setComponentID(ChildComponentIds::autoGainCountInLabelId);
    countdownNumberLabel.setVisible(content.showCountdown);
    countdownSuffixLabel.setVisible(content.showCountdown);
    actionButton.setVisible(content.buttonText.isNotEmpty());
    actionButton.setText(content.buttonText);
    actionButton.setTitle(content.buttonText);
    actionButton.setComponentID(ChildComponentIds::autoGainActionButtonId);
    // Replaces the former handler, so the one button cancels during a run and dismisses after it.
    actionButton.onClick = content.onButtonClick;
    setComponentID(content.componentId);
}

void AutoGainControls::updateRing(AutoGainState state)
{
    ring.updateRing(state, state == AutoGainState::success ? getPreampGainFill() : 0.0f);
}

// Maps the current gain into the channel's range. Without a channel, gain or range it returns the
// fill already on show, so the ring stays where it is.
float AutoGainControls::getPreampGainFill() const
{
    const auto channel = model.getInputChannel(source);
    if (! channel.has_value() || ! channel->controls.preampGain.has_value()
        || ! channel->controls.preampGainRange.has_value())
        return ring.getLumbrel().getFillAmount();
    const auto& range = *channel->controls.preampGainRange;
    return autoGainProgress::getGainRingFill(*channel->controls.preampGain, range.minimum, range.maximum);
}

// Starts a new countdown for the count-in; any other state drops it and gives the title label its
// plain text as accessible title.
void AutoGainControls::updateCountdownText(AutoGainState state)
{
    if (state != AutoGainState::countingIn)
    {
        countdown.reset();
        titleLabel.setTitle(titleLabel.getText());
        return;
    }
    const auto setting = model.getAutoGainCountIn();
    const auto seconds = setting.has_value() ? getCountInSeconds(*setting) : std::nullopt;
    if (! seconds.has_value() || *seconds <= 0.0)
        return;
    const auto whole = static_cast<int>(*seconds);
    auto transition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::seconds(whole), korvalund::EasingType::linear);
    // The clock must be set before the transition is moved into the animation, which leaves this
    // pointer null.
    if (clock)
        transition->setClock(clock);
    auto next = std::make_unique<korvalund::Animation>(std::move(transition));
    // For 4 seconds, a progress of 0.3 gives 4 - 1 = 3.
    next->onUpdate = [this, whole](double progress)
    { showCountdownNumber(autoGainProgress::getCountdownNumber(whole, progress)); };
    countdown = std::move(next);
    // Shown before the start, so the label does not keep an old number until the first update.
    showCountdownNumber(whole);
    countdown->start();
}

void AutoGainControls::showCountdownNumber(int seconds)
{
    const auto text = juce::String(seconds);
    countdownNumberLabel.setText(korvalund::LabelText(text));
    titleLabel.setTitle(localise(strings::autoGainCountInSummary).replace("{SecondsRemaining}", text));
}

// Before the first sizing there is nothing to arrange; JUCE calls resized itself once the panel
// gets a size.
void AutoGainControls::layOutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

// Finds the strip's controls and knob below the parent and stacks the panel in one centred column.
// Without a knob it returns early and leaves all bounds untouched.
void AutoGainControls::resized()
{
    auto* parent = getParentComponent();
    auto* controls
        = parent != nullptr ? korvalund::findChildWithTypeRecursively<InputChannelControls>(*parent) : nullptr;
    auto* knob = controls != nullptr ? korvalund::findChildWithTypeRecursively<Knob>(*controls) : nullptr;
    if (knob == nullptr)
        return;

    // Texts get 2 points less than the column below: a panel 200 wide gives 182 for texts and 184
    // for the column.
    const auto w = std::max(0.0f, static_cast<float>(getWidth()) - 18.0f);
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const auto spacer = [&box](float height) { box.items.add(juce::FlexItem().withHeight(height).withWidth(0.0f)); };
    const auto oneLine = [](const korvalund::Label& label) { return label.getMinimumHeight(oneLineWidth); };

    box.items.add(juce::FlexItem(nameLabel).withHeight(32.0f).withAlignSelf(juce::FlexItem::AlignSelf::stretch));
    spacer(controls->deviceHasPreampDropDowns() ? 40.0f : 16.0f);
    // Gives the ring the knob's size and reserves its place in the column; its centre is set again
    // after the layout.
    box.items.add(juce::FlexItem(ring)
                      .withWidth(knob->getMinimumWidth())
                      .withHeight(knob->getMinimumHeight())
                      .withMargin(knob->getShadowCompensationMargin()));
    spacer(16.0f);
    // Wrapped text needs its height measured at the width it gets, here with a fifth added: 20
    // becomes 24.
    box.items.add(juce::FlexItem(titleLabel).withWidth(w).withHeight(1.2f * titleLabel.getMinimumHeight(w)));
    if (descriptionLabel.isVisible())
    {
        spacer(8.0f);
        box.items.add(juce::FlexItem(descriptionLabel).withWidth(w).withHeight(descriptionLabel.getMinimumHeight(w)));
    }
    if (countdownNumberLabel.isVisible())
    {
        spacer(16.0f);
        box.items.add(juce::FlexItem(countdownNumberLabel).withWidth(w).withHeight(oneLine(countdownNumberLabel)));
    }
    if (countdownSuffixLabel.isVisible())
    {
        spacer(4.0f);
        box.items.add(juce::FlexItem(countdownSuffixLabel).withWidth(w).withHeight(oneLine(countdownSuffixLabel)));
    }
    if (actionButton.isVisible())
    {
        spacer(16.0f);
        box.items.add(juce::FlexItem(actionButton)
                          .withWidth(actionButton.getMinimumWidth())
                          .withHeight(actionButton.getMinimumHeight()));
    }
    // The column keeps 8 points at the sides, 4 above and 8 below, and never gets a negative size.
    const auto bounds = getLocalBounds();
    box.performLayout(juce::Rectangle<int>(bounds.getX() + 8, bounds.getY() + 4, std::max(0, bounds.getWidth() - 16),
        std::max(0, bounds.getHeight() - 12)));
    // Both panels fill the strip: the ring covers the knob exactly.
    ring.setCentrePosition(knob->getBounds().getCentre());
}

} // namespace tamberly
