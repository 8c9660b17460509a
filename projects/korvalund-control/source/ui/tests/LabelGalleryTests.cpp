/*
 * Lays the same labels out in three themes for a saved picture, and steps two animations through a
 * clock the test controls. A column owns its theme and its labels: the constructor sizes and adds
 * the labels, and the stacking happens later, when the column gets its bounds. The animation test
 * puts its clock in place before starting each animation, so that the start is taken from that
 * clock too.
 */
#include "korvalund/widgets/Label.h"
#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/StandardAnimations.h"

#include <gtest/gtest.h>

namespace labelGalleryTests
{

namespace
{

// Labels of one theme at three widths, shortened at the end and in the middle.
struct LabelColumn : juce::Component
{
    std::unique_ptr<tamberly::LookAndFeel> theme;
    std::vector<std::unique_ptr<korvalund::Label>> labels;

    explicit LabelColumn(std::unique_ptr<tamberly::LookAndFeel> lookAndFeel)
        : theme(std::move(lookAndFeel))
    {
        setLookAndFeel(theme.get());
        using Overflow = korvalund::Label::TextOverflow;
        const juce::String name("Headphones 1 and 2 (Line Outputs 3-4)");
        for (const auto overflow : { Overflow::none, Overflow::ellipsis, Overflow::middleEllipsis })
            for (const auto width : { 300, 160, 90 })
            {
                auto& label = *labels.emplace_back(std::make_unique<korvalund::Label>(name));
                label.setTextOverflow(overflow);
                label.setSize(width, 22);
                addAndMakeVisible(label);
            }
        auto& markdown = *labels.emplace_back(
            std::make_unique<korvalund::Label>(korvalund::Markdown("About **1 minute** remaining")));
        markdown.setMarkdownBoldFontId(tamberly::bodyLargeBoldFontId);
        markdown.setSize(300, 22);
        addAndMakeVisible(markdown);
        auto& wrapped = *labels.emplace_back(std::make_unique<korvalund::Label>(
            juce::String("A long explanation that wraps onto a second line in a narrow label")));
        wrapped.setWrappingEnabled(true);
        // Added before it is measured, so that a look-and-feel lookup from the label already
        // reaches the column's theme.
        addAndMakeVisible(wrapped);
        wrapped.setSize(200, static_cast<int>(wrapped.getMinimumHeight(200.0f)));
        auto& disabled = *labels.emplace_back(std::make_unique<korvalund::Label>(juce::String("Disabled label")));
        disabled.setSize(300, 22);
        addAndMakeVisible(disabled);
        disabled.setEnabled(false);
    }

    // The base class outlives the theme member, so the pointer to the theme is cleared first.
    ~LabelColumn() override { setLookAndFeel(nullptr); }

    void resized() override
    {
        int y = 12;
        for (auto& label : labels)
        {
            label->setTopLeftPosition(12, y);
            y += label->getHeight() + 6;
        }
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(tamberly::LookAndFeel::getColourScheme(*this).background);
        g.setColour(juce::Colours::grey.withAlpha(0.4f));
        // Parents paint before their children, so the frames lie behind the text and show the
        // width each label was given.
        for (auto& label : labels)
            g.drawRect(label->getBounds());
    }
};

TEST(LabelGallery, ShowsLabelsShortenedAtTheEndAndInTheMiddle)
{
    juce::Component gallery;
    LabelColumn columns[] = {
        LabelColumn { tamberly::LookAndFeel::standard() },
        LabelColumn { tamberly::LookAndFeel::specialEdition() },
        LabelColumn { tamberly::LookAndFeel::zeq() },
    };
    int x = 0;
    for (auto& column : columns)
    {
        column.setBounds(x, 0, 330, 430);
        gallery.addAndMakeVisible(column);
        x += 330;
    }
    gallery.setSize(x, 430);

    // The constructor's order fixes the indices: 0 to 8 are three overflows by three widths, 9 is
    // markdown, 10 wraps. Index 4 is 1 * 3 + 1, the end ellipsis at width 160. The single-line
    // labels are 22 high, so more than 30 means a second line.
    const auto& wrapped = *columns[0].labels[10];
    EXPECT_GT(wrapped.getHeight(), 30);
    const auto& shortened = *columns[0].labels[4];
    EXPECT_TRUE(shortened.getDisplayedText().endsWith(korvalund::horizontalEllipsisCharacter));
    EXPECT_TRUE(testsupport::saveScreenshot(gallery, juce::File("label-gallery.png")));
    gallery.removeAllChildren();
}

TEST(StandardAnimations, FadeAndMoveOverHalfASecondOnTheEaseOutCurve)
{
    juce::Component component;
    juce::Time now(1'000'000);
    // Captures now by reference, so adding to now moves the transitions' time on.
    const auto clock = [&now] { return now; };

    const auto fade = tamberly::createOpacityAnimation(component);
    auto* fadeTransition = dynamic_cast<korvalund::EasingTransition*>(fade->getTransition());
    ASSERT_NE(fadeTransition, nullptr);
    fadeTransition->setClock(clock);
    EXPECT_EQ(fade->getDuration().inMilliseconds(), 500);

    fade->hide();
    ASSERT_NE(fadeTransition->getCurve(), nullptr);
    EXPECT_EQ(fadeTransition->getCurve()->getNumberOfPoints(), 30);
    now += juce::RelativeTime::milliseconds(250);
    // Steps the fade by hand at 250 of 500 ms, with no message loop. Hiding runs from 1 to 0, so
    // the alpha is 1 minus the curve at 0.5, within the 1/255 steps in which a component stores
    // it.
    fadeTransition->onTimerCallback(now);
    // Ease-out has gone most of the way at half time.
    EXPECT_NEAR(component.getAlpha(), 1.0 - korvalund::EasingCurve(korvalund::EasingType::easeOut, 30).getValue(0.5),
        1.0 / 255);

    auto move = tamberly::createPositionAnimation(component);
    dynamic_cast<korvalund::EasingTransition&>(*move.getTransition()).setClock(clock);
    EXPECT_EQ(move.getDuration().inMilliseconds(), 500);
    move.animateTo({ 30, 40 });
    // The clock is at the end before the loop runs, so the move need not take half a second of
    // real time.
    now += juce::RelativeTime::milliseconds(500);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return component.getPosition() == juce::Point<int>(30, 40); }));
}

} // namespace

} // namespace labelGalleryTests
