/*
 * Gives notifications their shared frame: a rounded panel with a localised close button at its top
 * right and a content area beside it. A click on that button calls closeButtonClicked first and
 * hideNotification second, so the dismissal is reported while the panel is still visible. Hiding
 * only clears visibility, so the same component can be shown again.
 */
#include "ui/notifications/NotificationBase.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"

#include <cmath>

namespace tamberly
{

NotificationBase::NotificationBase()
    : closeButton(std::make_unique<korvalund::Icon>(icons::close::medium))
{
    closeButton.setComponentID("closeNotificationButton");
    closeButton.setButtonText(localise(strings::dismissNotification));
    closeButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        closeButtonClicked();
        hideNotification();
    };
    addAndMakeVisible(closeButton);
}

NotificationBase::~NotificationBase()
{
    closeButton.onClick = nullptr;
}

void NotificationBase::hideNotification()
{
    setVisible(false);
}

juce::Rectangle<float> NotificationBase::getContentArea() const
{
    return getLocalBounds().toFloat().reduced(padding).withTrimmedRight(getCloseButtonColumnWidth());
}

float NotificationBase::getCloseButtonColumnWidth() const
{
    return closeButton.getMinimumWidth() + closeButtonGap;
}

void NotificationBase::layOutCloseButton()
{
    const auto width = static_cast<int>(std::ceil(closeButton.getMinimumWidth()));
    const auto height = static_cast<int>(std::ceil(closeButton.getMinimumHeight()));
    // Eight pixels are kept from the right and top edges: a 24 wide button in a 400 wide panel
    // starts at x = 400 - 24 - 8 = 368.
    closeButton.setBounds(getWidth() - width - 8, 8, width, height);
}

void NotificationBase::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(findColour(dialogBackgroundColourId));
    g.fillRoundedRectangle(bounds, cornerRadius);
    g.setColour(findColour(dialogBorderColourId));
    g.drawRoundedRectangle(bounds, cornerRadius, 1.0f);
}

} // namespace tamberly
