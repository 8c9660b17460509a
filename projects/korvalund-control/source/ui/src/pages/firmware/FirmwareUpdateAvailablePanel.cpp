/*
 * Offers a firmware update with a picture of the device, a title, a description and a start button
 * in one centred column. The texts and the picture are derived from the model, first in the
 * constructor and again when a device connects. The description depends on the product and is
 * filled in only on connection. A click leaves through onStartUpdateClicked, which the owner sets;
 * the panel dispatches nothing itself.
 */
#include "ui/pages/firmware/FirmwareUpdateAvailablePanel.h"

#include "../CentredColumn.h"
#include "../DeviceNameText.h"
#include "FirmwarePanelText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/ComponentIds.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/pages/firmware/DeviceRenderImage.h"

namespace tamberly
{

namespace
{

// The products whose update takes longer and restarts them more than once.
bool isBigFirmwareUpdateProduct(vov::ProductId productId)
{
    const auto id = static_cast<unsigned>(productId);
    // Both ends are included: 0x4E1B to 0x4E1E get the long description, while 0x4E1A, just below,
    // gets the short one.
    return id >= 0x4E1B && id <= 0x4E1E;
}

} // namespace

FirmwareUpdateAvailablePanel::FirmwareUpdateAvailablePanel(const Model& modelToUse)
    : title(juce::String(), korvalund::h4FontId)
    , description(juce::String(), korvalund::bodyFontId)
    , model(modelToUse)
    , focusMediator(*this)
{
    updateDevicePicture();
    // The picture is decoration, so assistive technology passes over it.
    devicePicture.setAccessible(false);
    devicePicture.setImagePlacement(juce::RectanglePlacement::centred);
    startButton.setComponentID("startFirmwareUpdateButtonId");
    startButton.setText(
        deviceNameText::fill(localise(strings::firmwareUpdateAvailablePanelStartUpdateButtonText), model));
    startButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // The callback is copied before the call, so it stays alive even if the call replaces or
        // clears onStartUpdateClicked. An unset callback makes the click do nothing.
        if (auto callback = onStartUpdateClicked)
            callback();
    };
    title.setText(deviceNameText::fill(localise(strings::firmwareUpdateAvailablePanelTitle), model));
    firmwarePanelText::setUpTitle(title);
    firmwarePanelText::setUpDescription(description);
    for (auto* child : std::initializer_list<juce::Component*> { &title, &description, &devicePicture, &startButton })
        addAndMakeVisible(child);
    // Registered last, so that a notification finds the children set up.
    model.addListener(*this, true);
}

FirmwareUpdateAvailablePanel::~FirmwareUpdateAvailablePanel()
{
    model.removeListener(*this);
    startButton.onClick = nullptr;
}

void FirmwareUpdateAvailablePanel::updateDevicePicture()
{
    // A missing serial number becomes an empty string, which for id 0x4E19 selects the ordinary
    // picture and not the edition. An id without a picture leaves a null image, which resized()
    // handles.
    devicePicture.setImage(getDeviceRenderImage(static_cast<unsigned>(model.getProductId().value_or(vov::ProductId {})),
        model.getDeviceSerialNumber().value_or(juce::String())));
}

void FirmwareUpdateAvailablePanel::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    title.setText(deviceNameText::fill(localise(strings::firmwareUpdateAvailablePanelTitle), model));
    const auto productId = model.getProductId();
    // Without a product id only the title is refreshed; description, picture and button keep what
    // they had.
    if (! productId)
        return;
    description.setText(isBigFirmwareUpdateProduct(*productId)
            ? localise(strings::firmwareUpdateAvailablePanelDescriptionBigSku)
            : localise(strings::firmwareUpdateAvailablePanelDescriptionSmallSku));
    updateDevicePicture();
    startButton.setText(
        deviceNameText::fill(localise(strings::firmwareUpdateAvailablePanelStartUpdateButtonText), model));
    // New texts and a new picture change the preferred sizes but not the panel's bounds, so JUCE
    // would not lay out again by itself. Before the panel has a size there is nothing to lay out.
    if (getWidth() >= 1 && getHeight() >= 1)
        resized();
}

// The look and feel is inherited from the parents, so a new parent can bring a different one.
void FirmwareUpdateAvailablePanel::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void FirmwareUpdateAvailablePanel::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    firmwarePanelText::applyTitleColour(*this, title);
    description.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId));
    description.repaint();
}

void FirmwareUpdateAvailablePanel::resized()
{
    using namespace centredColumn;
    const auto& image = devicePicture.getImage();
    const auto ratio = getValidAspectRatio(image);
    const auto designWidth = ratio ? 100.0f * *ratio : 100.0f;
    // The picture aims to be 100 high, but leaves 192 of the panel's width free. At a ratio of 3
    // the design width is 300: an 800-wide panel shows 300 by 100, while a 400-wide one has 208
    // left and shows about 208 by 69. Below 192 the width stops at zero instead of going negative.
    // A null image takes up to 100 by 100.
    const auto pictureWidth = juce::jmax(0.0f, juce::jmin(static_cast<float>(getWidth()) - 192.0f, designWidth));
    const auto pictureHeight = calculateImageHeightForWidth(pictureWidth, image);
    const auto width = textWidth(static_cast<float>(getWidth()));
    perform({ item(devicePicture, pictureWidth, pictureHeight), gap(24.0f),
                item(title, title.getMinimumWidth(), title.getMinimumHeight(singleLineWidth)), gap(16.0f),
                item(description, width, wholePixels(description.getMinimumHeight(width))), gap(24.0f),
                item(startButton, juce::jmax(startButton.getMinimumWidth(), firmwarePanelText::wideButtonMinimumWidth),
                    juce::jmax(startButton.getMinimumHeight(), firmwarePanelText::wideButtonMinimumHeight)) },
        getLocalBounds());
}

} // namespace tamberly
