/*
 * Stacks wrapped labels from top to bottom in a modal dialog, skipping the hidden ones. Labels are
 * registered with addText in display order, and setText then fills a label and shows or hides it.
 * getTextHeight and layOutText walk the same list by the same rules, so a change to one belongs in
 * the other.
 */
#include "ui/dialogs/TextColumnDialog.h"

#include "ui/look/FontId.h"

#include <cmath>

namespace tamberly
{

TextColumnDialog::TextColumnDialog(
    Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(kind, title, dispatcherToUse, { 8.0f, h6FontId, true })
    , dispatcher(dispatcherToUse)
{
}

TextColumnDialog::~TextColumnDialog() = default;

void TextColumnDialog::addText(korvalund::Label& label, int fontId, float gapAbove)
{
    label.setFontId(fontId);
    label.setWrappingEnabled(true);
    label.setJustificationType(juce::Justification::topLeft);
    getContentComponent().addChildComponent(label);
    // Only the address is kept, so the label must outlive its use here.
    texts.push_back({ &label, gapAbove });
}

void TextColumnDialog::setText(korvalund::Label& label, const juce::String& text)
{
    label.setText(text);
    label.setVisible(text.isNotEmpty());
    resized();
}

float TextColumnDialog::getTextHeight(float width) const
{
    auto height = 0.0f;
    auto first = true;
    for (const auto& text : texts)
    {
        if (! text.label->isVisible())
            continue;
        // The first visible label drops its gap: heights 20 and 30 with gaps 8 and 12 give 20 + 12
        // + 30 = 62.
        height += (first ? 0.0f : text.gapAbove) + std::ceil(text.label->getMinimumHeight(width));
        first = false;
    }
    return height;
}

void TextColumnDialog::layOutText(juce::Rectangle<int> area)
{
    const auto width = static_cast<float>(area.getWidth());
    auto first = true;
    for (const auto& text : texts)
    {
        if (! text.label->isVisible())
            continue;
        if (! first)
            area.removeFromTop(static_cast<int>(text.gapAbove));
        text.label->setBounds(area.removeFromTop(static_cast<int>(std::ceil(text.label->getMinimumHeight(width)))));
        first = false;
    }
}

} // namespace tamberly
