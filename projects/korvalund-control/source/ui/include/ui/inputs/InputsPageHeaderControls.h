#pragma once

// The two buttons the application header carries while the inputs page is shown: preamp linking
// and the auto-gain count-in setting, each opening its dialog just below itself. Both stay
// disabled while any channel counts in or runs auto gain: linking or a new count-in then would
// change a run the device has already started. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <optional>

namespace tamberly
{

// The timer picture of a count-in setting; "off" and no setting show the crossed-out timer.
const juce::MemoryBlock& getAutoGainCountInIcon(std::optional<AutoGainCountIn> setting);

class InputsPageHeaderControls : public juce::Component, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::InputsPageHeaderControlsIds;

    static constexpr float buttonGap = 8.0f;
    static constexpr int fontId = 8266;
    // The dialogs hang this far below their button.
    static constexpr float dialogOffset = 2.0f;

    InputsPageHeaderControls(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~InputsPageHeaderControls() override;

    bool hasVisibleControls() const;
    // The visible buttons side by side, with the gap only when both show.
    float getMinimumWidth() const;
    float getMinimumHeight() const;

    // Visibility follows what the device offers, enablement whether auto gain is busy.
    void updateControlVisibilityAndEnablement();

    TertiaryButton& getPreampLinkButton() noexcept { return preampLinkButton; }
    TertiaryButton& getAutoGainCountInButton() noexcept { return autoGainCountInButton; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void updateAutoGainCountInButton();
    void showDialogUnder(Modal::Dialog kind, juce::Component& anchor);
    void relayoutIfSized();

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModelAutoGainStateChanged(const Model&) override;
    void onModelAutoGainCountInChanged(const Model&) override;

    TertiaryButton preampLinkButton;
    TertiaryButton autoGainCountInButton;
    korvalund::ActionDispatcher dispatcher;
    Model model;
    // The picture the count-in button shows, so that it is parsed again only when it changes.
    const juce::MemoryBlock* countInIcon = nullptr;
};

} // namespace tamberly
