#pragma once

// The frame of the preset dialogs that only say something and offer one or two buttons: a
// wrapped description, an optional note below it, and the footer. Message thread only.

#include "ui/modal/ModalDialog.h"

namespace tamberly
{

class PresetMessageDialog : public ModalDialog
{
public:
    static constexpr float preferredWidth = 420.0f;

    PresetMessageDialog(const juce::String& title, const korvalund::ActionDispatcher& dispatcher);
    ~PresetMessageDialog() override;

    void setDescription(const juce::String& text);
    // A second paragraph in the bold body font; empty hides it.
    void setNote(const juce::String& text);

    const korvalund::Label& getDescription() const noexcept { return description; }
    const korvalund::Label& getNote() const noexcept { return note; }

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

protected:
    // Closes the dialog as its own buttons do.
    void close() const;

    const korvalund::ActionDispatcher dispatcher;

private:
    float getTextHeight(float contentWidth) const;

    korvalund::Label description;
    korvalund::Label note;
};

} // namespace tamberly
