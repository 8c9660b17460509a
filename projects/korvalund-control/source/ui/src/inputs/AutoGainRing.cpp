#include "ui/inputs/AutoGainRing.h"

#include "ui/inputs/AutoGainProgress.h"

#include <algorithm>

namespace tamberly
{

AutoGainRing::AutoGainRing()
{
    lumbrel.setShouldShowStartEndMarkers(false);
    lumbrel.setFillAmount(1.0f);
    addAndMakeVisible(lumbrel);

    auto transition = std::make_unique<korvalund::EasingTransition>(
        juce::RelativeTime::milliseconds(static_cast<juce::int64>(autoGainProgress::inProgressDurationMilliseconds)),
        korvalund::EasingType::linear);
    countdownTransition = transition.get();
    countdown = std::make_unique<KnobLumbrelAnimation>(lumbrel, std::move(transition));
    countdown->setTargetLumbrelFillAmount(0.0f);
}

AutoGainRing::~AutoGainRing() = default;

void AutoGainRing::updateRing(AutoGainState state, float successFill)
{
    if (autoGainState == state)
        return;
    autoGainState = state;
    switch (state)
    {
        case AutoGainState::countingIn:
            lumbrel.setFillAmount(1.0f);
            break;
        case AutoGainState::inProgress:
            startCountdown();
            break;
        case AutoGainState::failure:
            cancelCountdown();
            lumbrel.setFillAmount(1.0f);
            break;
        case AutoGainState::success:
            cancelCountdown();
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

void AutoGainRing::cancelCountdown()
{
    countdown->finish();
    // A later failure or success is applied again, even when it repeats.
    autoGainState.reset();
}

void AutoGainRing::resized()
{
    lumbrel.setBounds(getLocalBounds());
}

} // namespace tamberly
