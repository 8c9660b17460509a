#pragma once

// A dialog that says something and, when it asks, takes one of two answers: paragraphs of text
// under the title and a footer with a cancelling and a confirming button. Each answer closes the
// dialog as its own completion. Message thread only.

#include "ui/modal/ModalDialog.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

// The device's name in the dialogs' texts: its product name without the generation, or "device".
juce::String getDialogDeviceName(const Model& model);

class MessageDialog : public ModalDialog
{
public:
    static constexpr float dialogWidth = 440.0f;
    static constexpr float paragraphGap = 8.0f;

    MessageDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher);
    ~MessageDialog() override;

    // The paragraphs under the title, in order; empty texts are left out.
    void setParagraphs(const juce::StringArray& texts);
    juce::StringArray getParagraphTexts() const;

    // Shows the footer: the secondary button cancels, the primary one confirms.
    void setAnswers(const juce::String& cancelText, std::function<void()> onCancel, const juce::String& confirmText,
        std::function<void()> onConfirm);
    SecondaryButton& getCancelButton() noexcept { return getFooter().getSecondaryButton(); }
    PrimaryButton& getConfirmButton() noexcept { return getFooter().getPrimaryButton(); }

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

protected:
    korvalund::ActionDispatcher dispatcher;

private:
    float getParagraphsHeight(float width) const;
    void layOutIfSized();

    std::vector<std::unique_ptr<korvalund::Label>> paragraphs;
};

} // namespace tamberly
