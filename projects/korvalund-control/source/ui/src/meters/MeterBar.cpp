#include "ui/meters/MeterBar.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"

#include <algorithm>
#include <cmath>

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

std::optional<bool> visibilityDecidedAt(const juce::Component& component)
{
    if (! component.isVisible())
        return false;
    // The top of the tree must be a visible window: a page detached from its window is not shown.
    if (component.getParentComponent() == nullptr)
        return component.isOnDesktop();
    return std::nullopt;
}

bool isVisibleUpToItsWindow(const juce::Component& component)
{
    for (const auto* c = &component;; c = c->getParentComponent())
        if (const auto decided = visibilityDecidedAt(*c))
            return *decided;
}

bool isClipped(const utils::Level& level, const korvalund::Range& range)
{
    return level >= utils::Level::fromDecibels(getRangeTopDecibels(range), utils::minusInfinityDecibels);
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
    addAndMakeVisible(canvas);
    updateTitle();
}

MeterBar::~MeterBar() = default;

void MeterBar::setLevel(const utils::Level& newLevel)
{
    if (newLevel.isApproximatelyEqualTo(level, meterLevelChangeToleranceDecibels))
        return;
    const auto wasPresent = isSignalPresent(level);
    const auto oldTop = getFilledTop(level);
    level = newLevel;
    if (isSignalPresent(level) != wasPresent)
        updateTitle();
    // Only the rows between the old and the new top change. Each repaint also redraws whatever
    // image-cached parents and their earlier siblings lie under the bar, so the fewer rows the
    // better; a level that moves within one row repaints nothing. The framework's repaint walks up
    // to the window and stops at the first hidden parent, so a bar not on screen paints nothing
    // and needs no walk of its own first.
    if (const auto span = getChangedRows(oldTop, getFilledTop(level)); ! span.isEmpty())
        canvas.repaint(span);
}

int MeterBar::getFilledTop(const utils::Level& levelToShow) const
{
    return calculateBarExcludeRegionForLevel(levelToShow).getBottom();
}

juce::Rectangle<int> MeterBar::getChangedRows(int oldTop, int newTop) const
{
    if (oldTop == newTop)
        return {};
    // A row either side: at a fractional display scale the top row's edge falls between physical
    // pixels.
    const auto top = std::min(oldTop, newTop) - 1;
    const auto bottom = std::max(oldTop, newTop) + 1;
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
    const auto opaque = backdropColour.has_value() && backdropColour->isOpaque();
    setOpaque(opaque);
    canvas.setOpaque(opaque);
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
    const auto bounds = canvas.getLocalBounds();
    const auto decibels = static_cast<double>(levelToShow.toDecibels());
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

const juce::Image& MeterBar::CachedDrawing::get(const juce::Component& owner, juce::Rectangle<int> area,
    float displayScale, const std::function<void(juce::Graphics&)>& draw)
{
    // Keyed on the theme too: a gradient kept across a theme change once showed the old theme's
    // colours.
    const auto* currentTheme = &owner.getLookAndFeel();
    if (image.isValid() && scale == displayScale && bounds == area && theme == currentTheme)
        return image;
    const auto width = std::max(1, juce::roundToInt(static_cast<float>(area.getWidth()) * displayScale));
    const auto height = std::max(1, juce::roundToInt(static_cast<float>(area.getHeight()) * displayScale));
    juce::Image made(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics imageGraphics(made);
        imageGraphics.addTransform(juce::AffineTransform::scale(displayScale));
        draw(imageGraphics);
    }
    *this = { made, displayScale, area, currentTheme };
    return image;
}

void MeterBar::drawClippedPart(juce::Graphics& g, const juce::Image& image, float scale)
{
    const auto source
        = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer().getIntersection(image.getBounds());
    if (source.isEmpty())
        return;
    g.drawImageTransformed(image.getClippedImage(source),
        juce::AffineTransform::translation(static_cast<float>(source.getX()), static_cast<float>(source.getY()))
            .scaled(1.0f / scale));
}

const juce::Image& MeterBar::getFilledBar(float scale) const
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
    if (backdropColour)
        g.fillAll(*backdropColour);
    g.excludeClipRegion(calculateBarExcludeRegionForLevel(level));
    if (g.isClipEmpty())
        return;
    // Only the part of the filled bar that the clip leaves.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    drawClippedPart(g, getFilledBar(scale), scale);
}

void MeterBar::resized()
{
    canvas.setBounds(getLocalBounds());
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
