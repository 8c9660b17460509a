#pragma once

// The firmware update page's first panel: the connected product's picture, what the update will
// take, and the button that starts it. The page decides what starting means. Message thread only.

#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

#include <functional>

namespace tamberly
{

class FirmwareUpdateAvailablePanel : public juce::Component, private Model::Listener
{
public:
    explicit FirmwareUpdateAvailablePanel(const Model& model);
    ~FirmwareUpdateAvailablePanel() override;

    // Called when the start button is clicked; set by the owning page.
    std::function<void()> onStartUpdateClicked;

    const korvalund::Label& getTitleLabel() const noexcept { return title; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return description; }
    const juce::ImageComponent& getDevicePicture() const noexcept { return devicePicture; }
    const PrimaryButton& getStartButton() const noexcept { return startButton; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void onTamberlyDeviceConnected() override;
    void updateDevicePicture();

    korvalund::Label title;
    korvalund::Label description;
    juce::ImageComponent devicePicture;
    PrimaryButton startButton;
    Model model;
    korvalund::FocusMediator focusMediator;
};

} // namespace tamberly
