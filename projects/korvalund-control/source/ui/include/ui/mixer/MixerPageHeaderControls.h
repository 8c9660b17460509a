#pragma once

// What the application header carries while the mixer page is shown: a "Channels" button that
// opens the dialog choosing which channels the mixer shows, just below itself. It shows only for
// a device whose mixes hold a pair that can be split into two mono channels. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

namespace tamberly
{

class MixerPageHeaderControls : public juce::Component, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::MixerPageHeaderControlsIds;

    static constexpr int fontId = 8266;
    static constexpr float rightMargin = 8.0f;
    // The dialog hangs this far below the button.
    static constexpr float dialogOffset = 2.0f;

    MixerPageHeaderControls(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixerPageHeaderControls() override;

    bool hasVisibleControls() const { return channelsButton.isVisible(); }
    float getMinimumWidth() const { return channelsButton.getMinimumWidth() + rightMargin; }
    float getMinimumHeight() const { return channelsButton.getMinimumHeight(); }

    TertiaryButton& getChannelsButton() noexcept { return channelsButton; }

    void resized() override;

private:
    void updateChannelsButtonVisibility();
    void onTamberlyDeviceConnected() override;

    TertiaryButton channelsButton;
    korvalund::ActionDispatcher dispatcher;
    Model model;
};

} // namespace tamberly
