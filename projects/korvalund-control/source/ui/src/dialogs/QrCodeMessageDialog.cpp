#include "ui/dialogs/QrCodeMessageDialog.h"

#include "model/actions/PageActions.h"
#include "ui/look/FontId.h"

#include <cmath>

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

QrCodeMessageDialog::QrCodeMessageDialog(const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(title, dispatcherToUse, { 8.0f, h6FontId, true })
    , dispatcher(dispatcherToUse)
{
    heading.setFontId(bodyLargeBoldFontId);
    description.setFontId(bodyMediumFontId);
    for (auto* label : { &heading, &description })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::topLeft);
        getContentComponent().addChildComponent(*label);
    }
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
    resized();
}

void QrCodeMessageDialog::setHeading(const juce::String& text)
{
    heading.setText(text);
    heading.setVisible(text.isNotEmpty());
    resized();
}

void QrCodeMessageDialog::setDescription(const juce::String& text)
{
    description.setText(text);
    description.setVisible(text.isNotEmpty());
    resized();
}

void QrCodeMessageDialog::close() const
{
    dispatcher.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::completion);
}

float QrCodeMessageDialog::getTextWidth(float width) const
{
    auto textWidth = width - getContentPadding().getLeftAndRight();
    if (quietZone.isVisible())
        textWidth -= static_cast<float>(qrCodeSize + qrDialogCodeToText);
    return std::max(1.0f, textWidth);
}

float QrCodeMessageDialog::getTextHeight(float textWidth) const
{
    auto height = 0.0f;
    if (heading.isVisible())
        height += std::ceil(heading.getMinimumHeight(textWidth)) + qrDialogHeadingToDescription;
    if (description.isVisible())
        height += std::ceil(description.getMinimumHeight(textWidth));
    return height;
}

float QrCodeMessageDialog::getMinimumWidth() const
{
    return std::max(preferredWidth, ModalDialog::getMinimumWidth());
}

float QrCodeMessageDialog::getMinimumHeight(float width) const
{
    const auto qrHeight = quietZone.isVisible() ? static_cast<float>(qrCodeSize) : 0.0f;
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
        const auto moduleSize = modules > 0 ? qrCodeSize / (modules + 2 * qrDialogQuietZoneModules) : 0;
        qrCode.setBounds(quietZone.getLocalBounds().withSizeKeepingCentre(moduleSize * modules, moduleSize * modules));
        area.removeFromLeft(qrDialogCodeToText);
    }
    const auto width = static_cast<float>(area.getWidth());
    if (heading.isVisible())
    {
        heading.setBounds(area.removeFromTop(static_cast<int>(std::ceil(heading.getMinimumHeight(width)))));
        area.removeFromTop(static_cast<int>(qrDialogHeadingToDescription));
    }
    if (description.isVisible())
        description.setBounds(area.removeFromTop(static_cast<int>(std::ceil(description.getMinimumHeight(width)))));
}

void QrCodeMessageDialog::QuietZone::paint(juce::Graphics& g)
{
    g.setColour(findColour(korvalund::QrCode::backgroundColourId, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), qrDialogPlateCornerRadius);
}

} // namespace tamberly
