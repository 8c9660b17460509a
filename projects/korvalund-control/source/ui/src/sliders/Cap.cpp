/*
 * Draws a knob's round cap, either as a filled and bordered ellipse or from two images, of which
 * the overlay turns with the rotation. Each part is painted by its own child layer; setStyle
 * decides which layers show, while the hover and pressed layers lie above both styles. Three
 * shadows follow the body's outline and are rebuilt when the size, look and feel, parent or
 * enablement changes. The layers take no mouse clicks, so the cap's owner has to request the hover
 * and pressed states, which are passed on to overlays.
 */
#include "ui/sliders/Cap.h"

#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

namespace
{

// Built once on first use. Shadow colours come from this fixed scheme and so do not follow the
// component's look and feel.
const ColourScheme& standardColours()
{
    static const auto scheme = ColourScheme::getStandardColourScheme();
    return scheme;
}

// Room a shadow needs along one axis: its radius on both sides plus its offset. Radius 16 with
// offset (4, 6) gives 36 in width and 38 in height. Just the first shadow layer is counted, and
// none gives 0.
float extraFor(const korvalund::DropShadow& shadow, bool width)
{
    const auto& parameters = shadow.getParameters();
    if (parameters.empty())
        return 0.0f;
    const auto& p = parameters.front();
    return static_cast<float>(2 * p.radius + (width ? p.offset.x : p.offset.y));
}

} // namespace

Cap::Cap()
{
    setInterceptsMouseClicks(false, false);
    for (auto* layer : { &body, &border, &hoverOverlay, &pressedOverlay, &overlay })
    {
        layer->setAccessible(false);
        layer->setInterceptsMouseClicks(false, false);
    }
    baseImage.setAccessible(false);
    baseImage.setInterceptsMouseClicks(false, false);
    baseImage.setImagePlacement(juce::RectanglePlacement::centred);
    hoverOverlay.getProperties().set(korvalund::shouldDimProperty, false);
    pressedOverlay.getProperties().set(korvalund::shouldDimProperty, false);
    // Both layers stay visible as components and start fully transparent, so showing them is a
    // matter of alpha.
    hoverOverlay.setAlpha(0.0f);
    pressedOverlay.setAlpha(0.0f);

    // Colours are looked up at paint time, through the parents as well, so a repaint picks up a
    // changed colour.
    body.setPaintFunction(
        [this](juce::Graphics& g) { drawFill(g, body.getLocalBounds(), findColour(capBodyColourId, true)); });
    border.setPaintFunction(
        [this](juce::Graphics& g)
        {
            drawBorder(g, border.getLocalBounds(), findColour(capBorderColourId, true),
                findColour(capBorderSecondColourId, true));
        });
    hoverOverlay.setPaintFunction([this](juce::Graphics& g)
        { drawHoverOverlay(g, hoverOverlay.getLocalBounds(), findColour(capHoverOverlayColourId, true)); });
    pressedOverlay.setPaintFunction([this](juce::Graphics& g)
        { drawHoverOverlay(g, pressedOverlay.getLocalBounds(), findColour(pressedOverlayColourId, true)); });
    overlay.setPaintFunction(
        [this](juce::Graphics& g)
        {
            if (! overlayImage.isValid())
                return;
            const auto area = overlay.getLocalBounds().toFloat();
            // Restores the graphics context after the rotation, which turns the image about the
            // layer's centre.
            juce::Graphics::ScopedSaveState state(g);
            g.addTransform(juce::AffineTransform::rotation(
                std::fmod(rotation, juce::MathConstants<float>::twoPi), area.getCentreX(), area.getCentreY()));
            g.drawImage(overlayImage, area, juce::RectanglePlacement::centred, false);
        });

    // The order of adding is the stacking order, back to front: the hover and pressed layers must
    // come last to tint whichever style is showing.
    addAndMakeVisible(body);
    addAndMakeVisible(border);
    addChildComponent(baseImage);
    addChildComponent(overlay);
    addAndMakeVisible(hoverOverlay);
    addAndMakeVisible(pressedOverlay);
}

void Cap::setStyle(const KnobStyle& newStyle)
{
    // Pictures compare by identity: the same pair again reloads and lays out nothing.
    if (newStyle == style)
        return;
    style = newStyle;
    if (const auto* image = std::get_if<knobStyle::Image>(&style))
    {
        baseImage.setImage(image->base, juce::RectanglePlacement::centred);
        overlayImage = image->overlay;
    }
    updateStyleVisibility();
    // Lays out the layers again and, through that, rebuilds the shadows.
    resized();
}

void Cap::setRotation(float radians)
{
    rotation = radians;
    // The angle is stored for either style, but the drawn cap looks the same at any angle and
    // needs no repaint.
    if (std::holds_alternative<knobStyle::Image>(style))
        overlay.repaint();
}

void Cap::setOverlayVisibility(Slider::OverlayVisibility visibility)
{
    overlays.setVisibility(visibility);
}

void Cap::showHoverOverlay()
{
    overlays.showHover();
}

void Cap::hideHoverOverlay()
{
    overlays.hideHover();
}

void Cap::showPressedOverlay()
{
    overlays.showPressed();
}

void Cap::hidePressedOverlay()
{
    overlays.hidePressed();
}

float Cap::getExtraWidthForShadow() const
{
    return extraFor(distantShadow.shadow, true);
}

float Cap::getExtraHeightForShadow() const
{
    return extraFor(distantShadow.shadow, false);
}

void Cap::updateStyleVisibility()
{
    const auto procedural = std::holds_alternative<knobStyle::Procedural>(style);
    body.setVisible(procedural);
    border.setVisible(procedural);
    baseImage.setVisible(! procedural);
    overlay.setVisible(! procedural);
}

juce::Path Cap::getShadowPath() const
{
    return getPath(withBorderRemoved(body.getBounds()));
}

void Cap::recreateShadows()
{
    // Without a suitable look and feel the shadows are left as they are; parentHierarchyChanged
    // tries again once the cap is placed in a new parent.
    if (! LookAndFeel::isValid(*this))
        return;
    if (isEnabled())
    {
        const auto path = getShadowPath();
        assignShadow(innerShadow, createInnerShadow(), path);
        assignShadow(closeShadow, createCloseShadow(), path);
        assignShadow(distantShadow, createDistantShadow(), path);
        return;
    }
    // A disabled cap gets empty shadows and an empty path, so nothing of the enabled ones is kept.
    assignShadow(innerShadow, korvalund::InnerShadow(), {});
    assignShadow(closeShadow, korvalund::DropShadow(), {});
    assignShadow(distantShadow, korvalund::DropShadow(), {});
}

void Cap::updateShadowVisibility()
{
    innerShadow.setVisible(isEnabled());
    closeShadow.setVisible(isEnabled());
    distantShadow.setVisible(isEnabled());
}

korvalund::InnerShadow Cap::createInnerShadow() const
{
    return korvalund::InnerShadow({ { standardColours().grey2.withAlpha(0.25f), 4, { 2, 2 }, 0 } });
}

korvalund::DropShadow Cap::createCloseShadow() const
{
    static const auto colour = standardColours().shadow.withAlpha(0.9f);
    if (! isEnabled())
        return {};
    return korvalund::DropShadow({ { colour, 2, { 1, 1 }, 0 } });
}

korvalund::DropShadow Cap::createDistantShadow() const
{
    static const auto colour = standardColours().shadow.withAlpha(0.7f);
    if (! isEnabled())
        return {};
    return korvalund::DropShadow({ { colour, 16, { 4, 6 }, 0 } });
}

juce::Path Cap::getPath(const juce::Rectangle<float>& bounds)
{
    juce::Path path;
    path.addEllipse(bounds);
    return path;
}

// Insets the bounds by half a pixel on each side, so a stroke one pixel wide, centred on the edge,
// stays inside them. A 40 by 40 layer at the origin gives 0.5, 0.5, 39, 39; an empty one gives
// size 0, not a negative size.
juce::Rectangle<float> Cap::withBorderRemoved(const juce::Rectangle<int>& b)
{
    return { static_cast<float>(b.getX()) + 0.5f, static_cast<float>(b.getY()) + 0.5f,
        static_cast<float>(juce::jmax(b.getWidth() - 1, 0)), static_cast<float>(juce::jmax(b.getHeight() - 1, 0)) };
}

void Cap::drawFill(juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour)
{
    g.setColour(colour);
    g.fillEllipse(withBorderRemoved(bounds));
}

void Cap::drawBorder(juce::Graphics& g, const juce::Rectangle<int>& b, juce::Colour colour1, juce::Colour colour2)
{
    const auto x = static_cast<float>(b.getX());
    const auto y = static_cast<float>(b.getY());
    const auto w = static_cast<float>(b.getWidth());
    const auto h = static_cast<float>(b.getHeight());
    // A radial gradient centred on the top left corner, reaching the second colour at six sevenths
    // of the width and height: (60, 60) for a 70 by 70 layer at the origin.
    g.setGradientFill(juce::ColourGradient(colour1, x, y, colour2, x + w - w / 7.0f, y + h - h / 7.0f, true));
    g.drawEllipse(withBorderRemoved(b), 1.0f);
}

void Cap::drawHoverOverlay(juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour)
{
    g.setColour(colour);
    // Fills the full bounds, without the half-pixel inset, so the tint covers the border as well.
    g.fillEllipse(bounds.toFloat());
}

void Cap::resized()
{
    for (juce::Component* layer : { static_cast<juce::Component*>(&body), static_cast<juce::Component*>(&border),
             static_cast<juce::Component*>(&hoverOverlay), static_cast<juce::Component*>(&pressedOverlay),
             static_cast<juce::Component*>(&baseImage), static_cast<juce::Component*>(&overlay) })
        layer->setBounds(getLocalBounds());
    // Must follow the layout, because the shadow path is taken from the body's bounds.
    recreateShadows();
}

void Cap::lookAndFeelChanged()
{
    recreateShadows();
    updateShadowVisibility();
}

// JUCE components inherit their look and feel from their parents, so a new parent can mean a new
// one.
void Cap::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void Cap::enablementChanged()
{
    recreateShadows();
    updateShadowVisibility();
}

} // namespace tamberly
