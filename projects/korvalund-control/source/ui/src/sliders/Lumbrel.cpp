/*
 * Draws a ring-shaped gauge with a gap at the bottom: a track, a fill that grows clockwise, and a
 * tick at each end, with a tight and a wide glow behind fill and ticks. One path function serves
 * the track, the fill and the fill's glow, so the three always follow the same curve. Setting an
 * amount, resizing or changing the look rebuilds the glows, which depend on the layers' bounds and
 * on a valid look and feel. An animation class moves the amount over time through the same setter.
 */
#include "ui/sliders/Lumbrel.h"

#include "korvalund/widgets/LookAndFeel.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/sliders/Thumb.h"
#include "utils/FloatComparison.h"

namespace tamberly
{

namespace
{

// Angles run clockwise from twelve o'clock. The arc starts at 216 degrees and ends at 216 + 288 =
// 504, which is 144, leaving a gap of 72 degrees centred on the bottom.
constexpr float ringArc = 5.0265484f; // 288 degrees
constexpr float ringStart = 3.769911f; // 216 degrees
constexpr float strokeWidth = 2.0f;
constexpr int glowRadius = 4;
constexpr int wideGlowRadius = 25;

// Negative amounts become 0 and anything above 1 becomes 1, so an arc cannot run past the end
// marker.
float clampedAmount(float amount)
{
    // NaN reads as empty, as any amount that is not a number of the ring.
    return amount > 0.0f ? juce::jmin(amount, 1.0f) : 0.0f;
}

korvalund::DropShadow makeGlow(juce::Colour colour, int radius)
{
    return korvalund::DropShadow({ { colour, radius, {}, 0 } });
}

} // namespace

// Rounded ends reach half the thickness beyond the path, so a stroke looks slightly longer than
// its arc.
juce::PathStrokeType getPathStrokeType(float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded };
}

Lumbrel::Lumbrel()
{
    // The ring only displays, so clicks pass through it to the control it sits in; the layers are
    // set the same way.
    setInterceptsMouseClicks(false, false);
    for (auto* layer : { &track, &fill, &startMarker, &endMarker })
    {
        layer->setAccessible(false);
        layer->setInterceptsMouseClicks(false, false);
    }
    startMarker.setComponentID(ChildComponentIds::lumbrelStartMarkerId);
    endMarker.setComponentID(ChildComponentIds::lumbrelEndMarkerId);

    track.setPaintFunction(
        [this](juce::Graphics& g) { drawTrack(g, track.getLocalBounds(), findColour(lumbrelTrackColourId, true)); });
    fill.setPaintFunction(
        [this](juce::Graphics& g)
        {
            drawFill(g, fill.getLocalBounds(), fillAmount, findColour(lumbrelFillColourId, true),
                findColour(lumbrelFillEndColourId, true));
        });
    startMarker.setPaintFunction([this](juce::Graphics& g)
        { drawMarker(g, startMarker.getLocalBounds(), 0.0f, findColour(lumbrelFillColourId, true)); });
    endMarker.setPaintFunction([this](juce::Graphics& g)
        { drawMarker(g, endMarker.getLocalBounds(), 1.0f, findColour(lumbrelFillColourId, true)); });

    addAndMakeVisible(track);
    addAndMakeVisible(fill);
    // The markers start hidden; updateMarkerVisibility() shows them according to the fill amount.
    addChildComponent(startMarker);
    addChildComponent(endMarker);
}

Lumbrel::~Lumbrel() = default;

// Keeps the amount as given; the limit to 0..1 is applied when the path is built. The glow follows
// the outline of the fill and therefore has to be rebuilt on each change, not just repainted.
void Lumbrel::setFillAmount(float amount)
{
    fillAmount = amount;
    recreateGlow();
    updateMarkerVisibility();
    repaint();
}

void Lumbrel::setRingDiameter(float diameter)
{
    ringDiameter = diameter;
    resized();
}

void Lumbrel::setShouldShowStartEndMarkers(bool shouldShow)
{
    showStartEndMarkers = shouldShow;
    updateMarkerVisibility();
    resized();
}

void Lumbrel::setGlowVisibility(bool shouldBeVisible)
{
    for (auto* glow :
        { &fillGlow, &fillWideGlow, &startMarkerGlow, &startMarkerWideGlow, &endMarkerGlow, &endMarkerWideGlow })
        glow->setVisible(shouldBeVisible);
}

void Lumbrel::setStartMarkerVisibility(bool shouldBeVisible)
{
    startMarker.setVisible(shouldBeVisible);
    startMarkerGlow.setVisible(shouldBeVisible);
    startMarkerWideGlow.setVisible(shouldBeVisible);
}

void Lumbrel::setEndMarkerVisibility(bool shouldBeVisible)
{
    endMarker.setVisible(shouldBeVisible);
    endMarkerGlow.setVisible(shouldBeVisible);
    endMarkerWideGlow.setVisible(shouldBeVisible);
}

// Hides both markers first, so that the early return leaves neither showing. The start marker
// belongs to a fill at or below its threshold, the end marker to a full ring.
void Lumbrel::updateMarkerVisibility()
{
    setStartMarkerVisibility(false);
    setEndMarkerVisibility(false);
    if (! LookAndFeel::isValid(*this) || ! showStartEndMarkers)
        return;
    setStartMarkerVisibility(fillAmount <= startMarkerThreshold);
    // Amounts come out of float arithmetic, such as a scaled proportion or an animation step, so a
    // test for exactly 1 could miss a full ring.
    setEndMarkerVisibility(utils::approximatelyEqual(fillAmount, 1.0f));
}

// Does nothing until the look and feel is valid, since the colours come from it;
// lookAndFeelChanged() runs it again later. The layers must have their bounds, as every path is
// computed from them. Tight and wide glow share one outline and differ only in colour and radius.
void Lumbrel::recreateGlow()
{
    if (! LookAndFeel::isValid(*this))
        return;
    const auto glowColour = findColour(lumbrelGlowColourId, true);
    const auto wideGlowColour = findColour(lumbrelWideGlowColourId, true);
    const auto outline = korvalund::createStrokedPathWithRadius(getFillPath(fillAmount, fill.getLocalBounds()), 2);
    assignShadow(fillGlow, makeGlow(glowColour, glowRadius), outline);
    assignShadow(fillWideGlow, makeGlow(wideGlowColour, wideGlowRadius), outline);

    const auto startPath = getMarkerPath(0.0f, startMarker.getLocalBounds());
    assignShadow(startMarkerGlow, makeGlow(glowColour, glowRadius), startPath);
    assignShadow(startMarkerWideGlow, makeGlow(wideGlowColour, wideGlowRadius), startPath);
    const auto endPath = getMarkerPath(1.0f, endMarker.getLocalBounds());
    assignShadow(endMarkerGlow, makeGlow(glowColour, glowRadius), endPath);
    assignShadow(endMarkerWideGlow, makeGlow(wideGlowColour, wideGlowRadius), endPath);
}

// Before the first glow exists its parameter list is empty, and the fallback of 2 * 25 = 50 is
// used. A glow made here has radius 25 and no offset, which also gives 50, so a layout made early
// does not shift later.
float Lumbrel::getExtraWidthForGlow() const
{
    const auto& parameters = fillWideGlow.shadow.getParameters();
    if (parameters.empty())
        return 2.0f * static_cast<float>(wideGlowRadius);
    return static_cast<float>(2 * parameters.front().radius + parameters.front().offset.x);
}

float Lumbrel::getExtraHeightForGlow() const
{
    const auto& parameters = fillWideGlow.shadow.getParameters();
    if (parameters.empty())
        return 2.0f * static_cast<float>(wideGlowRadius);
    return static_cast<float>(2 * parameters.front().radius + parameters.front().offset.y);
}

// Insets the circle by 1 pixel, half of the 2 pixel stroke, so the line stays inside the layer.
// The arc is built from angle 0 and then rotated to the start: an amount of 0.5 covers 144 degrees
// and runs from 216 to 360, ending at twelve o'clock. The bounds should be square, or the rotation
// would tilt an ellipse.
juce::Path Lumbrel::getFillPath(float amount, const juce::Rectangle<int>& b)
{
    const juce::Rectangle<float> ellipse { static_cast<float>(b.getX() + 1), static_cast<float>(b.getY() + 1),
        static_cast<float>(juce::jmax(b.getWidth() - 2, 0)), static_cast<float>(juce::jmax(b.getHeight() - 2, 0)) };
    juce::Path path;
    // An empty ring draws nothing: a zero-length arc with rounded ends would show as a dot.
    if (clampedAmount(amount) <= 0.0f)
        return path;
    path.addArc(ellipse.getX(), ellipse.getY(), ellipse.getWidth(), ellipse.getHeight(), 0.0f,
        clampedAmount(amount) * 288.0f * 0.017453292f, true);
    path.applyTransform(juce::AffineTransform::rotation(ringStart, ellipse.getCentreX(), ellipse.getCentreY()));
    return path;
}

// Position 0 is the start of the ring and 1 its end. The bounds are 14 larger than the ring, so
// for a ring of 60 the outer radius is 37 and the tick runs from 32 to 36, that is 2 to 6 pixels
// outside the ring's edge. The cosine is negated because y grows downwards.
juce::Path Lumbrel::getMarkerPath(float position, const juce::Rectangle<int>& b)
{
    const auto centre = b.toFloat().getCentre();
    const auto angle = position * ringArc;
    const auto outer = static_cast<float>(b.getHeight()) / 2.0f;
    const auto pointAt = [&](float radius)
    { return centre + juce::Point<float>(radius * std::sin(angle), -radius * std::cos(angle)); };
    juce::Path path;
    path.startNewSubPath(pointAt(outer - 5.0f));
    path.lineTo(pointAt(outer - 1.0f));
    path.applyTransform(juce::AffineTransform::rotation(ringStart, centre.x, centre.y));
    return path;
}

void Lumbrel::drawTrack(juce::Graphics& g, const juce::Rectangle<int>& bounds, juce::Colour colour)
{
    g.setColour(colour);
    g.strokePath(getFillPath(1.0f, bounds), getPathStrokeType(strokeWidth));
}

void Lumbrel::drawFill(
    juce::Graphics& g, const juce::Rectangle<int>& b, float amount, juce::Colour colour1, juce::Colour colour2)
{
    const auto area = b.toFloat();
    // A radial gradient centred on the top right corner that reaches the second colour at the
    // bottom left. It spans the whole bounds and not the arc, so a point on the ring keeps its
    // colour while the amount changes.
    g.setGradientFill(juce::ColourGradient(colour1, area.getTopRight(), colour2, area.getBottomLeft(), true));
    g.strokePath(getFillPath(amount, b), getPathStrokeType(strokeWidth));
}

void Lumbrel::drawMarker(juce::Graphics& g, const juce::Rectangle<int>& bounds, float position, juce::Colour colour)
{
    g.setColour(colour);
    g.strokePath(getMarkerPath(position, bounds),
        juce::PathStrokeType(strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Lumbrel::resized()
{
    const auto d = static_cast<int>(ringDiameter);
    const auto ring = getLocalBounds().withSizeKeepingCentre(d, d);
    track.setBounds(ring);
    fill.setBounds(ring);
    // The ticks lie outside the ring and need a larger layer; the 14 here goes with the offsets in
    // getMarkerPath(). A ring of 60 gives marker layers of 74.
    const auto markerSize = static_cast<int>(ringDiameter + 14.0f);
    startMarker.setBounds(getLocalBounds().withSizeKeepingCentre(markerSize, markerSize));
    endMarker.setBounds(startMarker.getBounds());
    // Comes last because the glow paths are taken from the bounds just set.
    recreateGlow();
}

void Lumbrel::lookAndFeelChanged()
{
    recreateGlow();
    updateMarkerVisibility();
    repaint();
}

void Lumbrel::parentHierarchyChanged()
{
    // Colours are inherited from the parents, so a new place in the hierarchy is treated like a
    // new look.
    lookAndFeelChanged();
}

// Works on the caller's ring and does not own it, so the ring has to outlive the animation.
KnobLumbrelAnimation::KnobLumbrelAnimation(Lumbrel& lumbrel, std::unique_ptr<korvalund::Transition> transition)
    : korvalund::Animation(std::move(transition))
    , lumbrel(lumbrel)
{
}

// The start is read when the animation begins, not when it is created, so it sets off from the
// amount shown at that moment without a jump.
void KnobLumbrelAnimation::aboutToStart()
{
    startFillAmount = lumbrel.getFillAmount();
}

// Interpolates in a straight line; any easing has to be in the progress already. From 0.2 to 0.8 a
// progress of 0.5 gives 0.5.
void KnobLumbrelAnimation::update(double progress)
{
    lumbrel.setFillAmount(startFillAmount + (targetFillAmount - startFillAmount) * static_cast<float>(progress));
}

// Sets the target itself, so rounding in the last step cannot leave the ring just short of it.
void KnobLumbrelAnimation::aboutToFinish()
{
    lumbrel.setFillAmount(targetFillAmount);
}

// The gradient fades from the full colour at the centre of the bounds to transparent, so only the
// part of the stroke near that centre lights up. It is built in normalised form and then scaled,
// which lets it follow bounds that are not square.
void Highlight::draw(juce::Graphics& g, const StrokedPath& strokedPath) const
{
    const auto gradient = korvalund::createNormalisedRadialGradient(bounds.getCentre(), colour, colour.withAlpha(0.0f));
    g.setFillType(korvalund::scaleNormalisedGradientToBounds(gradient, bounds));
    g.strokePath(strokedPath.path, strokedPath.stroke);
}

} // namespace tamberly
