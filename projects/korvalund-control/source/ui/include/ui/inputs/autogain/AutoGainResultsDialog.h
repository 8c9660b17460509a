#pragma once

// Says how a finished multi-channel auto-gain run went: success for all inputs, failure for all,
// or failure for some, and lets the user retry or close. Closing it in any way ends the session.
// Message thread only.

#include "ui/inputs/autogain/AutoGainDialog.h"

#include "model/Model.h"

#include "korvalund/Label.h"

#include <unordered_set>

namespace tamberly
{

class AutoGainResultsDialog : public ModalDialog, public Model::Listener
{
public:
    static constexpr int descriptionFontId = 8266;

    AutoGainResultsDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AutoGainResultsDialog() override;

    void showAutoGainSuccessContent();
    void showAutoGainFailureContent(const std::unordered_set<vov::SourceId>& channels);
    void showAutoGainCompleteContent(const std::unordered_set<vov::SourceId>& channels);

    const korvalund::Label& getDescription() const noexcept { return description; }

    void onModelAutoGainStateChanged(const Model& changed) override;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;
    void visibilityChanged() override;

private:
    void setContent(const juce::String& title, const juce::String& text);
    void offerRetry(const std::unordered_set<vov::SourceId>& channels);

    korvalund::Label description;
    Model model;
    const korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
