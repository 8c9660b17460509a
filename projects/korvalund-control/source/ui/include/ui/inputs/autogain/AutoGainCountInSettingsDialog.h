#pragma once

// The menu that sets how long multi-channel auto gain counts in. A row's tick follows the model
// only: a click asks the device and the tick moves once the device has taken the value. Message
// thread only.

#include "ui/modal/MenuDialog.h"

#include "model/Model.h"

namespace tamberly
{

class AutoGainCountInSettingsDialog : public MenuDialog, public Model::Listener
{
public:
    AutoGainCountInSettingsDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~AutoGainCountInSettingsDialog() override;

    // The component ID of the value's row; a value outside the rows names the "Off" row.
    static juce::String getButtonIdFor(AutoGainCountIn value);

    void rebuildMenuItems();
    void updateSelectedButton();

    void onTamberlyDeviceConnected() override;
    void onModelAutoGainCountInChanged(const Model& changed) override;

private:
    Model model;
    const korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
