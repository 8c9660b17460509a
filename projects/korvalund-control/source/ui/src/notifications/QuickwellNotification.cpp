/*
 * Tells the user about Quickwell with a title, a wrapped description and a link, stacked top to
 * bottom inside the frame from NotificationBase. Following the link and pressing the close button
 * both dispatch the same closed action, told apart by its reason, and both end with the
 * notification hidden. The minimum sizes and resized use the same measures, so a change to one has
 * to be made in the other.
 */
#include "ui/notifications/QuickwellNotification.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/MakerAccountSite.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{
constexpr float quickwellTextWidth = 300.0f;
constexpr float quickwellGap = 8.0f;
// The link stays on one line: measured at a width it never fills.
constexpr float quickwellLinkMeasureWidth = 10'000'000.0f;
} // namespace

QuickwellNotification::QuickwellNotification(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , title(localise(strings::quickwellNotificationTitle), bodyLargeBoldFontId)
    , description(localise(strings::quickwellNotificationDescription), bodyMediumFontId)
    , link(localise(strings::goToQuickwell), getBundledSoftwareLink(model), linkMediumFontId)
{
    // Screen readers announce the notification as one group under its own name.
    setTitle(localise(strings::quickwellNotificationGroupTitle));
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    description.setWrappingEnabled(true);
    link.setComponentID("goToQuickwellLink");
    link.onLinkClicked = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // The action goes out before hiding, the same order the base class uses for its close
        // button.
        dispatcher.dispatch<actions::NotifyQuickwellNotificationClosed>(
            actions::NotifyQuickwellNotificationClosed::Reason::linkFollowed);
        hideNotification();
    };
    for (auto* child : std::initializer_list<juce::Component*> { &title, &description, &link })
        addAndMakeVisible(child);
}

QuickwellNotification::~QuickwellNotification()
{
    link.onLinkClicked = nullptr;
}

void QuickwellNotification::show()
{
    KC_ASSERT_MESSAGE_THREAD();
    // The address is built from the model again at each showing, since the one made in the
    // constructor reflects the model as it was then.
    link.setUrl(getBundledSoftwareLink(model));
    setVisible(true);
    // Passing false raises the notification without taking keyboard focus from what the user is
    // doing.
    toFront(false);
}

void QuickwellNotification::closeButtonClicked()
{
    // Only the reason is reported here; the base class hides the notification once this returns.
    dispatcher.dispatch<actions::NotifyQuickwellNotificationClosed>(
        actions::NotifyQuickwellNotificationClosed::Reason::closeButton);
}

float QuickwellNotification::getMinimumWidth() const
{
    // This adds back what getContentArea takes off, so at the minimum width the text gets exactly
    // quickwellTextWidth, the width getMinimumHeight measures with.
    return padding * 2.0f + quickwellTextWidth + getCloseButtonColumnWidth();
}

float QuickwellNotification::getMinimumHeight() const
{
    return std::ceil(padding * 2.0f + title.getMinimumHeight(quickwellTextWidth) + quickwellGap
        + description.getMinimumHeight(quickwellTextWidth) + quickwellGap
        + link.getMinimumHeight(quickwellLinkMeasureWidth));
}

void QuickwellNotification::resized()
{
    layOutCloseButton();
    auto area = getContentArea();
    const auto width = area.getWidth();
    title.setBounds(area.removeFromTop(std::ceil(title.getMinimumHeight(width))).toNearestInt());
    area.removeFromTop(quickwellGap);
    description.setBounds(area.removeFromTop(std::ceil(description.getMinimumHeight(width))).toNearestInt());
    area.removeFromTop(quickwellGap);
    // The link is cut to its own text width, so the empty space to its right is not clickable.
    link.setBounds(area.removeFromTop(std::ceil(link.getMinimumHeight(quickwellLinkMeasureWidth)))
                       .withWidth(std::ceil(link.getMinimumWidth()))
                       .toNearestInt());
}

void QuickwellNotification::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    title.setColour(korvalund::Label::textColourId, findColour(dialogTextColourId));
    description.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId));
    repaint();
}

} // namespace tamberly
