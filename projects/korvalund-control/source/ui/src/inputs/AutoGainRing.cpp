/*
 * Draws the ring of the gain panel: a lumbrel with a cap in front and a failure or success icon in
 * the middle. updateRing is the entry point and sets icon, colours and fill for a state; while a
 * run is in progress, an animation empties the fill from 1 to 0. That animation writes to the same
 * lumbrel as updateRing, so it has to end before a result's fill is set.
 */
#include "ui/inputs/AutoGainRing.h"

#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/inputs/AutoGainProgress.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

AutoGainRing::AutoGainRing()
    : failureIcon(icons::exclamation::small)
    , successIcon(icons::ok::small)
{
    lumbrel.setShouldShowStartEndMarkers(false);
    lumbrel.setFillAmount(1.0f);
    cap.setEnabled(false);
    addAndMakeVisible(lumbrel);
    addAndMakeVisible(cap);
    addChildComponent(failureIcon);
    addChildComponent(successIcon);

    auto transition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::milliseconds(static_cast<juce::int64>(autoGainProgress::inProgressDurationMilliseconds)),
        korvalund::EasingType::linear);
    // Taken before the move: the animation then owns the transition, and this pointer is valid
    // only as long as that animation lives.
    countdownTransition = transition.get();
    countdown = std::make_unique<KnobLumbrelAnimation>(lumbrel, std::move(transition));
    countdown->setTargetLumbrelFillAmount(0.0f);
    updateColourState();
}

AutoGainRing::~AutoGainRing() = default;

void AutoGainRing::updateRing(AutoGainState state, float successFill)
{
    // A result is applied again when it repeats: the gain it stands at may have moved since.
    if (autoGainState == state && ! isResolved(state))
        return;
    autoGainState = state;
    // The selected state leaves icons, colours and fill as they are.
    if (state != AutoGainState::selected)
    {
        failureIcon.setVisible(state == AutoGainState::failure);
        successIcon.setVisible(state == AutoGainState::success);
    }
    updateColourState();
    switch (state)
    {
        case AutoGainState::countingIn:
            lumbrel.setFillAmount(1.0f);
            break;
        case AutoGainState::inProgress:
            startCountdown();
            break;
        case AutoGainState::failure:
            // Ended first, so that the fill set next is the last one written.
            countdown->finish();
            lumbrel.setFillAmount(1.0f);
            break;
        case AutoGainState::success:
            countdown->finish();
            lumbrel.setFillAmount(std::clamp(successFill, 0.0f, 1.0f));
            break;
        case AutoGainState::selected:
            break;
    }
}

void AutoGainRing::setClock(korvalund::Clock clock)
{
    countdownTransition->setClock(std::move(clock));
}

// Moves a running countdown to the given time by hand; without one it does nothing.
void AutoGainRing::advanceCountdownTo(juce::Time now)
{
    if (countdownTransition->isRunning())
        countdownTransition->onTimerCallback(now);
}

void AutoGainRing::startCountdown()
{
    lumbrel.setFillAmount(1.0f);
    countdown->start();
}

// Forgetting the state lets updateRing accept the same state again, so the next run starts its
// countdown instead of being taken for a repeat.
void AutoGainRing::cancelCountdown()
{
    countdown->finish();
    autoGainState.reset();
}

void AutoGainRing::updateColourState()
{
    // During construction there may be no look and feel to ask yet; lookAndFeelChanged and
    // parentHierarchyChanged repeat the call later.
    if (autoGainState == AutoGainState::selected || ! LookAndFeel::isValid(*this))
        return;
    struct Ids
    {
        int fill, fillEnd, glow, wideGlow;
        bool iconsShown;
    };
    // With no state yet, the colours of a run in progress apply.
    const auto ids = [this]() -> Ids
    {
        switch (autoGainState.value_or(AutoGainState::inProgress))
        {
            case AutoGainState::countingIn:
                return { autoGainCountInFillColourId, autoGainCountInFillEndColourId, autoGainCountInGlowColourId,
                    autoGainCountInWideGlowColourId, false };
            case AutoGainState::failure:
                return { autoGainFailedFillColourId, autoGainFailedFillEndColourId, autoGainFailedGlowColourId,
                    autoGainFailedWideGlowColourId, true };
            case AutoGainState::success:
                return { autoGainSucceededFillColourId, autoGainSucceededFillEndColourId, autoGainSucceededGlowColourId,
                    autoGainSucceededWideGlowColourId, true };
            default:
                return { autoGainInProgressFillColourId, autoGainInProgressFillEndColourId,
                    autoGainInProgressGlowColourId, autoGainInProgressWideGlowColourId, false };
        }
    }();
    // Copies the state's colours, found here or in a parent, to the ids that do not depend on the
    // state.
    setColour(lumbrelFillColourId, findColour(ids.fill, true));
    setColour(lumbrelFillEndColourId, findColour(ids.fillEnd, true));
    setColour(lumbrelGlowColourId, findColour(ids.glow, true));
    setColour(lumbrelWideGlowColourId, findColour(ids.wideGlow, true));
    // Only the results show their icon; the others keep it transparent.
    const auto iconColour = findColour(ids.fill, true).withMultipliedAlpha(ids.iconsShown ? 1.0f : 0.0f);
    setColour(korvalund::iconColourId, iconColour);
    setColour(korvalund::disabledIconColourId, iconColour);
    repaint();
}

void AutoGainRing::lookAndFeelChanged()
{
    // The cap stands where the knob's was and looks like it.
    if (auto* lookAndFeel = LookAndFeel::get(*this))
        cap.setStyle(lookAndFeel->getKnobScheme().defaultStyle);
    updateColourState();
}

// A new parent can bring another look and feel.
void AutoGainRing::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void AutoGainRing::resized()
{
    lumbrel.setBounds(getLocalBounds());
    // The lumbrel must have its bounds by now, as its ring diameter sets the cap's size: 80 gives
    // 60.
    const auto side = static_cast<int>(std::round(0.75f * lumbrel.getRingDiameter()));
    cap.setBounds(getLocalBounds().withSizeKeepingCentre(side, side));
    for (auto* icon : { &failureIcon, &successIcon })
        icon->setBounds(getLocalBounds().withSizeKeepingCentre(icon->getNaturalWidth(), icon->getNaturalHeight()));
}

} // namespace tamberly
