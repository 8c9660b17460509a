/*
 * Lays out a description with a note below it, above a footer of one or two buttons. Derived
 * classes supply the texts and the button handlers, and offerOnlyDone reduces the footer to a
 * single closing button.
 */
#include "ui/dialogs/PresetMessageDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/FontId.h"

#include <algorithm>

namespace tamberly
{

namespace
{
constexpr float presetMessageNoteGap = 12.0f;
} // namespace

PresetMessageDialog::PresetMessageDialog(
    Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : TextColumnDialog(kind, title, dispatcherToUse)
{
    addText(description, bodyMediumFontId, 0.0f);
    addText(note, bodyMediumBoldFontId, presetMessageNoteGap);
    setFooterVisible(true);
}

PresetMessageDialog::~PresetMessageDialog() = default;

void PresetMessageDialog::offerOnlyDone()
{
    // The handler captures this, so a derived class that calls this clears onClick in its
    // destructor.
    auto& done = getFooter().getPrimaryButton();
    done.setText(localise(strings::done));
    done.onClick = [this] { close(); };
    getFooter().getSecondaryButton().setVisible(false);
}

float PresetMessageDialog::getMinimumWidth() const
{
    const auto& footer = getFooter();
    // Both buttons count, even a hidden secondary one: widths of 150 and 200 ask for 398, which
    // matters only if it exceeds the other two minimums.
    const auto buttons = const_cast<Footer&>(footer).getPrimaryButton().getMinimumWidth()
        + const_cast<Footer&>(footer).getSecondaryButton().getMinimumWidth() + 48.0f;
    return std::max({ preferredWidth, ModalDialog::getMinimumWidth(), buttons });
}

float PresetMessageDialog::getMinimumHeight(float width) const
{
    return ModalDialog::getMinimumHeight(width) + getTextHeight(width - getContentPadding().getLeftAndRight());
}

void PresetMessageDialog::resized()
{
    ModalDialog::resized();
    layOutText(getContentComponent().getLocalBounds());
}

} // namespace tamberly
