#pragma once

// Shown while the device sets the gain of the chosen inputs: tells the user to perform, lights a
// round indicator per input while that input is being set, drains a bar over the measuring time
// and offers to cancel. Screen readers hear which inputs are in progress. Message thread only.

#include "ui/StatusIndicator.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/inputs/autogain/AutoGainDialog.h"
#include "ui/inputs/autogain/AutoGainIndicatorGroup.h"

#include "model/Model.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

#include <memory>
#include <vector>

namespace tamberly
{

korvalund::ColourState getLitColourState();
korvalund::ColourState getUnLitColourState();

// The measuring time's bar: ten seconds, linear.
std::unique_ptr<korvalund::EasingTransition> createCountdownTransition();

// "Auto Gain in progress on ..." naming the inputs in progress among the pairs of which both
// channels take auto gain: a linked pair once, as its left name and its right short name.
juce::String buildInProgressSummary(const std::vector<StereoInputPair>& pairs, const AutoGainSession& session);

class AutoGainInProgressIndicator : public juce::Component
{
public:
    static inline const juce::String baseComponentId { "autoGainInProgressIndicator" };
    static inline const juce::String litSuffix { "_lit" };
    static inline const juce::String unlitSuffix { "_unlit" };
    static constexpr float circleSize = 26.0f;

    explicit AutoGainInProgressIndicator(const juce::String& text);
    // Shows the channel's short name.
    explicit AutoGainInProgressIndicator(const InputChannel& channel);

    void setIsLit(bool shouldBeLit);
    bool isLit() const noexcept { return lit; }
    void updateColourState();
    void updateComponentId();

    float getMinimumWidth() const { return 32.0f; }
    float getMinimumHeight() const { return 32.0f; }

    const korvalund::BorderedPanel& getPanel() const noexcept { return panel; }
    const korvalund::Label& getLabel() const noexcept { return label; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::BorderedPanel panel;
    korvalund::Label label;
    bool lit = false;
};

class AutoGainInProgressIndicatorPair : public AutoGainIndicatorPair<AutoGainInProgressIndicator>
{
public:
    AutoGainInProgressIndicatorPair(const InputChannel& left, const InputChannel& right, const Model& model);

    void clearLitStates();

    float getMinimumHeight() const;

    void resized() override;

    void onModelAutoGainStateChanged(const Model& changed) override;
};

class AutoGainInProgressGroup : public AutoGainIndicatorGroup<AutoGainInProgressIndicatorPair>
{
public:
    // Read out by its title, the summary of the inputs in progress.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

class AutoGainInProgressDialog : public ModalDialog, public Model::Listener
{
public:
    struct ChildComponentIds
    {
        // The count-in dialog's Cancel button has the same ID.
        static inline const juce::String cancelButton { autoGainDialog::cancelButtonId };
    };
    static constexpr int descriptionFontId = autoGainDialog::descriptionFontId;

    AutoGainInProgressDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AutoGainInProgressDialog() override;

    // The time the bar's animation reads from now on.
    void setClock(korvalund::Clock clock);

    const korvalund::Label& getDescription() const noexcept { return description; }
    const AutoGainInProgressGroup& getGroup() const noexcept { return group; }
    const ProgressBar& getProgressBar() const noexcept { return progressBar; }
    SecondaryButtonCompact& getCancelButton() noexcept { return cancelButton; }
    korvalund::EasingTransition& getBarTransition() noexcept { return *barTransition; }

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModelAutoGainStateChanged(const Model& changed) override;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;
    void visibilityChanged() override;
    // The frame's parent change runs this too.
    void lookAndFeelChanged() override;

private:
    void layOutIfSized();

    korvalund::EasingTransition* barTransition = nullptr;
    korvalund::Animation bar;
    korvalund::Label description;
    AutoGainInProgressGroup group;
    ProgressBar progressBar;
    SecondaryButtonCompact cancelButton;
    Model model;
    const korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
