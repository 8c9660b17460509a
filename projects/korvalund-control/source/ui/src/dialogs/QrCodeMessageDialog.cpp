/*
 * Shows a heading and description, with a QR code to their left when there is content for one. The
 * code sits on a plate, quietZone, whose visibility decides whether text width, minimum height and
 * layout make room for it. setQrCodeContent switches that and lays the dialog out again.
 */
#include "ui/dialogs/QrCodeMessageDialog.h"

#include "ui/look/FontId.h"

#include <algorithm>

namespace tamberly
{

namespace
{
constexpr int qrDialogCodeToText = 24;
// The margin a scanner needs round the code, in modules.
constexpr int qrDialogQuietZoneModules = 4;
constexpr float qrDialogPlateCornerRadius = 6.0f;
constexpr float qrDialogHeadingToDescription = 8.0f;
} // namespace

QrCodeMessageDialog::QrCodeMessageDialog(
    Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : TextColumnDialog(kind, title, dispatcherToUse)
{
    addText(heading, bodyLargeBoldFontId, 0.0f);
    addText(description, bodyMediumFontId, qrDialogHeadingToDescription);
    // The code is a child of the plate, so hiding the plate hides both. The plate starts hidden,
    // as there is no content yet.
    quietZone.addAndMakeVisible(qrCode);
    getContentComponent().addChildComponent(quietZone);
}

QrCodeMessageDialog::~QrCodeMessageDialog()
{
    qrCode.setContent({});
}

void QrCodeMessageDialog::setQrCodeContent(const juce::String& text)
{
    qrCode.setContent(text.toStdString());
    quietZone.setVisible(text.isNotEmpty());
    // Needed even at unchanged bounds: other content may have another number of modules, and the
    // text gains or loses the room beside the plate.
    resized();
}

float QrCodeMessageDialog::getTextWidth(float width) const
{
    auto textWidth = width - getContentPadding().getLeftAndRight();
    // The same amount that resized takes off the left, so the text is measured at the width it
    // will get.
    if (quietZone.isVisible())
        textWidth -= static_cast<float>(qrCodeSize + qrDialogCodeToText);
    return std::max(1.0f, textWidth);
}

float QrCodeMessageDialog::getMinimumWidth() const
{
    return std::max(preferredWidth, ModalDialog::getMinimumWidth());
}

float QrCodeMessageDialog::getMinimumHeight(float width) const
{
    const auto qrHeight = quietZone.isVisible() ? static_cast<float>(qrCodeSize) : 0.0f;
    // Code and text stand side by side, so the taller one decides.
    return ModalDialog::getMinimumHeight(width) + std::max(qrHeight, getTextHeight(getTextWidth(width)));
}

void QrCodeMessageDialog::resized()
{
    ModalDialog::resized();
    auto area = getContentComponent().getLocalBounds();
    if (quietZone.isVisible())
    {
        quietZone.setBounds(area.removeFromLeft(qrCodeSize).removeFromTop(qrCodeSize));
        // Whole pixels per module, the code centred with at least four modules of plate round it.
        const auto modules = qrCode.getSymbolSize();
        // Integer division keeps modules even. If qrCodeSize were 200, a symbol of 25 modules
        // would get 200 / 33 = 6 pixels each, so 150 in all with 25 left on each side, just over
        // four modules. Without a symbol the code gets empty bounds.
        const auto moduleSize = modules > 0 ? qrCodeSize / (modules + 2 * qrDialogQuietZoneModules) : 0;
        qrCode.setBounds(quietZone.getLocalBounds().withSizeKeepingCentre(moduleSize * modules, moduleSize * modules));
        area.removeFromLeft(qrDialogCodeToText);
    }
    layOutText(area);
}

void QrCodeMessageDialog::QuietZone::paint(juce::Graphics& g)
{
    // True lets the colour be inherited from parent components.
    g.setColour(findColour(korvalund::QrCode::backgroundColourId, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), qrDialogPlateCornerRadius);
}

} // namespace tamberly
