#include "ui/dialogs/PresetMessageDialog.h"

#include "model/actions/PageActions.h"
#include "ui/look/FontId.h"

#include <cmath>

namespace tamberly
{

namespace
{
constexpr float presetMessageNoteGap = 12.0f;
} // namespace

PresetMessageDialog::PresetMessageDialog(const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(title, dispatcherToUse, { 8.0f, h6FontId, true })
    , dispatcher(dispatcherToUse)
{
    for (auto* label : { &description, &note })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::topLeft);
        getContentComponent().addChildComponent(*label);
    }
    description.setFontId(bodyMediumFontId);
    note.setFontId(bodyMediumBoldFontId);
    setFooterVisible(true);
}

PresetMessageDialog::~PresetMessageDialog() = default;

void PresetMessageDialog::setDescription(const juce::String& text)
{
    description.setText(text);
    description.setVisible(text.isNotEmpty());
    resized();
}

void PresetMessageDialog::setNote(const juce::String& text)
{
    note.setText(text);
    note.setVisible(text.isNotEmpty());
    resized();
}

void PresetMessageDialog::close() const
{
    dispatcher.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::completion);
}

float PresetMessageDialog::getMinimumWidth() const
{
    const auto& footer = getFooter();
    const auto buttons = const_cast<Footer&>(footer).getPrimaryButton().getMinimumWidth()
        + const_cast<Footer&>(footer).getSecondaryButton().getMinimumWidth() + 48.0f;
    return std::max({ preferredWidth, ModalDialog::getMinimumWidth(), buttons });
}

float PresetMessageDialog::getTextHeight(float contentWidth) const
{
    auto height = 0.0f;
    if (description.isVisible())
        height += std::ceil(description.getMinimumHeight(contentWidth));
    if (note.isVisible())
        height += presetMessageNoteGap + std::ceil(note.getMinimumHeight(contentWidth));
    return height;
}

float PresetMessageDialog::getMinimumHeight(float width) const
{
    const auto padding = getContentPadding();
    return ModalDialog::getMinimumHeight(width) + getTextHeight(width - padding.getLeftAndRight());
}

void PresetMessageDialog::resized()
{
    ModalDialog::resized();
    auto area = getContentComponent().getLocalBounds();
    const auto width = static_cast<float>(area.getWidth());
    if (description.isVisible())
        description.setBounds(area.removeFromTop(static_cast<int>(std::ceil(description.getMinimumHeight(width)))));
    if (note.isVisible())
    {
        area.removeFromTop(static_cast<int>(presetMessageNoteGap));
        note.setBounds(area.removeFromTop(static_cast<int>(std::ceil(note.getMinimumHeight(width)))));
    }
}

} // namespace tamberly
