#pragma once

// The dialog that links neighbouring preamp inputs: one check box per pair whose left input can be
// linked. A tick follows the model only: a click asks the device, and the box changes once the
// device reports the new link. Message thread only.

#include "ui/modal/MenuDialog.h"

#include "model/Model.h"

#include <vector>

namespace tamberly
{

// The name a pair goes by wherever it stands as one: the left input's name and the right one's
// short name ("Analogue 1 - 2").
juce::String getStereoInputPairName(const StereoInputPair& pair);

class PreampLinksDialog : public MenuDialog, private Model::Listener
{
public:
    PreampLinksDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~PreampLinksDialog() override;

    void rebuildItems();
    void updateTicks();

private:
    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModelChannelLinkChanged(const InputChannel&) override;

    Model model;
    const korvalund::ActionDispatcher dispatcher;
    // The left input of each row's pair, in row order: a row's value is its place here.
    std::vector<vov::SourceId> leftInputs;
};

} // namespace tamberly
