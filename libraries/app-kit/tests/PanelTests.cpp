/*
 * Checks how the kit's containers lay out and paint: a panel with a border, a viewport that
 * centres its content, a grid of equal cells, and an image cut into frames. The panel is tested
 * first by the bounds of its paths and then by its pixels, the latter through a small fixture that
 * sets size, border and colours. Layout tests give each object a fixed size and compare the
 * resulting rectangles with values worked out by hand.
 */
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/UniformGrid.h"
#include "korvalund/widgets/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace panelTests
{

namespace
{

using korvalund::BorderedPanel;
using korvalund::Corners;

TEST(BorderedPanel, PathsFollowTheCornerSetAndTheBorder)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        float radius;
        float thickness;
        std::set<Corners> corners;
        juce::Rectangle<float> strokeBounds;
    };
    // The stroke runs along the middle of the border, so its path lies half a thickness inside
    // each edge: 100 x 40 with a border of 2 gives 98 x 38, and with 4 gives 96 x 36. The last
    // panel is narrower than its border, 1 - 2 = -1, and the width stops at 0.
    const Case cases[] = {
        { { 0, 0, 100, 40 }, 8.0f, 2.0f, BorderedPanel::buildCornersToRound(true, true, true, true), { 1, 1, 98, 38 } },
        { { 0, 0, 100, 40 }, 0.0f, 4.0f, BorderedPanel::buildCornersToRound(true, true, false, false),
            { 2, 2, 96, 36 } },
        { { 0, 0, 1, 40 }, 4.0f, 2.0f, {}, { 1, 1, 0, 38 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        BorderedPanel panel;
        panel.setBounds(c.bounds);
        panel.setCornerRadius(c.radius);
        panel.setBorderThickness(c.thickness);
        panel.setCornersToRound(c.corners);
        // The fill spans the whole panel, not just the part inside the border.
        EXPECT_EQ(panel.getFillPath().getBounds(), c.bounds.toFloat());
        // The size alone is compared; the position in strokeBounds isn't checked.
        EXPECT_EQ(panel.getStrokePath().getBounds().getWidth(), c.strokeBounds.getWidth());
        EXPECT_EQ(panel.getStrokePath().getBounds().getHeight(), c.strokeBounds.getHeight());
    }
}

// A 60 x 40 panel with a two-pixel border, under the kit's look and feel.
struct PaintedPanel
{
    // Declared before the panel, so it is destroyed after it: the panel points to it but doesn't
    // own it.
    korvalund::LookAndFeel lookAndFeel;
    BorderedPanel panel;

    PaintedPanel(float radius, juce::Colour fill, juce::Colour border)
    {
        panel.setLookAndFeel(&lookAndFeel);
        panel.setBounds(0, 0, 60, 40);
        panel.setCornerRadius(radius);
        panel.setBorderThickness(2.0f);
        panel.setColour(BorderedPanel::backgroundColourId, fill);
        panel.setColour(BorderedPanel::borderColourId, border);
    }
    ~PaintedPanel() { panel.setLookAndFeel(nullptr); }
};

TEST(BorderedPanel, PaintsSquareCornersOnlyWhereAsked)
{
    PaintedPanel painted(10.0f, juce::Colours::white, juce::Colours::red);
    auto& panel = painted.panel;
    // The first two arguments stand for the top corners and the last two for the bottom ones.
    panel.setCornersToRound(BorderedPanel::buildCornersToRound(true, true, false, false));
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds());

    // With a radius of 10 this pixel is wholly outside the arc, so it stays transparent.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0); // rounded top corner
    EXPECT_EQ(image.getPixelAt(0, 39), juce::Colours::red); // square bottom corner
    // Columns 0 and 1 are border, and column 2 is the first of the fill.
    EXPECT_EQ(image.getPixelAt(1, 20), juce::Colours::red); // border two pixels thick
    EXPECT_EQ(image.getPixelAt(2, 20), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(30, 20), juce::Colours::white);
}

// A meter beside or in front of a panel makes it repaint small areas many times a second: an area
// of any part of the panel paints what painting the whole panel paints there.
TEST(BorderedPanel, AnyAreaRepaintsAsTheWholePanelPaintsIt)
{
    // The half-transparent fill matters: painting an area twice would change its blend, which an
    // opaque colour would hide.
    PaintedPanel painted(6.0f, juce::Colours::white.withAlpha(0.5f), juce::Colours::red);
    auto& panel = painted.panel;
    const auto whole = panel.createComponentSnapshot(panel.getLocalBounds());

    // The second area is the panel less its radius of 6 on each side: 60 - 12 = 48 wide and 40 -
    // 12 = 28 high.
    const juce::Rectangle<int> areas[] = {
        { 10, 10, 4, 6 }, // clear of border and corners
        { 6, 6, 48, 28 }, // the whole plain fill
        { 0, 15, 8, 4 }, // across the border
        { 2, 2, 6, 6 }, // in a corner
        { 5, 30, 10, 10 }, // within the corner radius of the bottom edge
    };
    // The framework's own edge tables may round a blend one step apart for different clips.
    const auto within = [](juce::Colour a, juce::Colour b)
    {
        // The channels are bytes, but the subtraction is done in int, so 3 - 4 is -1 and not 255.
        return std::abs(a.getRed() - b.getRed()) <= 1 && std::abs(a.getGreen() - b.getGreen()) <= 1
            && std::abs(a.getBlue() - b.getBlue()) <= 1 && std::abs(a.getAlpha() - b.getAlpha()) <= 1;
    };
    for (const auto& area : areas)
    {
        SCOPED_TRACE(area.toString());
        const auto part = panel.createComponentSnapshot(area);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // A part's pixels count from the area's own corner, so the area's position is
                // added to find the same pixel in the whole: (3, 1) in the area at (2, 2) is (5,
                // 3) in the panel.
                const auto expected = whole.getPixelAt(area.getX() + x, area.getY() + y);
                ASSERT_TRUE(within(part.getPixelAt(x, y), expected))
                    << x << ", " << y << ": " << part.getPixelAt(x, y).toString() << " for " << expected.toString();
            }
    }
}

TEST(Viewport, CentresSmallContentAndScrollsLargeContent)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> container;
        juce::Rectangle<int> content;
    };
    // Bars of 8 leave 292 x 192 of the 300 x 200. The container has at least that size and grows
    // with the content, each axis by itself. Content of 100 x 50 is centred at (292 - 100) / 2 =
    // 96 and (192 - 50) / 2 = 71; content 500 wide starts at 0 but is still centred vertically.
    const Case cases[] = {
        { 100, 50, { 0, 0, 292, 192 }, { 96, 71, 100, 50 } },
        { 500, 50, { 0, 0, 500, 192 }, { 0, 71, 500, 50 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        korvalund::Viewport viewport;
        // Set explicitly because the expected rectangles depend on it.
        viewport.setScrollBarThickness(8);
        viewport.setBounds(0, 0, 300, 200);
        viewport.setViewedComponent(std::make_unique<juce::Component>());
        viewport.setViewedComponentSize(c.width, c.height);
        EXPECT_EQ(viewport.getContainer().getBounds(), c.container);
        EXPECT_EQ(viewport.getContainer().getViewedComponent()->getBounds(), c.content);
    }
}

TEST(UniformGrid, CountsCellsFromZeroAndGridLinesFromOne)
{
    korvalund::UniformGrid grid;
    grid.setSize(4, 2);
    juce::Component item;
    grid.addItem(item, { 1, 0, 2, 1 });
    grid.addPlaceholderItem("gap", { 3, 1, 1, 1 });
    ASSERT_EQ(grid.getGrid().items.size(), 2);
    EXPECT_EQ(grid.getGrid().items[0].column.start.getNumber(), 2);
    EXPECT_EQ(grid.getGrid().items[0].column.end.getNumber(), 4);
    EXPECT_EQ(grid.getGrid().items[0].row.start.getNumber(), 1);
    EXPECT_EQ(grid.getGrid().items[0].row.end.getNumber(), 2);

    // Four columns and two rows over 400 x 100 make cells of 100 x 50, so the placeholder in
    // column 3, row 1 lands at (300, 50).
    grid.performLayout({ 0, 0, 400, 100 });
    EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(100, 0, 200, 50));
    auto* gap = grid.findPlaceholderItem("gap");
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->getBounds(), juce::Rectangle<int>(300, 50, 100, 50));
    EXPECT_EQ(grid.findPlaceholderItem("none"), nullptr);

    grid.clearItems();
    EXPECT_EQ(grid.getGrid().items.size(), 0);
    // Clearing takes the items out of the grid but keeps the placeholder components: the name
    // still finds the same object, so the earlier pointer stays valid.
    EXPECT_EQ(grid.findPlaceholderItem("gap"), gap);
}

TEST(SpriteSheet, CutsFramesRowByRow)
{
    juce::Image image(juce::Image::RGB, 300, 100, true);
    {
        juce::Graphics g(image);
        // Each frame gets its own red, 40 times its index. Frame 4 is in column 4 % 3 = 1 and row
        // 4 / 3 = 1, with a red of 160, so counting down the columns would give another value.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour(juce::Colour(static_cast<juce::uint8>(40 * i), 0, 0));
            g.fillRect((i % 3) * 100, (i / 3) * 50, 100, 50);
        }
    }
    const korvalund::SpriteSheet sheet(image, 3, 2);
    EXPECT_EQ(sheet.getNumSprites(), 6);
    const auto frame = sheet.getSprite(4);
    EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(0, 0, 100, 50));
    EXPECT_EQ(frame.getPixelAt(0, 0).getRed(), 160);
    // The opposite corner shows that nothing of a neighbouring frame was cut along with this one.
    EXPECT_EQ(frame.getPixelAt(99, 49).getRed(), 160);
    // An index out of range gives an invalid image, so callers can test the result instead of the
    // index.
    EXPECT_FALSE(sheet.getSprite(-1).isValid());
    EXPECT_FALSE(sheet.getSprite(6).isValid());
}

} // namespace

} // namespace panelTests
