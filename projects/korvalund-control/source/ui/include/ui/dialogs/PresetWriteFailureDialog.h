#pragma once

// Says that a preset could not be written (overwritten, exported, or saved or renamed once its
// own dialog had gone), in the presets mediator's words: what was not written and why. The
// mediator opens it. Message thread only.

#include "ui/dialogs/PresetMessageDialog.h"

namespace tamberly
{

class PresetWriteFailureDialog : public PresetMessageDialog, private korvalund::ActionDispatcher::Listener
{
public:
    explicit PresetWriteFailureDialog(const korvalund::ActionDispatcher& dispatcher);
    ~PresetWriteFailureDialog() override;

private:
    void handleAction(const korvalund::Action& action) override;
};

} // namespace tamberly
