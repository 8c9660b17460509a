/*
 * Shows a running multi-channel auto gain: a row of small circles, one per channel, that light
 * while their channel is being measured, above a bar that empties over ten seconds. The model
 * drives everything through listener callbacks. A device connecting or disconnecting fills or
 * clears the group of pairs, and each auto gain state change relights the circles and starts or
 * finishes the countdown. The dialog reacts to multi-select sessions only, while the circles
 * follow either kind of session. The same callback rewrites the group's title, which gives screen
 * readers the list of running channels.
 */
#include "ui/inputs/autogain/AutoGainInProgressDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"

#include <cmath>

namespace tamberly
{

namespace
{

using autoGainDialog::indicatorWidth;
constexpr int pairBottomSpace = 16;
constexpr int progressBarWidth = 280;
constexpr int progressBarHeight = 8;
constexpr float progressBarBottomMargin = 2.0f;

bool isInProgress(const AutoGainSession& session, const vov::SourceId& channel)
{
    // A channel with no state in the session compares unequal, so it counts as not running.
    return getState(session, channel) == AutoGainState::inProgress;
}

} // namespace

korvalund::ColourState getLitColourState()
{
    using namespace colourPalette;
    return autoGainDialog::makeColourState({ { korvalund::borderedPanelBackgroundColourId, lightBlue400 },
        { korvalund::borderedPanelBorderColourId, lightBlue400 }, { korvalund::labelTextColourId, grey2 } });
}

// The label is made transparent as well as the fill, so an unlit indicator shows only its grey
// outline and no text.
korvalund::ColourState getUnLitColourState()
{
    using namespace colourPalette;
    return autoGainDialog::makeColourState({ { korvalund::borderedPanelBackgroundColourId, juce::Colours::transparentBlack },
        { korvalund::borderedPanelBorderColourId, grey12 },
        { korvalund::labelTextColourId, juce::Colours::transparentBlack } });
}

std::unique_ptr<korvalund::EasingTransition> createCountdownTransition()
{
    // Linear easing over a fixed ten seconds makes the bar shrink at an even rate. The time is not
    // taken from the model.
    return std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::seconds(10.0), korvalund::EasingType::linear);
}

// Builds the spoken list of running channels. With "Input 1" and "Input 2" both running, an
// unlinked pair gives "Input 1, Input 2". A linked pair gives one entry, the left name joined to
// the right short name, such as "Input 1 - 2".
juce::String buildInProgressSummary(const std::vector<StereoInputPair>& pairs, const AutoGainSession& session)
{
    const juce::String separator { ", " };
    juce::String list;
    for (const auto& pair : pairs)
    {
        if (! pair.left.supportsAutoGain || ! pair.right.supportsAutoGain)
            continue;
        // For a linked pair the left channel's state stands for both halves, and the continue
        // keeps the halves from being listed again one by one.
        if (pair.left.controls.linked == true)
        {
            if (isInProgress(session, pair.left.id))
                list << pair.left.name << " - " << pair.right.shortName << separator;
            continue;
        }
        if (isInProgress(session, pair.left.id))
            list << pair.left.name << separator;
        if (isInProgress(session, pair.right.id))
            list << pair.right.name << separator;
    }
    // Every entry is appended with a separator, so one is left over after the last. The trim runs
    // on the finished sentence and strips any trailing commas and spaces, which removes the
    // leftover when the list ends the text.
    return localise(strings::autoGainInProgressSummary)
        .replace("{ListOfChannels}", list)
        .trimCharactersAtEnd(separator);
}

AutoGainInProgressIndicator::AutoGainInProgressIndicator(const juce::String& text)
    : label(text, bodySmallFontId)
{
    panel.setCornerRadius(13.0f);
    panel.setBorderThickness(1.5f);
    label.setJustificationType(juce::Justification::centred);
    // The short label is hidden from screen readers because the group speaks for all its circles
    // through its own title.
    label.setAccessible(false);
    addAndMakeVisible(panel);
    addAndMakeVisible(label);
    updateComponentId();
}

AutoGainInProgressIndicator::AutoGainInProgressIndicator(const InputChannel& channel)
    : AutoGainInProgressIndicator(channel.shortName)
{
}

void AutoGainInProgressIndicator::setIsLit(bool shouldBeLit)
{
    // The flag is stored before the colours are applied. If no valid look and feel is attached
    // yet, the colours are skipped and a later look and feel callback applies them from this flag.
    lit = shouldBeLit;
    updateColourState();
    updateComponentId();
}

void AutoGainInProgressIndicator::updateColourState()
{
    if (! LookAndFeel::isValid(*this))
        return;
    autoGainDialog::applyColourState(*this, lit ? getLitColourState() : getUnLitColourState());
}

void AutoGainInProgressIndicator::updateComponentId()
{
    // The component ID carries the lit state, so it has to be rebuilt on each change. Code that
    // finds the indicator by ID must use the suffix for its current state.
    setComponentID(baseComponentId + label.getText() + (lit ? litSuffix : unlitSuffix));
}

void AutoGainInProgressIndicator::resized()
{
    const auto size = static_cast<int>(circleSize);
    panel.setBounds((getWidth() - size) / 2, (getHeight() - size) / 2, size, size);
    label.setBounds(getLocalBounds());
}

void AutoGainInProgressIndicator::lookAndFeelChanged()
{
    updateColourState();
}

// Joining a parent can change the look and feel a component inherits, so colours that could not be
// applied earlier are applied here.
void AutoGainInProgressIndicator::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

AutoGainInProgressIndicatorPair::AutoGainInProgressIndicatorPair(
    const InputChannel& left, const InputChannel& right, const Model& modelToUse)
    : AutoGainIndicatorPair(left, right, modelToUse)
{
}

void AutoGainInProgressIndicatorPair::clearLitStates()
{
    leftIndicator.setIsLit(false);
    rightIndicator.setIsLit(false);
}

float AutoGainInProgressIndicatorPair::getMinimumHeight() const
{
    return static_cast<float>(std::max(linkedIcon.getNaturalHeight(), indicatorWidth) + pairBottomSpace);
}

void AutoGainInProgressIndicatorPair::resized()
{
    auto area = getLocalBounds();
    // Keeps 16 pixels free under the circles, the same space getMinimumHeight adds. A pair only 10
    // pixels high gives up all 10 and leaves an empty area, not a negative one.
    area.removeFromBottom(std::min(pairBottomSpace, area.getHeight()));
    linkedIcon.setBounds(placeIndicators(area));
}

void AutoGainInProgressIndicatorPair::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Either kind of session lights its channels: a run started on one strip shows here too.
    const auto session = changed.getAutoGainState();
    // The has_value test must come first, since it guards the dereference. With no session both
    // circles go dark.
    leftIndicator.setIsLit(session.has_value() && isInProgress(*session, pair.left.id));
    rightIndicator.setIsLit(session.has_value() && isInProgress(*session, pair.right.id));
}

std::unique_ptr<juce::AccessibilityHandler> AutoGainInProgressGroup::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

AutoGainInProgressDialog::AutoGainInProgressDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(Modal::Dialog::autoGainInProgress, localise(strings::autoGainInProgress), dispatcherToUse,
        autoGainDialog::getStyle())
    , bar(createCountdownTransition())
    , description(localise(strings::autoGainInProgressDescription), descriptionFontId)
    , cancelButton(localise(strings::cancel))
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    // A borrowed pointer to the transition handed to bar above. setClock uses it without a null
    // check, so bar must keep an EasingTransition; another type would make this cast return null.
    barTransition = dynamic_cast<korvalund::EasingTransition*>(bar.getTransition());
    autoGainDialog::setUpCancelButton(cancelButton, dispatcher);
    autoGainDialog::applyContentPadding(*this);
    // Progress runs from 0 to 1 but the bar counts down, so it is inverted: a quarter of the way
    // through, 0.25 draws the bar at 0.75.
    bar.onUpdate = [this](double progress) { progressBar.setNormalisedProgress(static_cast<float>(1.0 - progress)); };
    description.setWrappingEnabled(true);
    progressBar.setAccessible(false);
    for (auto* child :
        std::initializer_list<juce::Component*> { &description, &group, &progressBar, &cancelButton })
        getContentComponent().addAndMakeVisible(child);
    // Registered after the rest of the set-up, so a callback finds the children and bar.onUpdate
    // in place.
    model.addListener(*this, true);
}

AutoGainInProgressDialog::~AutoGainInProgressDialog()
{
    // Stops model callbacks before anything is taken apart. The children are members and go before
    // the base class does, so they are detached from its content component first.
    model.removeListener(*this);
    getContentComponent().removeAllChildren();
}

void AutoGainInProgressDialog::setClock(korvalund::Clock clock)
{
    barTransition->setClock(std::move(clock));
}

void AutoGainInProgressDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    group.setChannels(autoGainDialog::getAutoGainPairs(model), model);
    layOutIfSized();
}

void AutoGainInProgressDialog::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    group.clearChannels();
    layOutIfSized();
}

void AutoGainInProgressDialog::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto session = changed.getAutoGainState();
    const auto* multi = autoGainDialog::findMultiSelectSession(session);
    // Single-channel sessions end here, leaving the countdown and the title untouched. Past this
    // point session is known to hold a value, which the dereference below depends on.
    if (multi == nullptr)
        return;
    if (multi->getOverallState() == AutoGainState::inProgress)
        bar.start();
    else
        bar.finish();
    group.setTitle(changed.isAutoGainInProgressOnAnyChannel()
            ? buildInProgressSummary(autoGainDialog::getAutoGainPairs(changed), *session)
            : juce::String());
}

float AutoGainInProgressDialog::getMinimumWidth() const
{
    return autoGainDialog::getMinimumWidth(*this);
}

float AutoGainInProgressDialog::getMinimumHeight(float width) const
{
    // The extra height is what resized places below the description: the group, the bar's 8 pixels
    // plus its 2 pixel margin, a bottom padding and the Cancel button. A group 100 high therefore
    // adds 110 before padding and button.
    return autoGainDialog::getMinimumHeight(*this, getFrameHeight(), width, description.getFontId(),
        static_cast<float>(group.getGroupHeight() + progressBarHeight) + progressBarBottomMargin + getContentPadding().getBottom() + cancelButton.getMinimumHeight());
}

void AutoGainInProgressDialog::resized()
{
    ModalDialog::resized();
    // Order matters: the description takes its space first, then the button, and the group and bar
    // share what remains.
    auto area = autoGainDialog::placeDescription(*this, description);
    area = autoGainDialog::placeBottomRightButton(
        *this, cancelButton, area, cancelButton.getMinimumWidth(), cancelButton.getMinimumHeight());
    autoGainDialog::layOutColumn(area, group, group.getGroupWidth(), group.getGroupHeight(),
        { juce::FlexItem(progressBar)
                .withWidth(static_cast<float>(progressBarWidth))
                .withHeight(static_cast<float>(progressBarHeight))
                .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, progressBarBottomMargin, 0.0f)) });
}

void AutoGainInProgressDialog::visibilityChanged()
{
    if (isVisible())
        autoGainDialog::focusLabel(description);
}

void AutoGainInProgressDialog::lookAndFeelChanged()
{
    ModalDialog::lookAndFeelChanged();
    if (! LookAndFeel::isValid(*this))
        return;
    setColour(korvalund::progressBarFillColourId, colourPalette::lightBlue400);
    setColour(korvalund::progressBarOutlineColourId, colourPalette::grey1.withAlpha(0.07f));
}

void AutoGainInProgressDialog::layOutIfSized()
{
    // Swapping channels does not resize the dialog, so JUCE would not call resized by itself.
    // While the bounds are still empty there is nothing to lay out, and the first real size
    // triggers it.
    if (! getLocalBounds().isEmpty())
        resized();
}

} // namespace tamberly
