/*
 * Shows the seconds left before auto gain starts, driven by the model's auto gain state. When a
 * multi-select session enters its count-in, a linear animation of that length starts, and its
 * progress is turned into whole seconds for the number label. When the session leaves that state
 * the animation is finished. Cancelling goes out through the dispatcher, and the shared look and
 * layout come from the autoGainDialog helpers.
 */
#include "ui/inputs/autogain/AutoGainCountInDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"

#include <cmath>
#include <limits>

namespace tamberly
{

namespace
{

constexpr int largestDisplayFontId = 0x0F000000;
constexpr int secondsFontId = 8268;
constexpr int progressBarWidth = 280;
constexpr int progressBarHeight = 8;
constexpr int progressBarBottomMargin = 2;

int ceilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

AutoGainCountInDialog::AutoGainCountInDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(Modal::Dialog::autoGainCountIn, localise(strings::autoGainCountInTitle), dispatcherToUse,
        autoGainDialog::getStyle())
    , numberLabel(juce::String("X"), largestDisplayFontId)
    , secondsLabel(localise(strings::seconds), secondsFontId)
    , cancelButton(localise(strings::cancel))
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    autoGainDialog::applyContentPadding(*this);
    numberLabel.setJustificationType(juce::Justification::centred);
    // The number label's title already speaks the full sentence, so the unit and the bar are
    // hidden from screen readers to avoid repeating it.
    secondsLabel.setAccessible(false);
    progressBar.setNormalisedProgress(1.0f);
    progressBar.setAccessible(false);
    autoGainDialog::setUpCancelButton(cancelButton, dispatcher);
    for (auto* child :
        std::initializer_list<juce::Component*> { &numberLabel, &secondsLabel, &progressBar, &cancelButton })
        getContentComponent().addAndMakeVisible(child);
    model.addListener(*this, true);
}

AutoGainCountInDialog::~AutoGainCountInDialog()
{
    model.removeListener(*this);
    // The child components are members of this class and are destroyed before the base class, so
    // they are taken out of the content component while both still exist.
    getContentComponent().removeAllChildren();
}

// Counts whole seconds elapsed and subtracts them. With 5 seconds and progress 0.5, 0.5 / 0.2 is
// 2.5, cut to 2, which leaves 3. At progress 1.0 the difference would be 0, but the result is held
// at 1, so the display never reaches zero.
int AutoGainCountInDialog::getSecondsRemaining(double progress, int seconds)
{
    if (seconds <= 0)
        return 1;
    const auto elapsed = static_cast<int>(std::trunc(progress / (1.0 / seconds)));
    return std::max(1, seconds - elapsed);
}

void AutoGainCountInDialog::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Kept in a local because findMultiSelectSession returns a pointer into it.
    const auto session = changed.getAutoGainState();
    const auto* multi = autoGainDialog::findMultiSelectSession(session);
    if (multi == nullptr)
        return;
    if (multi->getOverallState() != AutoGainState::countingIn)
    {
        if (countdown != nullptr)
            countdown->finish();
        return;
    }
    const auto setting = changed.getAutoGainCountIn();
    if (! setting.has_value())
        return;
    // A setting with no duration, or one of zero, starts no countdown. A notification that arrives
    // while still counting in replaces the running countdown with a full one.
    if (const auto seconds = getCountInSeconds(*setting); seconds.has_value() && *seconds > 0.0)
        startCountdown(static_cast<int>(*seconds));
}

void AutoGainCountInDialog::startCountdown(int seconds)
{
    // The easing has to be linear, since getSecondsRemaining treats progress as the elapsed share
    // of the time.
    auto transition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::seconds(seconds), korvalund::EasingType::linear);
    // Without a clock of its own the dialog leaves the transition on its default one.
    if (clock)
        transition->setClock(clock);
    auto next = std::make_unique<korvalund::Animation>(std::move(transition));
    next->onUpdate = [this, seconds](double progress) { showSecondsRemaining(getSecondsRemaining(progress, seconds)); };
    // Replacing the member destroys any earlier countdown before the new one starts, so two never
    // write to the label at once.
    countdown = std::move(next);
    // Shows the full number straight away instead of waiting for the animation's first update.
    showSecondsRemaining(seconds);
    countdown->start();
}

void AutoGainCountInDialog::showSecondsRemaining(int seconds)
{
    const auto text = juce::String(seconds);
    numberLabel.setText(text);
    // The visible text is the bare number, while the title holds the whole sentence for screen
    // readers.
    numberLabel.setTitle(
        localise(strings::autoGainCountInSummary).replace("{SecondsRemaining}", text));
}

float AutoGainCountInDialog::getMinimumWidth() const
{
    return autoGainDialog::getMinimumWidth(*this);
}

float AutoGainCountInDialog::getMinimumHeight(float) const
{
    return autoGainDialog::minimumHeight;
}

void AutoGainCountInDialog::resized()
{
    ModalDialog::resized();
    auto area = autoGainDialog::placeBottomRightButton(*this, cancelButton, getContentComponent().getLocalBounds(),
        cancelButton.getMinimumWidth(), cancelButton.getMinimumHeight());

    // An unlimited width gives the height of unwrapped text. Rounding up keeps a fractional size
    // from clipping it: 20.2 becomes 21.
    const auto numberHeight = ceilToInt(numberLabel.getMinimumHeight(std::numeric_limits<float>::max()));
    const auto secondsWidth = ceilToInt(secondsLabel.getMinimumWidth());
    const auto secondsHeight = ceilToInt(secondsLabel.getMinimumHeight(std::numeric_limits<float>::max()));

    // The bar sits at the bottom; the number and its unit are centred in what is left.
    auto bar = area.removeFromBottom(progressBarHeight + progressBarBottomMargin);
    // The strip is 8 + 2 = 10 high; the bar takes the top 8 and the last 2 remain as a margin.
    progressBar.setBounds(
        bar.removeFromTop(progressBarHeight).withSizeKeepingCentre(progressBarWidth, progressBarHeight));
    // The block is never taller than the space left, so in a low dialog the number takes its
    // height first and the unit gets the rest.
    auto text = area.withSizeKeepingCentre(area.getWidth(), std::min(area.getHeight(), numberHeight + secondsHeight));
    numberLabel.setBounds(text.removeFromTop(numberHeight));
    secondsLabel.setBounds(text.withSizeKeepingCentre(secondsWidth, text.getHeight()));
}

void AutoGainCountInDialog::lookAndFeelChanged()
{
    ModalDialog::lookAndFeelChanged();
    if (! LookAndFeel::isValid(*this))
        return;
    setColour(korvalund::progressBarFillColourId, colourPalette::orangeGradientDark);
    setColour(korvalund::progressBarOutlineColourId, colourPalette::grey1.withAlpha(0.07f));
}

void AutoGainCountInDialog::visibilityChanged()
{
    // Moves focus to the number on showing, so that a screen reader begins with the remaining
    // time.
    if (isVisible())
        autoGainDialog::focusLabel(numberLabel);
}

} // namespace tamberly
