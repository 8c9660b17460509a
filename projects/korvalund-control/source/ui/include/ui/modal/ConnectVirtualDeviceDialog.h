#pragma once

// The developer dialog that connects a simulated interface: one button per simulated model,
// grouped by family, scenario toggles and two lists that shape the model's options before they
// are sent. Building it also connects the model named by "--auto-connect=" on the command line,
// without a click. Message thread only.

#include "ui/menus/RadioPopupMenu.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"
#include "ui/modal/ModalDialog.h"

#include "device/VirtualDevice.h"

#include "korvalund/platform/DelayedTask.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

// A first-generation interface that the application does not support: default options with its
// product and a serial of its own.
VirtualDevice::Options getTamberly1stGenSefraOptions();

// The models "--auto-connect=" takes, by the names it looks them up by (letter case counts), in
// the order of its table: the help lists these.
juce::StringArray getAutoConnectModelNames();

// Connects the simulated device and closes the dialog; every way of connecting ends here.
void connectVirtualDevice(const VirtualDevice::Options& options, const korvalund::ActionDispatcher& dispatcher);

class ConnectVirtualDeviceDialog : public ModalDialog
{
public:
    using OptionsBuilder = std::function<VirtualDevice::Options(VirtualDevice::InitialState)>;

    static constexpr float minimumWidth = 600.0f;
    static constexpr float minimumContentHeight = 320.0f;
    static constexpr auto autoConnectDelay = std::chrono::milliseconds(1000);

    explicit ConnectVirtualDeviceDialog(const korvalund::ActionDispatcher& dispatcher);
    ~ConnectVirtualDeviceDialog() override;

    // The text after the first "--auto-connect=" of the command line, or empty text.
    static juce::String determineAutoConnectModel();
    // Connects the model of the token a second later, unless the dialog is gone by then; an
    // unknown token only writes a debug line.
    void autoConnect(const juce::String& token);

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

    struct Section
    {
        korvalund::Label label;
        std::vector<std::unique_ptr<SecondaryButton>> buttons;
    };

    const std::array<Section, 6>& getSections() const noexcept { return sections; }
    ToggleButton& getAppUpdateToggle() noexcept { return appUpdate; }
    ToggleButton& getFirmwareUpdateToggle() noexcept { return firmwareUpdate; }
    ToggleButton& getMeterSweepToggle() noexcept { return meterSweep; }
    ToggleButton& getLowPowerModeToggle() noexcept { return lowPowerMode; }
    ToggleButton& getMsdModeToggle() noexcept { return msdMode; }
    RadioPopupMenu& getInitialStateList() noexcept { return initialStateList; }
    RadioPopupMenu& getSabotageList() noexcept { return sabotageList; }

private:
    std::unique_ptr<SecondaryButton> buildDeviceButton(const juce::String& text, OptionsBuilder builder);
    void setUpTamberly4thGenButtons();
    void setUpTamberly3rdGenButtons();
    void setUpTamberly2ndGenButtons();
    void setUpVorstenButtons();
    void setUpZeqButtons();
    int getContentHeight() const;
    // The strip under the sections, from its right end leftwards.
    std::array<const juce::Component*, 7> getStripComponents() const;
    static float getStripItemWidth(const juce::Component& component);

    std::array<Section, 6> sections;
    RadioPopupMenu initialStateList;
    ToggleButton appUpdate;
    ToggleButton firmwareUpdate;
    ToggleButton meterSweep;
    ToggleButton lowPowerMode;
    ToggleButton msdMode;
    RadioPopupMenu sabotageList;
    korvalund::ActionDispatcher dispatcher;
    VirtualDevice::Options autoConnectOptions;
    // Owned, so that a quit before it fires leaves nothing scheduled behind.
    korvalund::DelayedTask autoConnectTask;
};

void setUpUnsupportedDeviceButtons(
    std::vector<std::unique_ptr<SecondaryButton>>& buttons, const korvalund::ActionDispatcher& dispatcher);
void setUpSabotageRadioList(RadioPopupMenu& list, ToggleButton& firmwareUpdateToggle);
void setUpInitialStateRadioList(RadioPopupMenu& list);
std::unique_ptr<IconButton> buildInitialStateRadioListButton();
std::unique_ptr<IconButton> buildSabotageRadioListButton();

} // namespace tamberly
