/*
 * Checks a rating selector placed in a small themed parent component. One test clicks its five
 * buttons in turn and compares the rating passed to the callback. The other compares positions,
 * minimum sizes and icon colours. Clicks are posted rather than run at once, so the message loop
 * is drained before a result is read.
 */
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/buttons/RatingSelector.h"

#include <gtest/gtest.h>

#include <optional>

namespace ratingSelectorTests
{

namespace
{

using namespace tamberly;

struct Stage : juce::Component
{
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    RatingSelector selector;

    Stage()
    {
        addAndMakeVisible(selector);
        setLookAndFeel(theme.get());
        setSize(320, 64);
        selector.setBounds(getLocalBounds());
    }
    ~Stage() override
    {
        // The theme member is destroyed before the juce::Component base, so the base must drop its
        // pointer to it here, while the theme still exists.
        removeAllChildren();
        setLookAndFeel(nullptr);
    }
    void paint(juce::Graphics& g) override { g.fillAll(LookAndFeel::getColourScheme(*this).background); }
};

TEST(RatingSelector, FiveFacesInOrderEachReportingItsRating)
{
    Stage stage;
    const auto& buttons = stage.selector.getButtons();
    const char* const ids[]
        = { "ratingHateButton", "ratingDislikeButton", "ratingNeutralButton", "ratingLikeButton", "ratingLoveButton" };
    const char* const titles[] = { "Hate", "Dislike", "Neutral", "Like", "Love" };
    ASSERT_EQ(buttons.size(), 5u);

    std::optional<actions::Rating> chosen;
    buttons[2]->triggerClick();
    testsupport::drainMessageLoop();
    EXPECT_FALSE(chosen) << "no callback set: nothing happens";

    stage.selector.onRatingSelected = [&](actions::Rating rating) { chosen = rating; };
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->getComponentID(), ids[i]);
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->getTitle(), titles[i]);
        buttons[static_cast<std::size_t>(i)]->triggerClick();
        testsupport::drainMessageLoop();
        // The cast ties button order to the enum's values: the button at index 3, "Like", must
        // report the rating whose value is 3.
        EXPECT_EQ(chosen, static_cast<actions::Rating>(i));
    }
}

TEST(RatingSelector, FacesSitCentredInOneRowAndKeepOneColourWhenHovered)
{
    Stage stage;
    const auto& buttons = stage.selector.getButtons();
    const auto width = stage.selector.getMinimumWidth();
    EXPECT_FLOAT_EQ(width, 5.0f * buttons.front()->getMinimumWidth());
    EXPECT_FLOAT_EQ(stage.selector.getMinimumHeight(), buttons.front()->getMinimumHeight());

    // Half of the space left over, cut to a whole pixel: a selector 201 wide would give 59.5, so
    // 59. The check below allows one pixel for rounding the other way.
    const auto left = static_cast<int>((320.0f - width) / 2.0f);
    EXPECT_NEAR(buttons.front()->getX(), left, 1);
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->getX(), buttons[i - 1]->getRight()) << "one row, no gaps";

    const auto grey2 = LookAndFeel::getColourScheme(stage).grey2;
    EXPECT_EQ(stage.selector.findColour(iconButtonIconColourId), grey2);
    EXPECT_EQ(stage.selector.findColour(iconButtonIconHoveredColourId), grey2);
    EXPECT_TRUE(testsupport::saveScreenshot(stage, juce::File("rating-selector.png")));
}

} // namespace

} // namespace ratingSelectorTests
