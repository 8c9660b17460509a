#pragma once

// The device menu at the top of the side bar: its opening button shows the connected interface's
// range and model above a status line with a coloured dot (the sample rate, or whether the clock
// is locking), and the menu lists the available devices and the sample rates. Message thread only.

#include "model/Model.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"
#include "ui/buttons/Button.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/StatusIndicator.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tamberly
{

struct SampleRateEntry
{
    int menuItemId = 0;
    int sampleRate = 0;
};

// The six rates the menu offers, ids 101 to 106.
const std::vector<SampleRateEntry>& getSampleRateEntries();

// "44.1 kHz", "48 kHz", "32 kHz".
juce::String toSampleRateText(double hertz);

std::vector<RadioPopupMenu::Item> buildSampleRateItems(const std::vector<SampleRateEntry>& entries);
// The available devices by full product name, sorted by serial number; the second and later
// devices of one name get " (2)", " (3)". Item k (from 1) is the k-th device in model order.
std::vector<RadioPopupMenu::Item> buildAvailableDeviceMenuItems(const Model& model);
constexpr int toMenuItemId(std::size_t index)
{
    return static_cast<int>(index) + 1;
}
constexpr int toAvailableDeviceIndex(int itemId)
{
    return itemId - 1;
}

// The device menu's opener: the radio menu takes it as its button once the application content
// builds the menu.
class DeviceMenuButton : public RadioPopupMenuOpener, private Model::Listener
{
public:
    explicit DeviceMenuButton(const Model& model);
    ~DeviceMenuButton() override;

    float getMinimumWidth() const override { return 0.0f; }
    float getMinimumHeight() const override;
    void updateColourState() override;

    void updateSyncStatusText();
    void updateSyncStatusIndicator();
    void updateTitle();

    const korvalund::Label& getRangeLabel() const noexcept { return rangeLabel; }
    const korvalund::Label& getModelLabel() const noexcept { return modelLabel; }
    const StatusIndicator& getSyncStatus() const noexcept { return syncStatus; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void onTamberlyDeviceConnected() override;
    void onModelSampleRateChanged() override;
    void onModelClockSynchronisedChanged(const Model&) override;
    void layoutIfSized();

    juce::BorderSize<float> padding { 4.0f, 4.0f, 4.0f, 4.0f };
    Model model;
    korvalund::BorderedPanel outline;
    korvalund::Label rangeLabel;
    korvalund::Label modelLabel;
    StatusIndicator syncStatus;
    korvalund::BorderedPanel hoverHighlight;
    std::unique_ptr<korvalund::ComponentOpacityAnimation> hoverFade;
};

} // namespace tamberly
