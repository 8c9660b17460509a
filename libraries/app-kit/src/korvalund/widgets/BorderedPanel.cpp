/*
 * Draws a filled panel with a border, rounding the chosen corners, through a child that covers the
 * whole panel and calls back into paintPanel. The setters store a value and ask for a repaint, and
 * the paths are built from the current bounds and values on request, so no geometry has to be kept
 * in step. Neither the panel nor the child takes mouse clicks.
 */
#include "korvalund/widgets/BorderedPanel.h"

#include <algorithm>
#include <cmath>

namespace korvalund
{

BorderedPanel::BorderedPanel()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
    background.setAccessible(false);
    background.setInterceptsMouseClicks(false, false);
    background.setPaintFunction([this](juce::Graphics& g) { paintPanel(g); });
    // Added first, so that children added later are drawn over it.
    addAndMakeVisible(background);
}

void BorderedPanel::setCornerRadius(float radius)
{
    cornerRadius = radius;
    repaint();
}

void BorderedPanel::setBorderThickness(float thickness)
{
    borderThickness = thickness;
    background.repaint();
}

std::set<Corners> BorderedPanel::buildCornersToRound(bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    std::set<Corners> corners;
    if (topLeft)
        corners.insert(Corners::topLeft);
    if (topRight)
        corners.insert(Corners::topRight);
    if (bottomLeft)
        corners.insert(Corners::bottomLeft);
    if (bottomRight)
        corners.insert(Corners::bottomRight);
    return corners;
}

juce::Path BorderedPanel::roundedPath(juce::Rectangle<float> area, float radius) const
{
    juce::Path path;
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
        shouldRoundCorner(Corners::topLeft), shouldRoundCorner(Corners::topRight),
        shouldRoundCorner(Corners::bottomLeft), shouldRoundCorner(Corners::bottomRight));
    return path;
}

juce::Path BorderedPanel::getFillPath() const
{
    return roundedPath(getLocalBounds().toFloat(), cornerRadius);
}

// A stroke straddles its path, so the path lies half the thickness inside the bounds. A 100 by 40
// panel with thickness 4 and radius 8 gives a 96 by 36 area at (2, 2) with radius 6.
juce::Path BorderedPanel::getStrokePath() const
{
    const auto half = borderThickness / 2.0f;
    const auto bounds = getLocalBounds().toFloat();
    const juce::Rectangle<float> area(bounds.getX() + half, bounds.getY() + half,
        juce::jmax(0.0f, bounds.getWidth() - borderThickness), juce::jmax(0.0f, bounds.getHeight() - borderThickness));
    return roundedPath(area, juce::jmax(0.0f, cornerRadius - half));
}

void BorderedPanel::resized()
{
    background.setBounds(getLocalBounds());
}

void BorderedPanel::paintPanel(juce::Graphics& g) const
{
    // A panel behind a meter repaints wherever the meter changes: a clip clear of the border and
    // the rounded corners is plain fill, with none of the path work below.
    const auto plainFill
        = getLocalBounds().reduced(static_cast<int>(std::ceil(std::max(cornerRadius, borderThickness))));
    // With radius 7.5 and thickness 2 the margin is 8 pixels on each side.
    if (plainFill.contains(g.getClipBounds()))
    {
        g.fillAll(findColour(backgroundColourId, true));
        return;
    }
    const auto fill = getFillPath();
    // The clip must come before both the fill and the stroke, as it shapes the corners of both.
    g.reduceClipRegion(fill);
    g.fillAll(findColour(backgroundColourId, true));
    // Half of a double-width stroke lies outside the clip: exactly the thickness shows inside.
    g.setColour(findColour(borderColourId, true));
    g.strokePath(fill, juce::PathStrokeType(borderThickness * 2.0f));
}

} // namespace korvalund
