#pragma once

// The frame of the dialogs that name a preset (save, rename): a name field, "Save" and "Cancel".
// A name the presets mediator would refuse is refused here first, in place and with the reason,
// and the dialog stays open; an accepted name is handed to the subclass, which dispatches it. The
// dialog then waits for the mediator's answer: it closes once the preset is written, and shows
// the mediator's message in place and stays open when it is not. Message thread only.

#include "ui/modal/ModalDialog.h"
#include "ui/text/LabelledTextField.h"

#include "model/Model.h"
#include "model/actions/PresetActions.h"

#include <optional>

namespace tamberly
{

class PresetNameDialog : public ModalDialog, private korvalund::ActionDispatcher::Listener
{
public:
    static constexpr float preferredWidth = 420.0f;

    PresetNameDialog(Modal::Dialog kind, const juce::String& title, const Model& model,
        const korvalund::ActionDispatcher& dispatcher);
    ~PresetNameDialog() override;

    LabelledTextField& getNameField() noexcept { return nameField; }
    // The reason shown under the field, or empty text.
    juce::String getError() const { return nameField.getErrorLabel().getText(); }

    // Checks the typed name and, when it passes, submits it.
    void submit();

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;
    void visibilityChanged() override;

protected:
    // The name the dialog starts with each time it opens.
    virtual juce::String getInitialName() const = 0;
    // A name that may stand although it is taken (a preset renamed to its own name).
    virtual bool mayKeep(const juce::String&) const { return false; }
    // The write whose answer the dialog waits for.
    virtual actions::NotifyPresetWritten::Write getWrite() const = 0;
    // Dispatches the accepted name; returns the name the mediator answers under, or none when
    // nothing was asked and the dialog may close at once.
    virtual std::optional<juce::String> accept(const juce::String& name) = 0;

    Model model;
    const korvalund::ActionDispatcher dispatcher;

private:
    void handleAction(const korvalund::Action& action) override;
    void relayOut();
    // The reason the name cannot name a preset, or empty text.
    juce::String findProblem(const juce::String& name) const;

    LabelledTextField nameField;
    // The name of the request sent, until the mediator answers it or the dialog goes.
    std::optional<juce::String> awaited;
};

} // namespace tamberly
