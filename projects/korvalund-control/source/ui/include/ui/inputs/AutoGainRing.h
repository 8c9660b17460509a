#pragma once

// The ring that stands where a strip's gain knob was while a single-channel auto-gain run goes
// on: full while counting in, draining over the measuring time, full again on failure, and at the
// new gain's place on success. Message thread only.

#include "model/AutoGain.h"
#include "ui/sliders/Cap.h"
#include "ui/sliders/Lumbrel.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Icon.h"

#include <memory>
#include <optional>

namespace tamberly
{

class AutoGainRing : public juce::Component
{
public:
    AutoGainRing();
    ~AutoGainRing() override;

    // A state the ring already shows changes nothing, so a model that repeats its state does not
    // restart the countdown; a repeated result is applied again. `successFill` is where the new
    // gain stands in its range (0 to 1).
    void updateRing(AutoGainState state, float successFill);

    std::optional<AutoGainState> getAutoGainState() const noexcept { return autoGainState; }
    const Lumbrel& getLumbrel() const noexcept { return lumbrel; }
    const korvalund::Icon& getFailureIcon() const noexcept { return failureIcon; }
    const korvalund::Icon& getSuccessIcon() const noexcept { return successIcon; }
    // Ends a countdown at once and forgets the state, as when the run goes away.
    void cancelCountdown();

    // The countdown's time source, for tests; the wall clock when empty.
    void setClock(korvalund::Clock clock);
    // Moves the countdown to the given moment at once, for tests.
    void advanceCountdownTo(juce::Time now);

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void startCountdown();
    // The state's colours, which the ring light and the icons inherit.
    void updateColourState();

    Lumbrel lumbrel;
    Cap cap;
    korvalund::Icon failureIcon;
    korvalund::Icon successIcon;
    korvalund::EasingTransition* countdownTransition = nullptr;
    std::unique_ptr<KnobLumbrelAnimation> countdown;
    std::optional<AutoGainState> autoGainState;
};

} // namespace tamberly
