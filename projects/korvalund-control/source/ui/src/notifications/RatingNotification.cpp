/*
 * Asks the user for a rating with a wrapped title above a rating selector, inside the frame from
 * NotificationBase. Picking a rating dispatches the closed action with that rating and hides the
 * notification, while the close button dispatches the same action with no rating. Receivers can
 * therefore tell an answer from a dismissal by whether the optional holds a value.
 */
#include "ui/notifications/RatingNotification.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{
constexpr float ratingTitleWidth = 240.0f;
constexpr float ratingGap = 12.0f;
} // namespace

RatingNotification::RatingNotification(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , title(localise(strings::ratingNotificationTitle), bodyLargeBoldFontId)
{
    setTitle(localise(strings::ratingNotificationTitle));
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    title.setWrappingEnabled(true);
    selector.onRatingSelected = [this](actions::Rating rating)
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::NotifyRatingNotificationClosed>(std::optional<actions::Rating>(rating));
        hideNotification();
    };
    addAndMakeVisible(title);
    addAndMakeVisible(selector);
}

RatingNotification::~RatingNotification()
{
    selector.onRatingSelected = nullptr;
}

void RatingNotification::closeButtonClicked()
{
    // An empty optional means closed without rating. Hiding is left to the base class, which does
    // it after this call.
    dispatcher.dispatch<actions::NotifyRatingNotificationClosed>(std::optional<actions::Rating>());
}

float RatingNotification::getMinimumWidth() const
{
    // The wider of title and selector decides: a selector of 200 leaves the title's 240, one of
    // 260 widens the panel. getMinimumHeight must wrap the title at this same width.
    return padding * 2.0f + juce::jmax(ratingTitleWidth, selector.getMinimumWidth()) + getCloseButtonColumnWidth();
}

float RatingNotification::getMinimumHeight() const
{
    const auto width = juce::jmax(ratingTitleWidth, selector.getMinimumWidth());
    return std::ceil(padding * 2.0f + title.getMinimumHeight(width) + ratingGap + selector.getMinimumHeight());
}

void RatingNotification::resized()
{
    layOutCloseButton();
    auto area = getContentArea();
    title.setBounds(area.removeFromTop(std::ceil(title.getMinimumHeight(area.getWidth()))).toNearestInt());
    area.removeFromTop(ratingGap);
    // The selector keeps its own minimum width at the left when the panel is wider.
    selector.setBounds(area.removeFromTop(std::ceil(selector.getMinimumHeight()))
                           .withWidth(std::ceil(selector.getMinimumWidth()))
                           .toNearestInt());
}

void RatingNotification::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    title.setColour(korvalund::Label::textColourId, findColour(dialogTextColourId));
    repaint();
}

} // namespace tamberly
