/*
 * Draws a fader thumb as a stack of transparent-to-mouse layers with two shadows cast from the
 * body's outline. followPointer and pressThumb take a mouse event, decide whether the slider may
 * jump to the pointer, and pass an overlay state to the thumb, whose OverlayFades turns it into
 * opacity animations. Shadows depend on both the body's bounds and a valid look and feel, so they
 * are rebuilt whenever either may have changed.
 */
#include "ui/sliders/Thumb.h"

#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

namespace
{

// Body, gradient, overlays, edge highlight and shadow outline share this radius, so their corners
// line up.
constexpr float cornerRadius = 2.0f;

juce::Path roundedRectangle(const juce::Rectangle<float>& bounds)
{
    juce::Path path;
    path.addRoundedRectangle(bounds, cornerRadius);
    return path;
}

// Layers are decoration: the mouse must reach the slider behind them, and a screen reader should
// not meet them as separate elements.
void prepareLayer(korvalund::Canvas& layer)
{
    layer.setAccessible(false);
    layer.setInterceptsMouseClicks(false, false);
}

// One body for outer and inner shadows, which differ in type but offer the same members.
template <typename ShadowComponent, typename Shadow>
void assignShadowTo(ShadowComponent& component, const Shadow& shadow, const juce::Path& path)
{
    const auto& parameters = shadow.getParameters();
    // The parameters only, not the whole shadow: its blurred image is kept for as long as the
    // path, the parameters and the scale stay the same. A thumb or a knob is given its shadows
    // again whenever its page is attached, and a new shadow blurred every one of them anew at each
    // switch to the page.
    component.shadow.setParameters(parameters);
    // Offset and margin come from the first entry alone. An empty list gives a zero offset and
    // margin, while a first entry of radius 12 gives a margin of 12.
    component.offset = parameters.empty() ? juce::Point<int>() : parameters.front().offset;
    component.margin = parameters.empty() ? 0 : parameters.front().radius;
    component.path = path;
    // Comes after offset, margin and path are set, so the component reacts to the complete new
    // state.
    component.shadowChanged();
    component.updateVisibility();
    component.repaint();
}

std::unique_ptr<korvalund::ComponentOpacityAnimation> createOverlayAnimation(juce::Component& overlay)
{
    return std::make_unique<korvalund::ComponentOpacityAnimation>(overlay,
        std::make_unique<korvalund::EasingTransition>(
            juce::RelativeTime::milliseconds(25), korvalund::EasingType::easeOut));
}

// Off the thumb, a press takes the value to the pointer. On the thumb, snapping is turned off, or
// grabbing it away from its centre would make the value jump. The thumb's bounds are in its
// parent's coordinates, so this relies on the thumb being a direct child of the slider.
void snapUnlessOnThumb(Slider& slider, const Thumb& thumb, const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo(&slider).getPosition();
    slider.getInnerSlider().setSliderSnapsToMousePosition(! thumb.getBounds().contains(position));
}

} // namespace

OverlayFades::OverlayFades(juce::Component& hoverOverlay, juce::Component& pressedOverlay)
    : hover(createOverlayAnimation(hoverOverlay))
    , pressed(createOverlayAnimation(pressedOverlay))
{
}

// At most one overlay is left fading in: the other is sent out in the same call, so the two tints
// do not settle on top of each other.
void OverlayFades::setVisibility(Slider::OverlayVisibility visibility)
{
    switch (visibility)
    {
        case Slider::OverlayVisibility::none:
            hideHover();
            hidePressed();
            break;
        case Slider::OverlayVisibility::hover:
            hidePressed();
            showHover();
            break;
        case Slider::OverlayVisibility::pressed:
            hideHover();
            showPressed();
            break;
    }
}

void followPointer(Slider& slider, Thumb& thumb, const juce::MouseEvent& e)
{
    snapUnlessOnThumb(slider, thumb, e);
    // The slider decides: none when disabled, pressed while held, hover when the mouse is over it
    // or a child.
    thumb.setOverlayVisibility(slider.determineCurrentOverlayVisibility());
}

void pressThumb(Slider& slider, Thumb& thumb, const juce::MouseEvent& e)
{
    // A press may come without a move before it (a touch, the first event of a window).
    snapUnlessOnThumb(slider, thumb, e);
    // Given outright instead of asked of the slider, which reports a press only once its own
    // mouseDown has run.
    thumb.setOverlayVisibility(Slider::OverlayVisibility::pressed);
}

void assignShadow(
    korvalund::OuterShadowComponent& component, const korvalund::DropShadow& shadow, const juce::Path& path)
{
    assignShadowTo(component, shadow, path);
}

void assignShadow(
    korvalund::InnerShadowComponent& component, const korvalund::InnerShadow& shadow, const juce::Path& path)
{
    assignShadowTo(component, shadow, path);
}

Thumb::Thumb()
{
    setInterceptsMouseClicks(false, false);
    // Added from back to front, so the marker ends up above the overlays and the edge highlight.
    for (auto* layer : { &body, &gradient, &hoverOverlay, &pressedOverlay, &edgeHighlight, &marker })
    {
        prepareLayer(*layer);
        addAndMakeVisible(*layer);
    }
    // The body keeps its opacity when the slider is disabled; the layers over it fade. The
    // overlays' opacity is their fade: dimming would show them at the disabled opacity, and
    // enabling again at full.
    for (auto* layer : { &body, &hoverOverlay, &pressedOverlay })
        layer->getProperties().set(korvalund::shouldDimProperty, false);
    // Transparent instead of hidden, because the fades work on opacity.
    hoverOverlay.setAlpha(0.0f);
    pressedOverlay.setAlpha(0.0f);

    // The painters look colours up at paint time, searching the parents too, so a changed colour
    // shows at the next repaint.
    body.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(thumbBodyColourId, true));
            g.fillPath(roundedRectangle(body.getLocalBounds().toFloat()));
        });
    gradient.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // The body's bounds serve here because resized gives both layers the same size.
            g.setGradientFill(getFaderThumbGradient(body.getLocalBounds().toFloat()));
            g.fillPath(roundedRectangle(gradient.getLocalBounds().toFloat()));
        });
    hoverOverlay.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(thumbHoverOverlayColourId, true));
            g.fillPath(roundedRectangle(hoverOverlay.getLocalBounds().toFloat()));
        });
    pressedOverlay.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(pressedOverlayColourId, true));
            g.fillPath(roundedRectangle(pressedOverlay.getLocalBounds().toFloat()));
        });
    edgeHighlight.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // A stroke straddles its path, so the path moves in by half the thickness to keep the
            // line inside the layer. With a thickness of 1, a 20 by 10 area becomes 19 by 9. The
            // size stops at zero for a thumb smaller than the stroke.
            const auto inset = edgeHighlightThickness / 2.0f;
            auto area = edgeHighlight.getLocalBounds().toFloat();
            area = { area.getX() + inset, area.getY() + inset, juce::jmax(0.0f, area.getWidth() - 2.0f * inset),
                juce::jmax(0.0f, area.getHeight() - 2.0f * inset) };
            g.setColour(findColour(thumbEdgeHighlightColourId, true));
            g.strokePath(roundedRectangle(area), juce::PathStrokeType(edgeHighlightThickness));
        });
    marker.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto area = marker.getLocalBounds().toFloat();
            juce::Path path;
            // At the height of 1 that resized sets, floor(0.5) is 0, so the marker has square
            // corners.
            path.addRoundedRectangle(area, std::floor(area.getHeight() / 2.0f));
            g.setColour(findColour(thumbMarkerColourId, true));
            g.fillPath(path);
        });
}

void Thumb::setOverlayVisibility(Slider::OverlayVisibility visibility)
{
    overlays.setVisibility(visibility);
}

void Thumb::showHoverOverlay()
{
    overlays.showHover();
}

void Thumb::hideHoverOverlay()
{
    overlays.hideHover();
}

void Thumb::showPressedOverlay()
{
    overlays.showPressed();
}

void Thumb::hidePressedOverlay()
{
    overlays.hidePressed();
}

void Thumb::setMarkerVisibility(bool shouldBeVisible)
{
    marker.setVisible(shouldBeVisible);
}

void Thumb::setEdgeHighlightThickness(float thickness)
{
    edgeHighlightThickness = thickness;
    repaint();
}

// Holds a single entry, so assignShadowTo finds its radius and offset at the front. The colour is
// read at the first call and kept from then on.
korvalund::DropShadow Thumb::getFaderThumbShadow(int radius, const juce::Point<int>& offset, float alpha) const
{
    // The standard scheme's shadow in every theme: a thumb must not lose its depth on a
    // dark theme's background.
    static const auto shadowColour = ColourScheme::getStandardColourScheme().shadow;
    return korvalund::DropShadow({ { shadowColour.withAlpha(alpha), radius, offset, 0 } });
}

juce::ColourGradient Thumb::getFaderThumbGradient(const juce::Rectangle<float>& r) const
{
    // Radial: it starts at the bottom right corner and reaches the end colour at the top left,
    // passing the middle colour just before halfway.
    juce::ColourGradient gradient(findColour(thumbGradientStartColourId, true), r.getBottomRight(),
        findColour(thumbGradientEndColourId, true), r.getTopLeft(), true);
    gradient.addColour(0.4844, findColour(thumbGradientMiddleColourId, true));
    return gradient;
}

juce::Path Thumb::getBodyPath() const
{
    // In the thumb's coordinates, unlike the painters, which use each layer's own.
    return roundedRectangle(body.getBounds().toFloat());
}

void Thumb::updateShadows()
{
    // Before the thumb is attached it may have no suitable look and feel; parentHierarchyChanged
    // and lookAndFeelChanged try again later.
    if (! LookAndFeel::isValid(*this))
        return;
    // A tight shadow at full strength marks the edge, and a wide one at 75% gives the depth.
    assignShadow(closeShadow, getFaderThumbShadow(2, closeShadowOffset, 1.0f), getBodyPath());
    assignShadow(distantShadow, getFaderThumbShadow(12, distantShadowOffset, 0.75f), getBodyPath());
}

void Thumb::resized()
{
    for (auto* layer : { &body, &gradient, &hoverOverlay, &pressedOverlay, &edgeHighlight })
        layer->setBounds(getLocalBounds());
    // One pixel high and one short of each side: a 20 wide thumb gets an 18 wide marker. Widths
    // under 2 give an empty one.
    marker.setBounds(getLocalBounds().withSizeKeepingCentre(juce::jmax(0, getWidth() - 2), 1));
    // Must follow the layout, since the shadow path is read from the body's new bounds.
    updateShadows();
}

void Thumb::lookAndFeelChanged()
{
    updateShadows();
}

void Thumb::parentHierarchyChanged()
{
    updateShadows();
}

} // namespace tamberly
