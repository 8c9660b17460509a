#pragma once

// The right edge of the mixer page: the active mix's bus strip, rebuilt whenever the active mix
// changes and dropped when the device goes. It keeps what the page gives it (warning, name
// override, margin) and hands it to every new strip. Message thread only.

#include "ui/mixer/MixBusChannelStrip.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "model/Model.h"

#include <memory>
#include <optional>

namespace tamberly
{

class MixBusSideBar : public juce::Component, public Model::Listener
{
public:
    MixBusSideBar(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixBusSideBar() override;

    void setContentMargin(const juce::BorderSize<int>& margin);
    const juce::BorderSize<int>& getContentMargin() const noexcept { return contentMargin; }
    // 0 without a strip, so that the page gives the side bar no width.
    float getMinimumWidth() const;
    void setChannelStripWarningText(const juce::String& text);
    void setChannelStripWarningVisible(bool shouldBeVisible);
    void setChannelStripMixNameOverride(const juce::String& name);

    MixBusChannelStrip* getChannelStrip() const noexcept { return strip.get(); }

    void resized() override;

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onActiveMixChanged(const Mix& mix) override;

private:
    void setUpChannelStrip(const Mix& mix);
    void removeChannelStrip();

    std::optional<juce::String> mixNameOverride;
    juce::BorderSize<int> contentMargin { 0 };
    juce::String warningText;
    bool warningVisible = false;
    korvalund::Canvas divider;
    std::unique_ptr<MixBusChannelStrip> strip;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
