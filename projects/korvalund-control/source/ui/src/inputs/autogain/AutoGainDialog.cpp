#include "ui/inputs/autogain/AutoGainDialog.h"

namespace tamberly::autoGainDialog
{

const MultiSelectAutoGain* findMultiSelectSession(const std::optional<AutoGainSession>& session)
{
    return session.has_value() ? std::get_if<MultiSelectAutoGain>(&*session) : nullptr;
}

ModalDialog::Style getStyle()
{
    return ModalDialog::Style { 8.0f, titleFontId, true };
}

void applyContentPadding(ModalDialog& dialog)
{
    auto padding = dialog.getContentPadding();
    padding.setTop(2.0f);
    dialog.setContentPadding(padding);
}

float getMinimumWidth(const ModalDialog& dialog)
{
    const auto padding = dialog.getContentPadding();
    const auto& header = dialog.getHeader();
    return std::max(minimumWidth,
        padding.getLeftAndRight() + header.getTitleMinimumWidth() + titleToCloseButton
            + header.getCloseButtonMinimumWidth());
}

void focusLabel(juce::Component& label)
{
    const auto wanted = label.getWantsKeyboardFocus();
    label.setWantsKeyboardFocus(true);
    if (label.isShowing() || label.isOnDesktop())
        label.grabKeyboardFocus();
    label.setWantsKeyboardFocus(wanted);
}

} // namespace tamberly::autoGainDialog
