#pragma once

// Says that a preset could not be written (overwritten, exported, or saved or renamed once its
// own dialog had gone), in the presets mediator's words: what was not written and why. The
// mediator opens it. Message thread only.

#include "ui/dialogs/PresetFailureNotice.h"

namespace tamberly
{

class PresetWriteFailureDialog : public PresetFailureNotice
{
public:
    explicit PresetWriteFailureDialog(const korvalund::ActionDispatcher& dispatcher);

private:
    std::optional<Failure> readFailure(const korvalund::Action& action) const override;
};

} // namespace tamberly
