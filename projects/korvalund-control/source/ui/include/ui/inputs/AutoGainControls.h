#pragma once

// What a strip shows in place of its controls while a single-channel auto-gain run of its input
// goes on: the channel name, a ring where the gain knob stood, a title, a description, the
// count-in seconds and one button. It follows the channel's state in the model; its button only
// dispatches an action. Message thread only.

#include "model/Model.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/inputs/AutoGainRing.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamberly
{

// What the panel shows in one state of the run.
struct AutoGainPanelContent
{
    juce::String componentId;
    juce::String title;
    // Empty hides the description.
    juce::String description;
    // Empty hides the button.
    juce::String buttonText;
    bool showCountdown = false;
    std::function<void()> onButtonClick;
};

class AutoGainControls : public juce::Component, public Model::Listener
{
public:
    struct ChildComponentIds
    {
        static inline const juce::String autoGainCountInPanelId { "autoGainCountInPanelId" };
        static inline const juce::String autoGainInProgressPanelId { "autoGainInProgressPanelId" };
        static inline const juce::String autoGainFailedPanelId { "autoGainFailedPanelId" };
        static inline const juce::String autoGainSucceededPanelId { "autoGainSucceededPanelId" };
        static inline const juce::String autoGainPanelTitleId { "autoGainPanelTitleId" };
        static inline const juce::String autoGainPanelRingId { "autoGainPanelRingId" };
        static inline const juce::String autoGainPanelCountdownNumberId { "autoGainPanelCountdownNumberId" };
        static inline const juce::String autoGainCountInLabelId { "autoGainCountInLabelId" };
        static inline const juce::String autoGainPanelCountdownSuffixId { "autoGainPanelCountdownSuffixId" };
        static inline const juce::String autoGainPanelDescriptionId { "autoGainPanelDescriptionId" };
        static inline const juce::String autoGainActionButtonId { "autoGainActionButtonId" };
    };

    AutoGainControls(vov::SourceId source, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AutoGainControls() override;

    // The time source of the count-in and of the ring, for tests; the wall clock when empty.
    void setClock(korvalund::Clock clock);
    // The running count-in, or null.
    korvalund::Animation* getCountdown() const noexcept { return countdown.get(); }

    const korvalund::Label& getNameLabel() const noexcept { return nameLabel; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return descriptionLabel; }
    const korvalund::Label& getCountdownNumberLabel() const noexcept { return countdownNumberLabel; }
    const korvalund::Label& getCountdownSuffixLabel() const noexcept { return countdownSuffixLabel; }
    AutoGainRing& getRing() noexcept { return ring; }
    SecondaryButtonCompact& getActionButton() noexcept { return actionButton; }

    void onModelAutoGainStateChanged(const Model& model) override;
    void onModelPreampGainChanged(const InputChannel& channel) override;
    void resized() override;

private:
    void setUpControls();
    void updateContent(AutoGainState state);
    void updateRing(AutoGainState state);
    void updateCountdownText(AutoGainState state);
    void showCountdownNumber(int seconds);
    float getPreampGainFill() const;
    void layOutIfSized();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    vov::SourceId source;
    korvalund::Label nameLabel;
    korvalund::Label titleLabel;
    AutoGainRing ring;
    korvalund::Label countdownNumberLabel;
    korvalund::Label countdownSuffixLabel;
    korvalund::Label descriptionLabel;
    SecondaryButtonCompact actionButton;
    std::unique_ptr<korvalund::Animation> countdown;
    korvalund::Clock clock;
    AutoGainPanelContent countInContent;
    AutoGainPanelContent inProgressContent;
    AutoGainPanelContent failedContent;
    AutoGainPanelContent succeededContent;
    std::map<AutoGainState, AutoGainPanelContent> contentForState;
    // This channel's state as the panel last showed it; none outside a run.
    std::optional<AutoGainState> shownState;
};

} // namespace tamberly
