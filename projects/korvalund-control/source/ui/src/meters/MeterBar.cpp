#include "ui/meters/MeterBar.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"

#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/SubtreePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamberly
{

namespace
{

// A level is "present" from -60 dB up: the quietest labelled point of the scale.
constexpr float signalPresentGain = 0.001f;

bool isSignalPresent(const utils::Level& level)
{
    return level.toGain() >= signalPresentGain;
}

} // namespace

bool isVisibleUpToItsWindow(const juce::Component& component)
{
    for (const auto* c = &component;; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        // The top of the tree must be a visible window: a page detached from its window is not shown.
        if (c->getParentComponent() == nullptr)
            return c->isOnDesktop();
    }
}

utils::Level getClipLevel(const korvalund::Range& range)
{
    return utils::Level::fromDecibels(getRangeTopDecibels(range), utils::minusInfinityDecibels);
}

bool isClipped(const utils::Level& level, const korvalund::Range& range)
{
    return level >= getClipLevel(range);
}

std::set<korvalund::Corners> getBarCornerRounding(bool underPeakIndicator)
{
    using korvalund::Corners;
    if (underPeakIndicator)
        return { Corners::bottomLeft, Corners::bottomRight };
    return { Corners::topLeft, Corners::topRight, Corners::bottomLeft, Corners::bottomRight };
}

MeterBar::MeterBar(std::vector<MeterPoint> points, korvalund::Range rangeIn, const juce::String& name)
    : accessibleName(name)
    , meterPoints(std::move(points))
    , range(std::move(rangeIn))
{
    setWantsKeyboardFocus(true);
    canvas.setAccessible(false);
    canvas.setInterceptsMouseClicks(false, false);
    // The canvas fills the bar, whose clip already keeps to it: clipping again at every level
    // change cost more than drawing the rows.
    canvas.setPaintingIsUnclipped(true);
    canvas.setPaintFunction([this](juce::Graphics& g) { drawBar(g); });
    canvas.onAlphaChanged = [this] { updateOpacity(); };
    addAndMakeVisible(canvas);
    filledTop = getFilledTopAt(levelDecibels);
    updateTitle();
}

MeterBar::~MeterBar()
{
    canvas.onAlphaChanged = nullptr;
}

void MeterBar::setLevel(const utils::Level& newLevel)
{
    // The framework's repaint walks up to the window and stops at the first hidden parent, so a
    // bar not on screen paints nothing and needs no walk of its own first.
    if (const auto span = takeLevel(newLevel); ! span.isEmpty())
        korvalund::repaintArea(canvas, span);
}

juce::Rectangle<int> MeterBar::takeLevel(const utils::Level& newLevel)
{
    // In decibels once per level: each comparison and each filled top needs them, for every meter
    // thirty times a second.
    const auto decibels = newLevel.toDecibels();
    if (meterLevelChangeToleranceDecibels > std::abs(decibels - levelDecibels))
        return {};
    const auto wasPresent = isSignalPresent(level);
    const auto oldTop = filledTop;
    level = newLevel;
    levelDecibels = decibels;
    filledTop = getFilledTopAt(decibels);
    if (isSignalPresent(level) != wasPresent)
        updateTitle();
    // Only the rows between the old and the new top change. Each repaint also redraws whatever
    // image-cached parents and their earlier siblings lie under the bar, so the fewer rows the
    // better; a level that moves within one row repaints nothing.
    return getChangedRows(oldTop, filledTop);
}

int MeterBar::getFilledTop(const utils::Level& levelToShow) const
{
    return getFilledTopAt(levelToShow.toDecibels());
}

int MeterBar::getFilledTopAt(float decibelsToShow) const
{
    return excludeRegionAt(decibelsToShow).getBottom();
}

juce::Rectangle<int> MeterBar::getChangedRows(int oldTop, int newTop) const
{
    if (oldTop == newTop)
        return {};
    // At a fractional display scale the top row's edge falls between physical pixels: a row either
    // side then. At the whole-pixel scale the bar was last painted at, the rows are exact; every
    // row more is one more fill of each bar, thirty times a second.
    const auto margin = paintedAtWholePixels ? 0 : 1;
    const auto top = std::min(oldTop, newTop) - margin;
    const auto bottom = std::max(oldTop, newTop) + margin;
    const auto bounds = canvas.getLocalBounds();
    return bounds.getIntersection({ bounds.getX(), top, bounds.getWidth(), bottom - top });
}

void MeterBar::setBackdropColourId(std::optional<int> colourId)
{
    backdropColourId = colourId;
    updateOpacity();
    canvas.repaint();
}

void MeterBar::updateOpacity()
{
    // The bar too, not only its canvas: the frame under it is its sibling, and the framework
    // leaves out only a sibling's opaque region when it paints the frame again.
    // Looked up here, on every theme and parent change, as the opacity is: a colour lookup per
    // paint cost as much as drawing the bar.
    backdropColour = backdropColourId ? std::optional(findColour(*backdropColourId, true)) : std::nullopt;
    // A dimmed canvas (a disabled meter) or a faded bar lets what lies behind show through: flagged
    // opaque, the frame and the window's fill would be left out under it, and it would be drawn
    // faded over whatever the window had cleared.
    const auto opaque = backdropColour.has_value() && backdropColour->isOpaque() && canvas.getAlpha() >= 1.0f;
    canvas.setOpaque(opaque);
    setOpaque(opaque && getAlpha() >= 1.0f);
}

void MeterBar::setCornerRadius(float radius)
{
    cornerRadius = radius;
    filledBar = {};
    repaint();
}

void MeterBar::setCornersToRound(const std::set<korvalund::Corners>& corners)
{
    cornersToRound = corners;
    filledBar = {};
    repaint();
}

void MeterBar::setAccessibleName(const juce::String& name)
{
    accessibleName = name;
    updateTitle();
}

void MeterBar::updateTitle()
{
    const auto state = isSignalPresent(level) ? localise(strings::signalPresent) : localise(strings::noSignalPresent);
    setTitle(accessibleName + ", " + state);
}

juce::Path MeterBar::getBarPath() const
{
    using korvalund::Corners;
    const auto bounds = canvas.getLocalBounds().toFloat();
    juce::Path path;
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius,
        cornerRadius, shouldRoundCorner(Corners::topLeft), shouldRoundCorner(Corners::topRight),
        shouldRoundCorner(Corners::bottomLeft), shouldRoundCorner(Corners::bottomRight));
    return path;
}

juce::Rectangle<int> MeterBar::calculateBarExcludeRegionForLevel(const utils::Level& levelToShow) const
{
    return excludeRegionAt(levelToShow.toDecibels());
}

juce::Rectangle<int> MeterBar::excludeRegionAt(float decibelsToShow) const
{
    const auto bounds = canvas.getLocalBounds();
    const auto decibels = static_cast<double>(decibelsToShow);
    const auto bottom = getRangeBottomDecibels(range);
    const auto whole = bounds.expanded(1);
    if (decibels <= bottom)
        return whole;
    const auto position = range.fromRealToNormal(decibels);
    const auto height = static_cast<int>((bounds.getHeight() + 1) * (1.0 - position));
    return whole.withHeight(height);
}

juce::ColourGradient MeterBar::getBarGradient() const
{
    const auto bounds = canvas.getLocalBounds().toFloat();
    juce::ColourGradient gradient(findColour(meterBarLowColourId, true), bounds.getCentreX(), bounds.getBottom(),
        findColour(meterBarHighColourId, true), bounds.getCentreX(), bounds.getY(), false);
    for (const auto& point : meterPoints)
    {
        if (point.colour)
        {
            gradient.addColour(
                range.fromRealToNormal(static_cast<double>(point.level.toDecibels())), findColour(*point.colour, true));
        }
    }
    return gradient;
}

namespace
{

bool isCloseTo(juce::Colour a, juce::Colour b)
{
    const auto near = [](juce::uint8 x, juce::uint8 y) { return std::abs(int(x) - int(y)) <= 2; };
    return near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen()) && near(a.getBlue(), b.getBlue());
}

// The row's colour when it is one opaque colour, transparent otherwise. The framework covers a
// straight edge that falls on a pixel border by 253 of 255: such an end pixel counts as the row's
// colour, so that the straight part of a bar is filled, a difference no eye can see.
juce::Colour solidColourOfRow(const juce::Image::BitmapData& pixels, int y)
{
    const auto last = pixels.width - 1;
    auto colour = pixels.getPixelColour(std::min(1, last), y);
    if (! colour.isOpaque())
        colour = pixels.getPixelColour(0, y);
    if (! colour.isOpaque())
        return {};
    for (int x = 0; x <= last; ++x)
    {
        const auto pixel = pixels.getPixelColour(x, y);
        const auto nearlyCoveredEnd = (x == 0 || x == last) && pixel.getAlpha() >= 0xf0 && isCloseTo(pixel, colour);
        if (pixel != colour && ! nearlyCoveredEnd)
            return {};
    }
    return colour;
}

} // namespace

const MeterBar::CachedDrawing& MeterBar::CachedDrawing::get(const juce::Component& owner, juce::Rectangle<int> area,
    float displayScale, const std::function<void(juce::Graphics&)>& draw)
{
    // Keyed on the theme too: a gradient kept across a theme change once showed the old theme's
    // colours.
    const auto* currentTheme = &owner.getLookAndFeel();
    if (image.isValid() && scale == displayScale && bounds == area && theme == currentTheme)
        return *this;
    // At a fractional scale the area's edges fall inside physical pixels, in a way that depends on
    // where the bar lies in the window: an image made at the area's own origin would put them a
    // physical row away from where drawing puts them.
    if (displayScale != std::floor(displayScale))
    {
        *this = { {}, displayScale, area, currentTheme, {}, draw };
        return *this;
    }
    const auto width = std::max(1, juce::roundToInt(static_cast<float>(area.getWidth()) * displayScale));
    const auto height = std::max(1, juce::roundToInt(static_cast<float>(area.getHeight()) * displayScale));
    juce::Image made(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics imageGraphics(made);
        imageGraphics.addTransform(juce::AffineTransform::scale(displayScale));
        draw(imageGraphics);
    }
    std::vector<juce::Colour> rows;
    if (displayScale == 1.0f)
    {
        const juce::Image::BitmapData pixels(made, juce::Image::BitmapData::readOnly);
        rows.assign(static_cast<std::size_t>(height), juce::Colour());
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(y)] = solidColourOfRow(pixels, y);
    }
    *this = { made, displayScale, area, currentTheme, std::move(rows), {} };
    return *this;
}

void MeterBar::drawPart(
    juce::Graphics& g, const CachedDrawing& drawing, juce::Rectangle<int> area, std::optional<juce::Colour> under)
{
    const auto part = area.getIntersection(g.getClipBounds());
    if (part.isEmpty())
        return;
    if (! drawing.image.isValid())
    {
        const juce::Graphics::ScopedSaveState state(g);
        if (! g.reduceClipRegion(part) || ! drawing.drawDirectly)
            return;
        if (under)
        {
            g.setColour(*under);
            g.fillRect(part);
        }
        g.setOrigin(drawing.bounds.getPosition());
        drawing.drawDirectly(g);
        return;
    }
    const auto drawImage = [&](juce::Rectangle<int> rows)
    {
        if (under)
        {
            g.setColour(*under);
            g.fillRect(rows);
        }
        korvalund::drawImageUnderClip(g, drawing.image, drawing.bounds, rows);
    };
    const auto& rows = drawing.solidRows;
    if (rows.empty())
    {
        drawImage(part);
        return;
    }
    const auto isSolid = [&rows](int y)
    { return y >= 0 && y < static_cast<int>(rows.size()) && ! rows[static_cast<std::size_t>(y)].isTransparent(); };
    for (auto y = part.getY(); y < part.getBottom();)
    {
        auto end = y + 1;
        if (isSolid(y))
        {
            const auto colour = rows[static_cast<std::size_t>(y)];
            while (end < part.getBottom() && isSolid(end) && rows[static_cast<std::size_t>(end)] == colour)
                ++end;
            g.setColour(colour);
            g.fillRect(part.getX(), y, part.getWidth(), end - y);
        }
        else
        {
            while (end < part.getBottom() && ! isSolid(end))
                ++end;
            drawImage(part.withTop(y).withBottom(end));
        }
        y = end;
    }
}

const MeterBar::CachedDrawing& MeterBar::getFilledBar(float scale) const
{
    // The bar colours come from the theme only.
    return filledBar.get(*this, canvas.getLocalBounds(), scale,
        [this](juce::Graphics& g)
        {
            g.setGradientFill(getBarGradient());
            g.fillPath(getBarPath());
        });
}

void MeterBar::drawBar(juce::Graphics& g) const
{
    // The backdrop only where the bar's rows leave it showing: filling the whole clip first cost
    // a saved state and a second fill of every filled row, at every level change. The rows above
    // the level stay empty.
    const auto bounds = canvas.getLocalBounds();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    paintedAtWholePixels = scale == std::floor(scale);
    if (backdropColour)
    {
        if (const auto empty = bounds.withBottom(std::clamp(filledTop, bounds.getY(), bounds.getBottom()))
                                   .getIntersection(g.getClipBounds());
            ! empty.isEmpty())
        {
            g.setColour(*backdropColour);
            g.fillRect(empty);
        }
    }
    const auto filled = bounds.withTop(filledTop);
    if (filled.isEmpty())
        return;
    drawPart(g, getFilledBar(scale), filled, backdropColour);
}

void MeterBar::setFocusOutlineArea(juce::Rectangle<int> area)
{
    if (area == focusOutlineArea)
        return;
    focusOutlineArea = area;
    if (const auto update = updateFocusOutline)
        update();
}

void MeterBar::resized()
{
    canvas.setBounds(getLocalBounds());
    filledTop = getFilledTopAt(levelDecibels);
}

void MeterBar::alphaChanged()
{
    juce::Component::alphaChanged();
    updateOpacity();
}

void MeterBar::lookAndFeelChanged()
{
    filledBar = {};
    updateOpacity();
}

void MeterBar::parentHierarchyChanged()
{
    filledBar = {};
    updateOpacity();
}

std::unique_ptr<juce::AccessibilityHandler> MeterBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

} // namespace tamberly
