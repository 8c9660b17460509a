#pragma once

// Says how a finished multi-channel auto-gain run went: success for all inputs, failure for all,
// or failure for some, and lets the user retry or close. Closing it in any way ends the session.
// Message thread only.

#include "ui/sliders/Lumbrel.h"
#include "ui/inputs/autogain/AutoGainDialog.h"
#include "ui/inputs/autogain/AutoGainIndicatorGroup.h"

#include "model/Model.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

#include <memory>
#include <unordered_set>
#include <variant>
#include <vector>

namespace tamberly
{

korvalund::ColourState getUnlitColourState();
korvalund::ColourState getSuccessColourState();
korvalund::ColourState getFailureColourState();

// Where the level stands in the range, in decibels: 0 at the start, 1 at the end. Not clamped: the
// ring draws a value outside 0..1 at its nearer end. An empty range gives 0.
float calculateLumbrelFillAmount(utils::Level level, vov::GainRange range);

// One input's result: a green circle with a tick and a ring at the new gain's place in the range,
// or a red circle with an exclamation mark; an empty ring before the result.
class AutoGainResultIndicator : public juce::Component
{
public:
    struct Success
    {
        utils::Level level;
        vov::GainRange range;
    };
    struct Failure
    {
    };
    using Result = std::variant<Success, Failure>;

    AutoGainResultIndicator(const juce::String& title, const juce::String& labelText);
    // Titled with the channel's name, labelled with its short name.
    explicit AutoGainResultIndicator(const InputChannel& channel);

    void setResult(const Result& result);
    void clearResult();
    void updateComponentId(const std::optional<Result>& result);

    float getMinimumWidth() const { return 32.0f; }
    float getMinimumHeight() const;

    const Lumbrel& getRing() const noexcept { return ring; }
    const korvalund::Icon& getTickIcon() const noexcept { return tickIcon; }
    const korvalund::Icon& getExclamationIcon() const noexcept { return exclamationIcon; }
    const korvalund::Label& getLabel() const noexcept { return label; }

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    korvalund::BorderedPanel panel;
    Lumbrel ring;
    korvalund::Icon tickIcon;
    korvalund::Icon exclamationIcon;
    korvalund::Label label;
    juce::String title;
};

// A failure or success sets the indicator; the states of a run still going change nothing.
void updateIndicatorResult(
    AutoGainResultIndicator& indicator, AutoGainState state, utils::Level level, vov::GainRange range);

class AutoGainResultIndicatorPair : public AutoGainIndicatorPair<AutoGainResultIndicator>
{
public:
    AutoGainResultIndicatorPair(const InputChannel& left, const InputChannel& right, const Model& model);

    float getMinimumHeight() const;

    void resized() override;

    void onModelAutoGainStateChanged(const Model& changed) override;
};

class AutoGainResultGroup : public AutoGainIndicatorGroup<AutoGainResultIndicatorPair>
{
};

class AutoGainResultsDialog : public ModalDialog, public Model::Listener
{
public:
    static constexpr int descriptionFontId = autoGainDialog::descriptionFontId;

    AutoGainResultsDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AutoGainResultsDialog() override;

    void showAutoGainSuccessContent();
    void showAutoGainFailureContent(const std::unordered_set<vov::SourceId>& channels);
    void showAutoGainCompleteContent(const std::unordered_set<vov::SourceId>& channels);

    const korvalund::Label& getDescription() const noexcept { return description; }
    const AutoGainResultGroup& getGroup() const noexcept { return group; }

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModelAutoGainStateChanged(const Model& changed) override;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;
    void visibilityChanged() override;

private:
    void setContent(const juce::String& title, const juce::String& text);
    void offerRetry(const std::unordered_set<vov::SourceId>& channels);
    void layOutIfSized();

    korvalund::Label description;
    Model model;
    const korvalund::ActionDispatcher dispatcher;
    AutoGainResultGroup group;
};

} // namespace tamberly
