/*
 * Shows a centred row of five face buttons and reports a click through onRatingSelected with the
 * rating that belongs to the button. The constructor builds the buttons from a fixed table, and
 * the layout follows the order of that table. Colours are set on the selector itself, and the
 * buttons find them through their parent.
 */
#include "ui/buttons/RatingSelector.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

// The order here is the order on screen, from left to right. Titles are localised on each call.
std::vector<RatingButtonConfig> RatingSelector::getButtonConfigs()
{
    using actions::Rating;
    return {
        { "ratingHateButton", localise(strings::hateRating), icons::faces::hate, Rating::hate },
        { "ratingDislikeButton", localise(strings::dislikeRating), icons::faces::dislike, Rating::dislike },
        { "ratingNeutralButton", localise(strings::neutralRating), icons::faces::neutral, Rating::neutral },
        { "ratingLikeButton", localise(strings::likeRating), icons::faces::like, Rating::like },
        { "ratingLoveButton", localise(strings::loveRating), icons::faces::love, Rating::love },
    };
}

RatingSelector::RatingSelector()
{
    for (const auto& config : getButtonConfigs())
    {
        auto button = std::make_unique<IconButton>(config.svg);
        button->setComponentID(config.componentId);
        button->setTitle(config.title);
        button->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        // The rating is captured by value because config does not outlive the loop. The callback
        // is tested at click time, so it may be assigned after construction or left empty.
        button->onClick = [this, rating = config.rating]
        {
            if (onRatingSelected)
                onRatingSelected(rating);
        };
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
}

RatingSelector::~RatingSelector() = default;

// Assumes that the faces are equally wide and measures just the first: five buttons of 32 give
// 160.
float RatingSelector::getMinimumWidth() const
{
    return buttons.empty() ? 0.0f : static_cast<float>(buttons.size()) * buttons.front()->getMinimumWidth();
}

float RatingSelector::getMinimumHeight() const
{
    return buttons.empty() ? 0.0f : buttons.front()->getMinimumHeight();
}

void RatingSelector::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.justifyContent = juce::FlexBox::JustifyContent::center;
    for (const auto& button : buttons)
        row.items.add(
            juce::FlexItem(*button).withWidth(button->getMinimumWidth()).withHeight(button->getMinimumHeight()));
    row.performLayout(getLocalBounds().toFloat());
}

// JUCE notifies a parent before its children, so the buttons already find these values when they
// refresh their own colours.
void RatingSelector::lookAndFeelChanged()
{
    // Every face keeps one colour whatever the mouse does.
    const auto colour = LookAndFeel::getColourScheme(*this).grey2;
    setColour(iconButtonIconColourId, colour);
    setColour(iconButtonIconHoveredColourId, colour);
}

} // namespace tamberly
