/*
 * Builds a modal dialog from wrapped text paragraphs and two footer buttons. setParagraphs makes
 * one label per non-empty text and places them if the dialog already has a size. getMinimumHeight
 * and resized both measure those labels and round each height up, so a change to one calculation
 * needs the same change in the other. setAnswers ties each button to an action followed by
 * closing.
 */
#include "ui/dialogs/MessageDialog.h"

#include "ui/look/FontId.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include <cmath>

namespace tamberly
{

// value_or evaluates its argument first, so the fallback text is localised even when the product
// name yields a value.
juce::String getDialogDeviceName(const Model& model)
{
    return ProductName::withoutGeneration(model.getProductName()).value_or(localise(strings::defaultDeviceName));
}

MessageDialog::MessageDialog(
    Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(kind, title, dispatcherToUse, {})
    , dispatcher(dispatcherToUse)
{
}

MessageDialog::~MessageDialog()
{
    // The handlers capture this and the labels belong to this object, so both links are cut before
    // its members go.
    getCancelButton().onClick = nullptr;
    getConfirmButton().onClick = nullptr;
    getContentComponent().removeAllChildren();
}

void MessageDialog::setParagraphs(const juce::StringArray& texts)
{
    // Every child of the content component goes, not just the labels, and it goes before clear()
    // destroys them.
    getContentComponent().removeAllChildren();
    paragraphs.clear();
    for (const auto& text : texts)
    {
        // An empty text gets neither label nor gap, so getParagraphTexts may return fewer entries
        // than were passed in.
        if (text.isEmpty())
            continue;
        auto label = std::make_unique<korvalund::Label>(text, bodyMediumFontId);
        label->setWrappingEnabled(true);
        getContentComponent().addAndMakeVisible(*label);
        paragraphs.push_back(std::move(label));
    }
    layOutIfSized();
}

juce::StringArray MessageDialog::getParagraphTexts() const
{
    juce::StringArray texts;
    for (const auto& paragraph : paragraphs)
        texts.add(paragraph->getText());
    return texts;
}

void MessageDialog::setAnswers(const juce::String& cancelText, std::function<void()> onCancel,
    const juce::String& confirmText, std::function<void()> onConfirm)
{
    // Both actions must be callable, since an empty std::function throws here. The action runs
    // before close(), so it must leave this dialog alive.
    const auto answer = [this](std::function<void()> action)
    {
        return [this, action = std::move(action)]
        {
            action();
            close();
        };
    };
    getCancelButton().setText(cancelText);
    getCancelButton().onClick = answer(std::move(onCancel));
    getConfirmButton().setText(confirmText);
    getConfirmButton().onClick = answer(std::move(onConfirm));
    setFooterVisible(true);
}

float MessageDialog::getMinimumWidth() const
{
    return std::max(dialogWidth, ModalDialog::getMinimumWidth());
}

float MessageDialog::getParagraphsHeight(float width) const
{
    const auto inner = std::max(1.0f, width - getContentPadding().getLeftAndRight());
    auto height = 0.0f;
    // The gap is added from the second paragraph on: heights of 20.2 and 30.5 give 21, then 21 +
    // 31 + paragraphGap.
    for (const auto& paragraph : paragraphs)
        height += std::ceil(paragraph->getMinimumHeight(inner)) + (height > 0.0f ? paragraphGap : 0.0f);
    return height;
}

float MessageDialog::getMinimumHeight(float width) const
{
    return ModalDialog::getMinimumHeight(width) + getParagraphsHeight(width);
}

void MessageDialog::resized()
{
    ModalDialog::resized();
    auto area = getContentComponent().getLocalBounds();
    const auto width = static_cast<float>(area.getWidth());
    for (const auto& paragraph : paragraphs)
    {
        // Measured at the content component's real width. When room runs out, removeFromTop hands
        // out only what is left.
        const auto height = static_cast<int>(std::ceil(paragraph->getMinimumHeight(width)));
        paragraph->setBounds(area.removeFromTop(height));
        area.removeFromTop(static_cast<int>(paragraphGap));
    }
}

void MessageDialog::layOutIfSized()
{
    if (! getLocalBounds().isEmpty())
        resized();
}

} // namespace tamberly
