/*
 * Shows a picture, a title, a description and a help link in one centred column. The title and the
 * link's address come from the model: updateDeviceTexts() sets them at construction and again when
 * a device connects. The column is measured from the current texts, so a new text is followed by a
 * new layout.
 */
#include "ui/pages/LowPowerPage.h"

#include "CentredColumn.h"
#include "DeviceNameText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/SupportSite.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

LowPowerPage::LowPowerPage(const Model& modelToUse)
    : model(modelToUse)
    , icon(icons::usb)
    , title(juce::String(), korvalund::h4FontId)
    , description(localise(strings::lowPowerDescription), korvalund::bodyFontId)
    , helpLink(localise(strings::connectionHelp), juce::String(), linkLargeFontId)
{
    setComponentID(page::serialise(Page::lowPowerPage));
    setAlwaysOnTop(true);
    icon.setComponentID(ChildComponentIds::usbIconId);
    title.setComponentID(ChildComponentIds::titleId);
    description.setComponentID(ChildComponentIds::instructionTextId);
    helpLink.setComponentID(ChildComponentIds::helpLinkId);

    icon.setAccessible(false);
    icon.setWantsKeyboardFocus(false);
    for (auto* label : { &title, &description })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::centred);
        // Keyboard and screen-reader users reach the texts.
        label->setWantsKeyboardFocus(true);
    }
    // Until a device connects, the texts name no product.
    updateDeviceTexts();

    for (auto* child : std::initializer_list<juce::Component*> { &icon, &title, &description, &helpLink })
        addAndMakeVisible(child);
    // Registered last, so that a callback finds the texts set and the children added.
    model.addListener(*this, true);
}

LowPowerPage::~LowPowerPage()
{
    model.removeListener(*this);
}

void LowPowerPage::updateDeviceTexts()
{
    title.setText(deviceNameText::fill(localise(strings::lowPowerTitle), model));
    // Without a product id in the model the address is built with 0.
    helpLink.setUrl(getUtmUrl(static_cast<unsigned>(model.getProductId().value_or(0))));
}

void LowPowerPage::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateDeviceTexts();
    // The new title may wrap to another number of lines, which moves everything in the column.
    resized();
}

void LowPowerPage::lookAndFeelChanged()
{
    PageComponent::lookAndFeelChanged();
    // When the check fails, the title keeps the colour it has.
    if (LookAndFeel::isValid(*this))
    {
        title.setColour(korvalund::Label::textColourId, findColour(pageTextColourId));
        title.repaint();
    }
}

void LowPowerPage::resized()
{
    PageComponent::resized();
    using namespace centredColumn;
    const auto width = textWidth(static_cast<float>(getWidth()));
    // Wrapped height depends on width, so the title and description are measured at the same width
    // they are given. The link is measured as a single line and keeps its own width.
    perform({ item(icon, static_cast<float>(icon.getNaturalWidth()), static_cast<float>(icon.getNaturalHeight())),
                gap(16.0f), item(title, width, wholePixels(title.getMinimumHeight(width))), gap(16.0f),
                item(description, width, wholePixels(description.getMinimumHeight(width))), gap(16.0f),
                item(helpLink, wholePixels(helpLink.getMinimumWidth()),
                    wholePixels(helpLink.getMinimumHeight(singleLineWidth))) },
        getLocalBounds());
}

} // namespace tamberly
