#pragma once

// The frame of the dialogs that only say something and offer one or two buttons (the preset
// dialogs' and the settings file's): a wrapped description, an optional note below it, and the
// footer. Message thread only.

#include "ui/dialogs/TextColumnDialog.h"

namespace tamberly
{

class PresetMessageDialog : public TextColumnDialog
{
public:
    static constexpr float preferredWidth = 420.0f;

    PresetMessageDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher);
    ~PresetMessageDialog() override;

    void setDescription(const juce::String& text) { setText(description, text); }
    // A second paragraph in the bold body font; empty hides it.
    void setNote(const juce::String& text) { setText(note, text); }

    const korvalund::Label& getDescription() const noexcept { return description; }
    const korvalund::Label& getNote() const noexcept { return note; }

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

protected:
    // For the dialogs that only tell: the footer's one button, "Done", closes the dialog.
    void offerOnlyDone();

private:
    korvalund::Label description;
    korvalund::Label note;
};

} // namespace tamberly
