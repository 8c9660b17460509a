/*
 * Checks the level meter widgets against fixed numbers, texts and pixels: the peak indicator, the
 * bar, the legend beside it, the mono and stereo meters built from them, and the sample-rate
 * warning. Most checks read a widget straight after a call, or draw it into an image in memory and
 * compare pixels, so no window is opened. Widgets whose colours or text sizes matter are placed in
 * a host that carries the standard theme and must outlive its use by them. Auto-reset is tested on
 * a clock moved by hand, and only the indicator's colour change runs the message loop.
 */
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/meters/Legending.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MeterBar.h"
#include "ui/meters/MeterScale.h"
#include "ui/meters/MonoLevelMeter.h"
#include "ui/meters/PeakIndicator.h"
#include "ui/meters/SampleRateWarning.h"
#include "ui/SupportSite.h"
#include "ui/meters/StereoLevelMeter.h"

#include "korvalund/analytics/AnalyticsClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace meterTests
{

namespace
{

using namespace tamberly;

utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

// A parent in the standard theme: the kit's labels measure and draw only under it.
struct ThemedHost : juce::Component
{
    // A component does not own its look and feel, so the host keeps it here for as long as its
    // children may draw with it.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();

    ThemedHost() { setLookAndFeel(theme.get()); }
    ~ThemedHost() override
    {
        // Children still attached are let go first, so clearing the theme sends them no
        // look-and-feel change while the host is going away. The theme is then unset before the
        // member holding it is destroyed, as a look and feel must not be in use when it dies.
        removeAllChildren();
        setLookAndFeel(nullptr);
    }

    // Adds before sizing, so the layout that the new bounds cause already finds the host's theme.
    // The host takes no ownership: the caller keeps the component alive, and gets the same
    // reference back to use in one expression.
    template <typename ComponentType>
    ComponentType& show(ComponentType& component, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible(component);
        component.setBounds(bounds);
        return component;
    }
};

// Returned as an owning pointer because a meter takes its indicator over; a test that uses one
// alone keeps the pointer itself.
std::unique_ptr<PeakIndicator> makeIndicator()
{
    return std::make_unique<PeakIndicator>(getStandardMeterRange());
}

// Built on the same points and range as the bars in these tests, so that a label and the fill for
// one level can be compared by position.
std::unique_ptr<Legending> makeLegending()
{
    return std::make_unique<Legending>(getStandardMeterPoints(), getStandardMeterRange());
}

// Stands in a list of steps for a press of reset, which no float could express without being
// mistaken for a level.
struct Reset
{
};

TEST(PeakIndicator, HoldsTheHighestLevelUntilResetAndNamesIt)
{
    using Step = std::variant<float, Reset>;
    // The steps run in order on one indicator. The expected decibels are the level held, which may
    // differ from the text shown: a level of 3.0 is held as 3.0 but reads "0.0".
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        float expectedDecibels;
        const char* text;
        bool signal;
        bool clipped;
    };
    // The text holds bytes outside ASCII, so it has to go through fromUTF8 to be read as the
    // intended character.
    const juce::String noSignal = juce::String::fromUTF8("-\xe2\x88\x9e");
    // The two ends of the range are treated differently: a level exactly at the bottom, -63, is
    // held but counts as no signal, while one exactly at the top, 0, already counts as clipped. At
    // -0.04 the text rounds to zero but the clip state stays off, so clipping goes by the level
    // and not by the rounded text.
    const Case cases[] = {
        { "new", {}, -128.0f, "", false, false },
        { "a lower level keeps the peak", { -12.0f, -20.0f }, -12.0f, "-12.0", true, false },
        { "a higher level raises it", { -12.0f, -20.0f, -6.0f }, -6.0f, "-6.0", true, false },
        { "reset gives silence", { -12.0f, Reset {} }, -128.0f, "", false, false },
        { "the bottom of the range is no signal", { -63.0f }, -63.0f, "", false, false },
        { "the top of the range is clipped", { 0.0f }, 0.0f, "0.0", true, true },
        { "just under the top reads as zero, never as a negative zero", { -0.04f }, -0.04f, "0.0", true, false },
        { "above the top shows the top", { 3.0f }, 3.0f, "0.0", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new indicator for each case, since a peak held from the case before would hide lower
        // levels.
        PeakIndicator indicator(getStandardMeterRange());
        for (const auto& step : c.steps)
        {
            // get_if gives null when the step is not a float, and the only other alternative is a
            // reset.
            if (const auto* decibels = std::get_if<float>(&step))
                indicator.setLevel(dB(*decibels));
            else
                indicator.resetLevel();
        }
        EXPECT_NEAR(indicator.getLevel().toDecibels(), c.expectedDecibels, 1e-3f);
        // The text of a case is compared only where it expects a signal; otherwise the label has
        // to show the no-signal text.
        EXPECT_EQ(indicator.getLevelLabel().getText(), c.signal ? juce::String(c.text) : noSignal);
        EXPECT_EQ(indicator.hasSignal(), c.signal);
        EXPECT_EQ(indicator.isClipped(), c.clipped);
        EXPECT_EQ(indicator.getHelpText(), c.signal ? "Press to reset" : "");
    }
}

TEST(PeakIndicator, ScreenReaderTitleCarriesTheNameAndTheState)
{
    PeakIndicator indicator(getStandardMeterRange());
    EXPECT_EQ(indicator.getButtonText(), "Peak, No signal");
    indicator.setLevel(dB(-12.0f));
    EXPECT_EQ(indicator.getButtonText(), "Peak, -12.0dB");
    indicator.setAccessibleName("Input 1");
    EXPECT_EQ(indicator.getButtonText(), "Peak Input 1, -12.0dB");
    // The levels in this test only rise, because the indicator holds its peak: a lower one here
    // would leave the title at -12.0dB. Once clipped, the title names the state in place of a
    // number.
    indicator.setLevel(dB(0.5f));
    EXPECT_EQ(indicator.getButtonText(), "Peak Input 1, Signal has clipped");
    EXPECT_EQ(indicator.getLevelLabel().getComponentID(), "levelTextId");
}

TEST(PeakIndicator, PanelTakesTheClipColoursAndBackAfterReset)
{
    ThemedHost host;
    auto owner = makeIndicator();
    auto& indicator = host.show(*owner, { 0, 0, 32, 20 });
    const auto scheme = LookAndFeel::getColourScheme(indicator);
    // Looks the colour up afresh at each call, so the waits below see the change as it happens.
    const auto panelColour = [&] { return indicator.findColour(korvalund::BorderedPanel::backgroundColourId); };
    EXPECT_EQ(panelColour(), scheme.grey15);

    indicator.setLevel(dB(1.0f));
    // The panel colour is waited for and not read at once, which leaves room for a change that
    // takes some turns of the message loop. The label's text colour is then read a single time,
    // after the wait.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return panelColour() == scheme.clipIndicator; }));
    EXPECT_EQ(indicator.findColour(korvalund::Label::textColourId), scheme.grey3);

    indicator.resetLevel();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return panelColour() == scheme.grey15; }));
}

TEST(MeterBar, FillsToTheLevelInTheScaleColoursAndSaysWhetherThereIsSignal)
{
    ThemedHost host;
    MeterBar bar(getStandardMeterPoints(), getStandardMeterRange(), "Meter");
    host.show(bar, { 0, 0, 10, 99 });

    // The part above the level is left out: all of it at silence, none of it at the top.
    EXPECT_EQ(bar.calculateBarExcludeRegionForLevel({}), juce::Rectangle<int>(-1, -1, 12, 101));
    // At silence the region left out reaches one pixel past the 10 x 99 bar on each side, hence 12
    // x 101 from (-1, -1); at the top of the range it has no height.
    EXPECT_EQ(bar.calculateBarExcludeRegionForLevel(dB(0.0f)).getHeight(), 0);
    // The cast cuts to whole rows: 100 * 0.667 is 66.7, so 66 rows are left out at -30 dB.
    EXPECT_EQ(bar.calculateBarExcludeRegionForLevel(dB(-30.0f)).getHeight(), static_cast<int>(100 * (1 - 0.333)));

    const auto gradient = bar.getBarGradient();
    const auto scheme = LookAndFeel::getColourScheme(bar);
    // From the low end: one flat colour up to 0.4664, a blend to the middle colour at 0.7332, then
    // a blend to the high colour at 1.0. The last stop appears twice and both count, which makes
    // five.
    const std::pair<double, juce::Colour> stops[] = { { 0.0, scheme.meterLow }, { 0.4664, scheme.meterLow },
        { 0.7332, scheme.meterMid }, { 1.0, scheme.meterHigh }, { 1.0, scheme.meterHigh } };
    // Has to stop the test on a mismatch, as the loop below indexes the expected stops by the
    // gradient's own count.
    ASSERT_EQ(gradient.getNumColours(), static_cast<int>(std::size(stops)));
    for (int i = 0; i < gradient.getNumColours(); ++i)
    {
        EXPECT_NEAR(gradient.getColourPosition(i), stops[i].first, 1e-9) << i;
        EXPECT_EQ(gradient.getColour(i), stops[i].second) << i;
    }

    // The bar reports a signal from -60 dB up, so these two levels stand on either side of that
    // limit. The peak indicator draws its line elsewhere, at the bottom of the range.
    bar.setLevel(dB(-60.0f));
    EXPECT_EQ(bar.getTitle(), "Meter, Signal present");
    bar.setLevel(dB(-60.01f));
    EXPECT_EQ(bar.getTitle(), "Meter, No signal");
    // Below the tolerance a new level is not even taken.
    const auto held = bar.getLevel();
    // The step of 0.00005 dB is over ten times the spacing of floats near 60, so the argument does
    // differ from the held one, and exact equality afterwards shows that the new level was
    // dropped.
    bar.setLevel(dB(-60.01f + 5e-5f));
    EXPECT_EQ(bar.getLevel(), held);
}

// A bar fills its rows of one colour instead of drawing them from its image: it must look as its
// rounded path filled with the gradient over the backdrop, every pixel within the few levels of a
// straight edge's coverage, and at the rounded corners exactly. At a fractional display scale the
// bar's edges fall inside physical pixels, in a way that depends on where it lies in the window,
// and it must still look so there.
TEST(MeterBar, LooksAsItsPathFilledWithTheGradientWhereverItLies)
{
    struct Case
    {
        float scale;
        int top;
    };
    // Where the edges fall, by scale and top: 33 * 1.5 = 49.5 puts the upper edge in the middle of
    // a physical row, 7 * 1.25 = 8.75 puts it three quarters down one, and with top 0 at 1.5 the
    // upper edge is whole but the lower, 148.5, is not. At 1 and 2 every edge is whole.
    const Case cases[] = { { 1.0f, 0 }, { 1.0f, 33 }, { 2.0f, 33 }, { 1.5f, 33 }, { 1.25f, 7 }, { 1.5f, 0 } };
    ThemedHost host;
    MeterBar bar(getStandardMeterPoints(), getStandardMeterRange(), "Meter");
    // Set on the host and found by the bar through its backdrop colour id. A colour unlike the
    // bar's own makes a wrongly blended edge show up in the comparison.
    host.setColour(korvalund::BorderedPanel::backgroundColourId, juce::Colours::darkblue);
    host.show(bar, { 0, 0, 10, 99 });
    bar.setCornerRadius(3.0f);
    bar.setCornersToRound(getBarCornerRounding(true));
    bar.setBackdropColourId(korvalund::BorderedPanel::backgroundColourId);
    for (const auto& c : cases)
        for (const auto decibels : { 0.0f, -12.0f, -50.0f })
        {
            SCOPED_TRACE("at " + std::to_string(c.scale) + ", top " + std::to_string(c.top) + ", "
                + std::to_string(decibels) + " dB");
            bar.setLevel(dB(decibels));
            // Rounded up so that the last, partly covered column and row are in the image: at 1.25
            // with top 7 it is 13 x 133 for an extent of 12.5 x 132.5.
            const auto width = static_cast<int>(std::ceil(10 * c.scale));
            const auto height = static_cast<int>(std::ceil((99 + c.top) * c.scale));
            // Both pictures are made through this one set-up, so a difference between them can
            // come only from what is drawn. The clip is given before the origin moves, hence its
            // top is c.top and not 0.
            const auto paint = [&](const std::function<void(juce::Graphics&)>& draw)
            {
                juce::Image image(juce::Image::ARGB, width, height, true);
                juce::Graphics g(image);
                g.addTransform(juce::AffineTransform::scale(c.scale));
                g.reduceClipRegion(0, c.top, 10, 99);
                g.setOrigin(0, c.top);
                draw(g);
                return image;
            };
            const auto drawn = paint([&](juce::Graphics& g) { bar.drawBar(g); });
            const auto expected = paint(
                [&](juce::Graphics& g)
                {
                    // The backdrop goes down over the whole bar before the part above the level is
                    // excluded; in the other order that part would stay transparent.
                    g.setColour(juce::Colours::darkblue);
                    g.fillRect(bar.getLocalBounds());
                    g.excludeClipRegion(bar.calculateBarExcludeRegionForLevel(bar.getLevel()));
                    g.setGradientFill(bar.getBarGradient());
                    g.fillPath(bar.getBarPath());
                });
            // The first physical row of the rounded corners, 3 being the corner radius set above.
            // With top 33 at scale 1.5 it is 129 * 1.5 = 193.5, cut to 193, and the rows from
            // there to 197 must match exactly.
            const auto roundedBottom = static_cast<int>((c.top + 99 - 3) * c.scale);
            auto differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto a = drawn.getPixelAt(x, y);
                    const auto b = expected.getPixelAt(x, y);
                    // The channels are small unsigned values that are widened to int before the
                    // subtraction, so a negative difference does not wrap round.
                    const auto close = std::abs(a.getRed() - b.getRed()) <= 3
                        && std::abs(a.getGreen() - b.getGreen()) <= 3 && std::abs(a.getBlue() - b.getBlue()) <= 3
                        && std::abs(a.getAlpha() - b.getAlpha()) <= 1;
                    ASSERT_TRUE(close) << x << ", " << y << ": " << a.toString() << " for " << b.toString();
                    differing += a != b ? 1 : 0;
                    if (y >= roundedBottom)
                    {
                        ASSERT_EQ(a, b) << "the rounded bottom, " << x << ", " << y;
                    }
                }
            // Allows two differing pixels a row, one for the left edge and one for the right.
            // Without this limit, a fill slightly off over its whole width could pass the
            // tolerance above.
            EXPECT_LE(differing, height * 2) << "only the edge columns may differ";
        }
}

// A repaint asks for a band of rows: drawn alone, the band must hold exactly the pixels the whole
// bar has there, at every display scale, and nothing outside it.
TEST(MeterBar, ABandOfRowsDrawsAsTheWholeBarDoesThere)
{
    struct Case
    {
        const char* name;
        float scale;
        utils::Level level;
        // From the first filled row.
        int bandTop;
        // The band may reach past the bar, as the 200 rows of the last case do; it is cut to the
        // bar before drawing.
        int bandHeight;
        int bandX;
        int bandWidth;
        // Whether the band holds any filled pixels. It guards the comparison itself: two pictures
        // of plain backdrop would agree even if the fill were never drawn.
        bool crossesTheFill;
    };
    const Case cases[] = {
        { "across the top of the fill", 1.0f, dB(-20.0f), -3, 6, 0, 10, true },
        { "above the fill", 1.0f, dB(-40.0f), -30, 20, 0, 10, false },
        { "inside the fill, part of the width", 1.0f, dB(0.0f), 40, 20, 3, 4, true },
        { "a fractional scale", 1.5f, dB(-12.0f), -2, 7, 0, 10, true },
        { "a double scale, down to the rounded bottom", 2.0f, dB(-6.0f), 10, 200, 0, 10, true },
    };
    ThemedHost host;
    MeterBar bar(getStandardMeterPoints(), getStandardMeterRange(), "Meter");
    host.setColour(korvalund::BorderedPanel::backgroundColourId, juce::Colours::darkblue);
    host.show(bar, { 0, 0, 10, 99 });
    bar.setCornerRadius(3.0f);
    bar.setBackdropColourId(korvalund::BorderedPanel::backgroundColourId);
    // Without a band the whole bar is drawn. The image starts out transparent, so pixels that a
    // banded drawing leaves alone keep an alpha of 0, which the check outside the band relies on.
    // The band is in the bar's own coordinates, as the clip is set after the scale.
    const auto draw = [&](float scale, std::optional<juce::Rectangle<int>> band)
    {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(10 * scale), juce::roundToInt(99 * scale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        if (band)
            g.reduceClipRegion(*band);
        bar.drawBar(g);
        return image;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bar.setLevel(c.level);
        // Placed from the top row of the fill at this level, so a negative bandTop starts above
        // it: -3 with a height of 6 takes three rows on each side of the edge.
        const juce::Rectangle<int> band(
            c.bandX, bar.getFilledTop(c.level) + c.bandTop, c.bandWidth, c.bandHeight);
        const auto whole = draw(c.scale, std::nullopt);
        const auto banded = draw(c.scale, band.getIntersection(bar.getLocalBounds()));
        // At a fractional scale the band's edge rows are blended: only the rows wholly inside count.
        const auto physicalBand = (band.toFloat() * c.scale).getSmallestIntegerContainer();
        // Only rows are taken off, not columns: the fractional case spans the full width, and 10 *
        // 1.5 = 15 is a whole number, so its sides are not blended.
        const auto wholeRows = c.scale == std::floor(c.scale) ? physicalBand : physicalBand.reduced(0, 1);
        auto filledPixels = 0;
        for (int y = 0; y < whole.getHeight(); ++y)
        {
            for (int x = 0; x < whole.getWidth(); ++x)
            {
                if (wholeRows.contains(x, y))
                {
                    ASSERT_EQ(banded.getPixelAt(x, y), whole.getPixelAt(x, y)) << x << ", " << y;
                    filledPixels += whole.getPixelAt(x, y) != juce::Colours::darkblue ? 1 : 0;
                }
                else if (! physicalBand.contains(x, y))
                {
                    // Rows inside the physical band but outside the whole rows meet neither
                    // condition and go unchecked, since their blend depends on how far the band
                    // covers them.
                    ASSERT_EQ(banded.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(filledPixels > 0, c.crossesTheFill);
    }
}

// A level change repaints the rows between the old and the new top: exactly those once the bar
// was painted at a whole-pixel scale, with a row either side before its first paint and after a
// paint at a fractional scale.
TEST(MeterBar, RepaintsTheChangedRowsWithAMarginOnlyAtAFractionalScale)
{
    struct Case
    {
        const char* name;
        std::optional<float> paintedAt;
        int margin;
    };
    const Case cases[] = {
        { "never painted", std::nullopt, 1 },
        { "painted at 1", 1.0f, 0 },
        { "painted at 2", 2.0f, 0 },
        { "painted at 1.5", 1.5f, 1 },
    };
    ThemedHost host;
    MeterBar bar(getStandardMeterPoints(), getStandardMeterRange(), "Meter");
    host.show(bar, { 0, 0, 10, 99 });
    // The cases share one bar, which goes by the last scale it was drawn at. The never-painted
    // case therefore has to stay first; each later one draws at its own scale before it is
    // checked.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.paintedAt)
        {
            juce::Image image(
                juce::Image::ARGB, juce::roundToInt(10 * *c.paintedAt), juce::roundToInt(99 * *c.paintedAt), true);
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(*c.paintedAt));
            bar.drawBar(g);
        }
        // With a margin of 1 the tops 50 and 40 give rows 39 to 50, 12 in all; without it, rows 40
        // to 49. The next check swaps the tops, as a rise and a fall must repaint the same rows.
        EXPECT_EQ(bar.getChangedRows(50, 40), juce::Rectangle<int>(0, 40 - c.margin, 10, 10 + 2 * c.margin));
        EXPECT_EQ(bar.getChangedRows(40, 50), juce::Rectangle<int>(0, 40 - c.margin, 10, 10 + 2 * c.margin));
        // The margin above row 0 would lie outside the bar and is cut off, so only the one below
        // adds a row: 4 rows with it, 3 without.
        EXPECT_EQ(bar.getChangedRows(0, 3), juce::Rectangle<int>(0, 0, 10, 3 + c.margin)) << "kept to the bar";
        // Equal tops give nothing to repaint, even in the cases that have a margin.
        EXPECT_TRUE(bar.getChangedRows(30, 30).isEmpty());
    }
}

TEST(LevelMeterSizes, FollowTheBarWidthIndicatorAndScale)
{
    const auto range = getStandardMeterRange();
    MonoLevelMeter plain(range, nullptr, nullptr);
    MonoLevelMeter withIndicator(range, nullptr, makeIndicator());
    StereoLevelMeter stereo(range, nullptr);

    struct Case
    {
        const char* name;
        float actual;
        float expected;
    };
    // An indicator adds the same 21 to both heights: 158 becomes 179 and 304 becomes 325. In the
    // last row 24 + 220 + 70.4 + 49 comes to 363.4, and the next whole number, 364, is expected.
    const Case cases[] = {
        { "mono minimum width", plain.getMinimumWidth(), 36.0f },
        { "mono minimum height", plain.getMinimumHeight(), 158.0f },
        { "mono maximum height", plain.getMaximumHeight(), 304.0f },
        { "with indicator minimum height", withIndicator.getMinimumHeight(), 179.0f },
        { "with indicator maximum height", withIndicator.getMaximumHeight(), 325.0f },
        { "with indicator, space above the bar", withIndicator.getPeakIndicatorHeight(), 21.0f },
        { "stereo minimum width", stereo.getMinimumWidth(), 69.0f },
        { "stereo minimum height", stereo.getMinimumHeight(), 158.0f },
        { "sample-rate warning row", SampleRateWarning::calculateMinimumWidth(24.0f, 220.0f, 70.4f), 364.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.actual, c.expected) << c.name;
}

TEST(LevelMeterLayout, BarSitsUnderItsIndicatorInsideTheFrameBesideTheScale)
{
    ThemedHost host;
    auto legending = makeLegending();
    // Taken before the legend is moved into the meter, which owns it from then on; the pointer is
    // good for as long as the meter lives.
    auto* scale = legending.get();
    MonoLevelMeter meter(getStandardMeterRange(), std::move(legending), makeIndicator());
    host.addAndMakeVisible(meter);
    const auto width = juce::roundToInt(meter.getMinimumWidth());
    meter.setBounds(0, 0, width, 200);

    const auto& bar = meter.getBar();
    const auto* indicator = meter.getPeakIndicator();
    EXPECT_GT(scale->getLegendingWidth(), 6.0f);
    EXPECT_EQ(bar.getWidth(), 32);
    // The indicator is 20 high and starts 21 above the bar, which leaves one free row between
    // them.
    EXPECT_EQ(indicator->getBounds(), juce::Rectangle<int>(bar.getX(), bar.getY() - 21, 32, 20));
    EXPECT_EQ(bar.getBottom(), 200 - 2);
    EXPECT_EQ(indicator->getComponentID(), "peakIndicatorId");

    // The "0" label stands level with the top of the bar, the "60" label at the -60 dB position.
    const auto& labels = scale->getLabels();
    // Stops the test before getFirst is dereferenced, which would be null for an empty list.
    ASSERT_EQ(labels.size(), 9);
    EXPECT_LE(labels.getFirst()->getRight(), bar.getX());
    EXPECT_NEAR(labels.getFirst()->getBounds().getCentreY(), bar.getY() - 1, 2);
}

// Rows of the tick canvas that carry ink, as (row, inked width) pairs.
std::vector<std::pair<int, int>> drawnTicks(const Legending& legending, Legending::TickVisibility visibility)
{
    // The size has to match the legend's tick canvas, 4 x 1000, which the test using this helper
    // asserts before calling it.
    juce::Image image(juce::Image::ARGB, 4, 1000, true);
    {
        // The graphics context ends with this block, so the drawing is finished before the pixels
        // are read.
        juce::Graphics g(image);
        legending.drawTicks(g, visibility);
    }
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        auto inked = 0;
        // Counts only pixels more than half covered, so a faint blended edge does not widen a tick
        // or add a row.
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
        if (inked > 0)
            rows.emplace_back(y, inked);
    }
    return rows;
}

TEST(Legending, DrawsAFullTickPerMajorPointAndAHalfTickPerMinorOne)
{
    ThemedHost host;
    auto legending = makeLegending();
    // With a height of 1000, one row is a thousandth of the scale, so a tick's row reads directly
    // as its position: 950 is 5 % from the bottom.
    host.show(*legending, { 0, 0, 40, 1000 });
    legending->setMeterBounds({ 0, 0, 40, 1000 });
    legending->setNumberVisibility(false);
    // Called by hand to lay the legend out with the meter bounds and the hidden numbers, both set
    // after show had already sized it.
    legending->resized();
    ASSERT_EQ(legending->getTickCanvas().getBounds(), juce::Rectangle<int>(0, 0, 4, 1000));

    const auto majors = drawnTicks(*legending, Legending::TickVisibility::majorOnly);
    const auto all = drawnTicks(*legending, Legending::TickVisibility::all);
    EXPECT_EQ(majors.size(), 9u);
    // Nine major ticks of the full 4 pixels and eight minor ones of 2 make 17 rows; fewer would
    // mean that two ticks fell on the same row.
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto row) { return row.second == 2; }), 8);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto row) { return row.second == 4; }), 9);
    // 0 dB at the top row, -60 dB at 5 % from the bottom.
    EXPECT_EQ(all.front().first, 0);
    EXPECT_EQ(all.back().first, 950);

    EXPECT_FLOAT_EQ(legending->getLegendingWidth(), 6.0f);
    EXPECT_FLOAT_EQ(legending->getLegendingCompensation(), 0.0f);
    legending->setNumberVisibility(true);
    EXPECT_GT(legending->getLegendingCompensation(), 0.0f);
    host.removeChildComponent(legending.get());
}

struct AutoResetCase
{
    const char* name;
    bool withIndicator;
    // Without a value the indicator is not reset by itself.
    std::optional<int> timeout;
    // Milliseconds from the start and the level given then.
    std::vector<std::pair<int, float>> levels;
    // Milliseconds from the start and whether a peak is still held then.
    std::vector<std::pair<int, bool>> held;
};

TEST(MonoLevelMeter, ResetsTheIndicatorTheTimeoutAfterTheLastClip)
{
    // In the first case the clip at 0 alone would run out at 3000, but the one at 2000 starts the
    // three seconds again: the peak is still held at 4999 and gone at 5000.
    const AutoResetCase cases[] = {
        { "two clips reset three seconds after the second", true, 3000, { { 0, 0.0f }, { 2000, 0.5f } },
            { { 2999, true }, { 4999, true }, { 5000, false } } },
        { "a level below the top never starts the countdown", true, 3000, { { 0, -1.0f } }, { { 10'000, true } } },
        { "without a timeout the clip stays", true, std::nullopt, { { 0, 0.0f } }, { { 10'000, true } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<korvalund::analytics::ManualClock>();
        MonoLevelMeter meter(getStandardMeterRange(), nullptr, makeIndicator());
        // The clock goes in before the timeout and the levels, so that the countdown they start
        // runs on it and the test waits for no real time.
        meter.setClock(clock);
        meter.setAutoResetTimeout(c.timeout);
        auto now = 0;
        // Turns a time counted from the start of the case into the step by which the clock has to
        // move.
        const auto advanceTo = [&](int time)
        {
            clock->advance(std::chrono::milliseconds(time - now));
            now = time;
        };
        auto nextLevel = c.levels.begin();
        for (const auto& [time, held] : c.held)
        {
            // Gives the meter the levels due up to the moment of the check, each at its own time.
            // The iterator carries on from one check to the next, so no level is given twice.
            for (; nextLevel != c.levels.end() && nextLevel->first <= time; ++nextLevel)
            {
                advanceTo(nextLevel->first);
                meter.setPeakIndicatorLevel(dB(nextLevel->second));
            }
            advanceTo(time);
            // A reset brings the indicator back to no signal, so having a signal tells that the
            // peak is still held.
            EXPECT_EQ(meter.getPeakIndicator()->hasSignal(), held) << "at " << time << " ms";
        }
    }
}

TEST(MonoLevelMeter, TimeoutFollowsTheIndicatorsState)
{
    auto clock = std::make_shared<korvalund::analytics::ManualClock>();
    MonoLevelMeter bare(getStandardMeterRange(), nullptr, nullptr);
    bare.setClock(clock);
    bare.setAutoResetTimeout(3000);
    bare.setPeakIndicatorLevel(dB(0.0f));
    // With no indicator there is nothing to reset, so a level at the top leaves no call waiting on
    // the clock even though a timeout is set.
    EXPECT_FALSE(bare.isAutoResetPending());
    EXPECT_EQ(clock->pendingCalls(), 0u);

    MonoLevelMeter meter(getStandardMeterRange(), nullptr, makeIndicator());
    meter.setClock(clock);
    meter.setPeakIndicatorLevel(dB(0.0f));
    EXPECT_FALSE(meter.isAutoResetPending());
    // A timeout set while the indicator is clipped starts at once; none stops it.
    meter.setAutoResetTimeout(1000);
    EXPECT_TRUE(meter.isAutoResetPending());
    meter.setAutoResetTimeout(std::nullopt);
    // Both meters share this clock, so a count of zero shows that neither has a call left on it.
    EXPECT_EQ(clock->pendingCalls(), 0u);
    // Goes well past the cancelled timeout of one second: the clip must still be there, which
    // shows that the countdown was really stopped and not just reported as such.
    clock->advance(std::chrono::seconds(5));
    EXPECT_TRUE(meter.getPeakIndicator()->isClipped());
}

TEST(SampleRateWarning, DrawsItsBracketOnPixelsAndLinksToTheArticle)
{
    // A 5 x 20 canvas: the line from (0.5, 0.5) down to (0.5, 20.5), the tick at y = 10.5 to x = 4.5; with
    // an odd height of 21 the tick stays at the integer half.
    for (const auto height : { 20, 21 })
    {
        SCOPED_TRACE(height);
        juce::Image image(juce::Image::ARGB, 8, 24, true);
        {
            juce::Graphics g(image);
            sampleRateWarning::drawBar(g, { 0, 0, 5, height }, juce::Colours::black, 4.0f, 1.0f);
        }
        const auto inked = [&](int x, int y) { return image.getPixelAt(x, y).getAlpha() > 100; };
        EXPECT_TRUE(inked(0, 1));
        EXPECT_TRUE(inked(0, height - 1));
        // The tick ends at x = 4.5 and covers only half of pixel 4, so that pixel is left
        // unchecked: 1 to 3 must be inked and 5 must not. Rows 9 and 11 show that the tick is one
        // row thick.
        for (int x = 1; x < 4; ++x)
            EXPECT_TRUE(inked(x, 10)) << x;
        EXPECT_FALSE(inked(1, 9));
        EXPECT_FALSE(inked(1, 11));
        EXPECT_FALSE(inked(5, 10));
    }

    EXPECT_EQ(sampleRateWarning::getLearnMoreUrl(),
        "https://" + supportSite::getHost() + "/hc/en-gb/articles/10868568108562");
    EXPECT_TRUE(supportSite::getHost().isNotEmpty());

    ThemedHost host;
    SampleRateWarning warning;
    host.show(warning, { 0, 0, 600, 40 });
    auto& link = warning.getLink();
    // One text serves as both tooltip and title, so a screen reader is told the same as someone
    // hovering over the link.
    const auto help = "To learn more about high sample rate limitations, click this link. This will open your "
                      "browser to a help article";
    EXPECT_EQ(link.getComponentID(), "sampleRateLearnMoreId");
    EXPECT_EQ(link.getTooltip(), help);
    EXPECT_EQ(link.getTitle(), help);
    EXPECT_EQ(link.getButtonText(), "Learn more");
    EXPECT_EQ(link.getUrl(), sampleRateWarning::getLearnMoreUrl());
    EXPECT_EQ(warning.getLabel().getText(), "Some features aren't available at high sample rates");
    // The width of the texts depends on the font, so only a lower bound is checked: the fixed 49
    // and the 24 passed in, with the texts on top.
    EXPECT_GT(warning.getMinimumWidth(24.0f), 49.0f + 24.0f);
    // The link keeps its whole text to the right of the label.
    EXPECT_GE(link.getWidth(), static_cast<int>(std::ceil(link.getMinimumWidth())));
    // At least 12 pixels must stay free between the label and the link.
    EXPECT_GE(link.getX(), warning.getLabel().getRight() + 12);
}

} // namespace

} // namespace meterTests
