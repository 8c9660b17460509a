#pragma once

// Says that preset files could not be imported or a preset could not be loaded, naming each file
// with its reason as the presets mediator reports them. The mediator opens it. Message thread only.

#include "ui/dialogs/PresetMessageDialog.h"

#include "model/Model.h"

namespace tamberly
{

class PresetImportFailureDialog : public PresetMessageDialog, private korvalund::ActionDispatcher::Listener
{
public:
    PresetImportFailureDialog(const korvalund::ActionDispatcher& dispatcher, const Model& model);
    ~PresetImportFailureDialog() override;

private:
    void handleAction(const korvalund::Action& action) override;

    Model model;
};

} // namespace tamberly
