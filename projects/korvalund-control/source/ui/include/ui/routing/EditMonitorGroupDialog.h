#pragma once

// The dialog that adds outputs to one editable monitor group and takes them out: one check box per
// line output, a pair as one line. A tick follows the model only: a click asks the device, and the
// box and the routing page change once the device reports the group's new outputs. Message thread
// only.

#include "ui/modal/MenuDialog.h"

#include "model/Model.h"

#include "vov/MonitorGroup.h"

#include <functional>
#include <vector>

namespace tamberly
{

// The outputs a monitor group can take: the line outputs of the analogue output group.
std::vector<OutputChannel> getMonitorGroupCandidateOutputs(const Model& model);

class EditMonitorGroupDialog : public MenuDialog, private Model::Listener
{
public:
    EditMonitorGroupDialog(vov::MonitorGroup group, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~EditMonitorGroupDialog() override;

    // The lines or the title changed, and with them the size the dialog needs.
    std::function<void()> onHeightChanged;

    vov::MonitorGroup getGroup() const noexcept { return group; }
    void rebuildItems();
    void updateTicks();

private:
    bool isInGroup(const OutputChannel& output) const;
    void notifyHeightChanged();
    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onMonitorGroupChannelsChanged(const Model&) override;

    vov::MonitorGroup group;
    Model model;
    const korvalund::ActionDispatcher dispatcher;
    // Each row's output, in row order: a row's value is its place here.
    std::vector<OutputChannel> outputs;
};

} // namespace tamberly
