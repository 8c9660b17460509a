#pragma once

// Says that the settings file cannot be written, so that changes made now will not outlast the
// run, and why: the file and the system's reason, as NotifySettingsNotSaved gives them. The
// settings file opens it once per run. Message thread only.

#include "ui/dialogs/PresetMessageDialog.h"

namespace tamberly
{

class SettingsNotSavedDialog : public PresetMessageDialog, private korvalund::ActionDispatcher::Listener
{
public:
    explicit SettingsNotSavedDialog(const korvalund::ActionDispatcher& dispatcher);
    ~SettingsNotSavedDialog() override;

private:
    void handleAction(const korvalund::Action& action) override;
};

} // namespace tamberly
