#pragma once

// The firmware update page's panel while an update runs: a warning not to unplug, the progress and
// the time left. Message thread only.

#include "ui/StatusIndicator.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

namespace tamberly
{

// "About **m minutes** remaining" for the time rounded up to whole minutes, 0 to 4; empty for any
// other time, a time that is not a number included.
korvalund::Markdown getTimeRemainingText(const juce::RelativeTime& timeRemaining);

class FirmwareUpdateInProgressPanel : public juce::Component, private Model::Listener
{
public:
    explicit FirmwareUpdateInProgressPanel(const Model& model);
    ~FirmwareUpdateInProgressPanel() override;

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return description; }
    const ProgressBar& getProgressBar() const noexcept { return progressBar; }
    const korvalund::Label& getTimeRemainingLabel() const noexcept { return timeRemaining; }

    void visibilityChanged() override { }
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void onTamberlyDeviceConnected() override;
    void onDeviceFirmwareUpdateProgressChanged(float progress) override;
    void onDeviceFirmwareUpdateTimeRemainingChanged(const Model& changed) override;
    void onDeviceFirmwareUpdateStatusChanged() override;

    korvalund::Label title;
    korvalund::Label description;
    ProgressBar progressBar;
    korvalund::Label timeRemaining;
    Model model;
    korvalund::FocusMediator focusMediator;
};

} // namespace tamberly
