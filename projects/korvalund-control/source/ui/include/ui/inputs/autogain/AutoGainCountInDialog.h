#pragma once

// Counts down the seconds before a multi-channel auto-gain run starts. The device mediation
// starts the run; this dialog only shows the seconds left and offers to cancel. Message thread
// only.

#include "ui/StatusIndicator.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/inputs/autogain/AutoGainDialog.h"

#include "model/Model.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class AutoGainCountInDialog : public ModalDialog, public Model::Listener
{
public:
    struct ChildComponentIds
    {
        // The in-progress dialog's Cancel button has the same ID.
        static inline const juce::String cancelButton { autoGainDialog::cancelButtonId };
    };

    AutoGainCountInDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AutoGainCountInDialog() override;

    // The time the countdowns started from now on read.
    void setClock(korvalund::Clock newClock) { clock = std::move(newClock); }

    // The whole seconds left shown at progress p of an n-second count-in: never below 1.
    static int getSecondsRemaining(double progress, int seconds);

    const korvalund::Label& getNumberLabel() const noexcept { return numberLabel; }
    const korvalund::Label& getSecondsLabel() const noexcept { return secondsLabel; }
    const ProgressBar& getProgressBar() const noexcept { return progressBar; }
    SecondaryButtonCompact& getCancelButton() noexcept { return cancelButton; }
    // The running or last countdown, or null before the first.
    korvalund::Animation* getCountdown() const noexcept { return countdown.get(); }

    void onModelAutoGainStateChanged(const Model& changed) override;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;
    void visibilityChanged() override;
    // The frame's parent change runs this too.
    void lookAndFeelChanged() override;

private:
    void startCountdown(int seconds);
    void showSecondsRemaining(int seconds);

    korvalund::Label numberLabel;
    korvalund::Label secondsLabel;
    ProgressBar progressBar;
    SecondaryButtonCompact cancelButton;
    std::unique_ptr<korvalund::Animation> countdown;
    korvalund::Clock clock;
    Model model;
    const korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
