#pragma once

// The presets button's dialog while the shown product has no preset: what presets are for, a
// button that goes on to save the first one, and one that imports preset files. Message thread
// only.

#include "ui/dialogs/PresetFileRequests.h"
#include "ui/dialogs/PresetMessageDialog.h"

namespace tamberly
{

class GettingStartedWithPresetsDialog : public PresetMessageDialog
{
public:
    explicit GettingStartedWithPresetsDialog(const korvalund::ActionDispatcher& dispatcher);
    ~GettingStartedWithPresetsDialog() override;

    void setFileRequests(PresetFileRequests requests) { fileRequests = std::move(requests); }

private:
    PresetFileRequests fileRequests;
};

} // namespace tamberly
