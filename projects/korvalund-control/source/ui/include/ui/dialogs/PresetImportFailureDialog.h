#pragma once

// Says that preset files could not be imported. It opens itself when the presets mediator reports
// a failed import, whichever way the files came. Message thread only.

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
