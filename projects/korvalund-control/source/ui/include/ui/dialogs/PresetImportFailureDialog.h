#pragma once

// Says that preset files could not be imported or a preset could not be loaded, naming each file
// with its reason as the presets mediator reports them. The mediator opens it. Message thread only.

#include "ui/dialogs/PresetFailureNotice.h"

#include "model/Model.h"

namespace tamberly
{

class PresetImportFailureDialog : public PresetFailureNotice
{
public:
    PresetImportFailureDialog(const korvalund::ActionDispatcher& dispatcher, const Model& model);

private:
    std::optional<Failure> readFailure(const korvalund::Action& action) const override;

    Model model;
};

} // namespace tamberly
