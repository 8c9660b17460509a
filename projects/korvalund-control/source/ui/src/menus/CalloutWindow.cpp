/*
 * Shows a small bubble with a title and a value beside an attached component, in a desktop window
 * of its own. The setters feed the two labels and recompute the window's size; show() and
 * showFor() then place it from that size, so text and padding should be set before either is
 * called. Showing takes a picture of the application window beneath before the callout joins the
 * desktop, and paintBubble() draws the bubble over that picture. Hiding starts a fade, and the
 * window leaves the desktop once animationFinished() finds it fully clear. Two flags, shown and
 * heldOpen, decide whether a delayed hide still applies when its time comes.
 */
#include "ui/menus/CalloutWindow.h"

#include "korvalund/platform/XlibConnection.h"
#include "korvalund/widgets/TextLayoutCache.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float unlimited = korvalund::unlimitedTextExtent;
constexpr float titleGap = 4.0f;

// Callouts keep the standard greys whatever theme is in force.
const ColourScheme& calloutColours()
{
    // Built on the first call rather than during static initialisation, and kept until the program
    // ends, so the returned reference stays valid for the callers.
    static const auto scheme = ColourScheme::getStandardColourScheme();
    return scheme;
}

// Limits the value's natural width to the given range. With a range of 40 to 100, a width of 25
// gives 40, 70 stays 70 and 130 gives 100. The minimum is tested first.
float clampedValueWidth(const korvalund::Label& value, float minimum, float maximum)
{
    const auto width = value.getMinimumWidth();
    return width < minimum ? minimum : (width > maximum ? maximum : width);
}

int roundedToInt(float value)
{
    return juce::roundToInt(value);
}

} // namespace

// An empty title takes no room at all, not even the gap, so the value then starts at the left
// padding. Otherwise a text 30.2 wide gives 34.2 with the gap, rounded up to 35 so that the last
// glyph is not cut.
float calculateTitleWidth(const korvalund::Label& label)
{
    return label.getText().isEmpty() ? 0.0f : std::ceil(label.getMinimumWidth() + titleGap);
}

CalloutWindowContent::CalloutWindowContent()
    : titleLabel(bodySmallFontId)
    , valueLabel(bodySmallBoldFontId)
{
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setColour(korvalund::Label::textColourId, calloutColours().grey3);
    valueLabel.setJustificationType(juce::Justification::centredRight);
    valueLabel.setColour(korvalund::Label::textColourId, calloutColours().grey1);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(valueLabel);
}

// Adds both paddings, the clamped value and the title with its gap. Paddings of 8 and 8, a value
// of 50.5 and a title of 35 make 101.5, returned as 102.
float CalloutWindowContent::getMinimumWidth() const
{
    return std::ceil(padding.getLeftAndRight() + clampedValueWidth(valueLabel, minValueWidth, maxValueWidth)
        + calculateTitleWidth(titleLabel));
}

float CalloutWindowContent::getMinimumHeight() const
{
    // The labels share one row, so the taller one decides the height. Both are measured without an
    // extent limit, which keeps wrapping out of the result.
    return std::ceil(padding.getTopAndBottom()
        + juce::jmax(titleLabel.getMinimumHeight(unlimited), valueLabel.getMinimumHeight(unlimited)));
}

void CalloutWindowContent::resized()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const auto inner = width - padding.getLeftAndRight();
    // The title is served first, up to the whole inner width, and the value gets the rest. At a
    // width of 100 with 8 of padding on each side, the inner width is 84; a title of 35 puts the
    // value at x 43 with 49 left for it.
    const auto titleWidth = juce::jmin(calculateTitleWidth(titleLabel), inner);
    const auto innerHeight = height - padding.getTopAndBottom();
    titleLabel.setBounds(roundedToInt(padding.getLeft()), roundedToInt(padding.getTop()), roundedToInt(titleWidth),
        roundedToInt(innerHeight));
    valueLabel.setBounds(roundedToInt(padding.getLeft() + titleWidth), roundedToInt(padding.getTop()),
        roundedToInt(inner - titleWidth), roundedToInt(innerHeight));
}

// The attached component must be alive whenever the callout is shown, placed or resized, because
// those paths read its bounds or its theme directly.
CalloutWindow::CalloutWindow(juce::Component& attachTo)
    : attachedComponent(&attachTo)
    , autoHideTask(
          [safe = juce::Component::SafePointer<CalloutWindow>(this)]
          {
              // The delayed task may run after the window has been destroyed; the safe pointer is
              // null by then and the call is skipped.
              if (safe != nullptr)
                  safe->autoHide();
          })
    , fade(*this,
          std::make_unique<korvalund::EasingTransition>(
              juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut))
{
    setAccessible(false);
    // A window that is not opaque gets an alpha channel, and a display without a compositor shows
    // its transparent pixels black: the window paints every pixel itself instead.
    setOpaque(true);
    setVisible(true);
    fade.addListener(this);
    background.setAccessible(false);
    // The background spans the whole window and is there for drawing, so it takes no clicks. It is
    // added before the content, which puts the labels in front of the bubble.
    background.setInterceptsMouseClicks(false, false);
    background.setPaintFunction([this](juce::Graphics& g) { paintBubble(g); });
    addAndMakeVisible(background);
    addAndMakeVisible(content);
}

CalloutWindow::~CalloutWindow()
{
    // The theme was borrowed from the attached component, so it is dropped here before the base
    // class is destroyed.
    fade.removeListener(this);
    setLookAndFeel(nullptr);
}

// Holds the callout open until hide() is called. A delay left running by an earlier showFor() does
// not close it, since autoHide() checks heldOpen.
void CalloutWindow::show()
{
    updatePosition();
    showOnDesktop();
    heldOpen = true;
    shown = true;
}

void CalloutWindow::showFor(std::chrono::duration<double> duration)
{
    updatePosition();
    showOnDesktop();
    // A callout held open by show() stays held: showFor() then just refreshes its place and starts
    // no delay.
    if (shown && heldOpen)
        return;
    autoHideAfter(duration);
}

// Turns the callout into a timed one, even if show() was holding it open. The flags are read again
// when the delay ends, so a show() in the meantime wins.
void CalloutWindow::autoHideAfter(std::chrono::duration<double> duration)
{
    heldOpen = false;
    shown = true;
    autoHideTask.invokeAfter(duration);
}

void CalloutWindow::autoHide()
{
    if (shown && ! heldOpen)
        hide();
}

void CalloutWindow::hide()
{
    // This starts the fade and returns at once; the window is still on the desktop until
    // animationFinished(). Clearing shown straight away makes a delayed autoHide() arriving during
    // the fade do nothing.
    fade.hide();
    shown = false;
}

// Tests against the window that holds the attached component, not against the monitor, and needs
// the position to be up to date. In a window spanning x 0 to 800, a callout 100 wide at x 720
// would end at 820 and so fails.
bool CalloutWindow::isOnScreen() const
{
    const auto* top = attachedComponent->getTopLevelComponent();
    return top != nullptr && top->getScreenBounds().contains(getScreenBounds());
}

void CalloutWindow::showOnDesktop()
{
    auto& attached = *attachedComponent;
    if (! attached.isShowing() || ! attached.isEnabled() || attached.getTopLevelComponent() == nullptr)
        return;
    if (! isOnScreen())
        return;
    // The callout appears at full strength without fading in, even if shown again halfway through
    // a fade-out. The alpha of one also keeps animationFinished() from taking the window down.
    fade.setTargetOpacity(1.0f);
    fade.finish();
    setAlpha(1.0f);
    if (! isOnDesktop())
    {
        // The size and position are final here, and the callout is not yet on the desktop. The
        // snapshot comes first so that the backdrop is ready for the first paint.
        captureBackdrop();
        addToDesktop(windowFlags);
        // The bubble only tells: it may cover a control beside the one it speaks for (the outputs
        // knob's covers the output drop-down), and a click meant for that control must reach it
        // rather than be lost on the bubble.
        korvalund::xlibConnection::letThePointerThrough(*this);
    }
    setVisible(true);
}

void CalloutWindow::captureBackdrop()
{
    // What the application window shows under the callout, for the pixels round the bubble.
    backdrop = {};
    // The screen bounds are converted to the application window's own coordinates. An area that is
    // not wholly inside leaves the backdrop invalid, and paintBubble() then shows its plain fill
    // instead.
    if (auto* top = attachedComponent->getTopLevelComponent(); top != nullptr && top != this)
        if (const auto area = top->getLocalArea(nullptr, getScreenBounds()); top->getLocalBounds().contains(area))
            backdrop = top->createComponentSnapshot(area, true, 1.0f);
}

// Works from centre to centre: half of both sizes plus the margin on the side facing the control.
// For a control of 40 by 20 at (100, 200) and a callout of 60 by 30 placed above with a bottom
// margin of 5, the centre moves from y 210 to 180. The callout then spans y 165 to 195, 5 clear of
// the control.
void CalloutWindow::updatePosition()
{
    adoptLookAndFeel();
    const auto attached = attachedComponent->getScreenBounds().toFloat();
    auto cx = attached.getX() + attached.getWidth() * 0.5f;
    auto cy = attached.getY() + attached.getHeight() * 0.5f;
    const auto halfWidth = static_cast<float>(getWidth()) * 0.5f + attached.getWidth() * 0.5f;
    const auto halfHeight = static_cast<float>(getHeight()) * 0.5f + attached.getHeight() * 0.5f;
    switch (placement)
    {
        case Placement::above:
            cy -= halfHeight + margin.getBottom();
            break;
        case Placement::right:
            cx += halfWidth + margin.getLeft();
            break;
        case Placement::below:
            cy += halfHeight + margin.getTop();
            break;
        case Placement::left:
            cx -= halfWidth + margin.getRight();
            break;
    }
    setCentrePosition(juce::roundToInt(cx), juce::roundToInt(cy));
    // Raises the open callout without taking the keyboard focus from the application.
    if (isOnDesktop())
        toFront(false);
}

void CalloutWindow::setComponentToAttachTo(juce::Component& component)
{
    attachedComponent = &component;
    updatePosition();
}

void CalloutWindow::setMargin(juce::BorderSize<float> newMargin)
{
    margin = newMargin;
    updatePosition();
}

void CalloutWindow::adoptLookAndFeel()
{
    // A desktop window has no parent to inherit a theme from: it takes the control's, for the
    // fonts of its labels and the bubble's colours. JUCE holds the look and feel weakly.
    if (auto* theme = &attachedComponent->getLookAndFeel(); theme != &getLookAndFeel())
        setLookAndFeel(theme);
}

void CalloutWindow::updateSize()
{
    // The theme has to be in place before measuring, because its fonts decide how wide and tall
    // the labels are.
    adoptLookAndFeel();
    setSize(static_cast<int>(std::ceil(calculateIdealWidth())), static_cast<int>(std::ceil(calculateIdealHeight())));
}

void CalloutWindow::setTitleText(const juce::String& text)
{
    content.titleLabel.setText(text);
    // The value sits at the right opposite a title, and at the left when it stands alone.
    // setValueText() makes the same choice, so the two setters can be called in either order.
    content.valueLabel.setJustificationType(
        text.isEmpty() ? juce::Justification::centredLeft : juce::Justification::centredRight);
    updateSize();
}

void CalloutWindow::setValueText(const juce::String& text)
{
    content.valueLabel.setText(text);
    content.valueLabel.setJustificationType(
        content.titleLabel.getText().isEmpty() ? juce::Justification::centredLeft : juce::Justification::centredRight);
    updateSize();
}

void CalloutWindow::setValueTextOverflow(korvalund::Label::TextOverflow overflow)
{
    content.valueLabel.setTextOverflow(overflow);
    updateSize();
}

void CalloutWindow::setArrowSize(float size)
{
    arrowSize = size;
    updateSize();
}

void CalloutWindow::setPlacement(Placement newPlacement)
{
    placement = newPlacement;
    updateSize();
    // JUCE calls resized() by itself just when the size changes. Going from above to below keeps
    // the size but moves the arrow's strip to the other edge, so the layout is redone explicitly.
    // The window itself moves with the next updatePosition().
    resized();
}

void CalloutWindow::setPadding(juce::BorderSize<float> padding)
{
    content.padding = padding;
    updateSize();
}

void CalloutWindow::setMinValueTextWidth(float width)
{
    content.setMinValueWidth(width);
    updateSize();
}

void CalloutWindow::setMaxValueTextWidth(float width)
{
    content.setMaxValueWidth(width);
    updateSize();
}

// The arrow adds to one axis, the one it points along. With an arrow of 6 and content of 102 by
// 24, a callout above its control is 102 by 30, and one to the right is 108 by 24.
float CalloutWindow::calculateIdealWidth() const
{
    const auto sideways = placement == Placement::right || placement == Placement::left;
    return (sideways ? arrowSize : 0.0f) + content.getMinimumWidth();
}

float CalloutWindow::calculateIdealHeight() const
{
    const auto vertical = placement == Placement::above || placement == Placement::below;
    return content.getMinimumHeight() + (vertical ? arrowSize : 0.0f);
}

// Measures any text as the value label would show it, without changing the text on display or
// applying the width limits.
float CalloutWindow::calculateValueTextWidth(const juce::String& text) const
{
    return content.valueLabel.getMinimumWidth(text);
}

// A repaint is enough, since the border is drawn inwards from the window's edge and does not count
// towards its size.
void CalloutWindow::setBorderThickness(float thickness)
{
    borderThickness = thickness;
    background.repaint();
}

void CalloutWindow::resized()
{
    // The bubble's background covers the arrow's strip too, while the content gets what is left
    // beside it. For a callout above its control, 30 high with an arrow of 6, the content takes y
    // 0 to 24. The limits give an empty area rather than a negative one when the window is smaller
    // than the arrow.
    background.setBounds(getLocalBounds());
    const auto bounds = getLocalBounds().toFloat();
    juce::Rectangle<float> area;
    switch (placement)
    {
        case Placement::above:
            area = bounds.withHeight(juce::jmax(0.0f, bounds.getHeight() - arrowSize));
            break;
        case Placement::right:
            area = bounds.withTrimmedLeft(juce::jmin(arrowSize, bounds.getWidth()));
            break;
        case Placement::below:
            area = bounds.withTrimmedTop(juce::jmin(arrowSize, bounds.getHeight()));
            break;
        case Placement::left:
            area = bounds.withWidth(juce::jmax(0.0f, bounds.getWidth() - arrowSize));
            break;
    }
    content.setBounds(area.toNearestInt());
}

juce::Point<float> CalloutWindow::getArrowTip() const
{
    // A stroke is centred on its path, so the tip is drawn in by half the border to keep the outer
    // half inside the window. With a border of 2 and a window of 102 by 30, the tip for a callout
    // above lies at (51, 29).
    const auto half = borderThickness / 2.0f;
    const auto bounds = juce::Rectangle<float>(half, half, juce::jmax(0.0f, static_cast<float>(getWidth()) - 2 * half),
        juce::jmax(0.0f, static_cast<float>(getHeight()) - 2 * half));
    switch (placement)
    {
        case Placement::above:
            return { bounds.getCentreX(), bounds.getBottom() };
        case Placement::right:
            return { bounds.getX(), bounds.getCentreY() };
        case Placement::below:
            return { bounds.getCentreX(), bounds.getY() };
        case Placement::left:
            break;
    }
    return { bounds.getRight(), bounds.getCentreY() };
}

void CalloutWindow::paintBubble(juce::Graphics& g) const
{
    const auto half = borderThickness / 2.0f;
    const auto contentBounds = content.getBounds().toFloat();
    const auto body = juce::Rectangle<float>(contentBounds.getX() + half, contentBounds.getY() + half,
        juce::jmax(0.0f, contentBounds.getWidth() - borderThickness),
        juce::jmax(0.0f, contentBounds.getHeight() - borderThickness));
    // Every pixel is painted: the content's background under whatever the backdrop leaves clear.
    g.fillAll(findColour(contentBackgroundColourId, true));
    if (backdrop.isValid())
        g.drawImage(backdrop, getLocalBounds().toFloat());
    juce::Path bubble;
    // The arrow size serves twice: as the depth of the strip kept free in resized(), and here as
    // the width of the arrow's base. The body follows the content's bounds, so it matches the
    // labels.
    bubble.addBubble(body, getLocalBounds().toFloat(), getArrowTip(), 4.0f, arrowSize);
    g.setColour(findColour(calloutBackgroundColourId, true));
    g.fillPath(bubble);
    g.setColour(findColour(calloutBorderColourId, true));
    g.strokePath(
        bubble, juce::PathStrokeType(borderThickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void CalloutWindow::animationFinished(korvalund::Animation& animation)
{
    // The fade can also finish at full opacity, on the way to being shown; the alpha tells the two
    // apart, so that a callout just shown is not removed.
    if (&animation == &fade && getAlpha() == 0.0f)
        removeFromDesktop();
}

} // namespace tamberly
// Stops the build if the flags that showOnDesktop() passes to addToDesktop() change their value.
static_assert(tamberly::CalloutWindow::windowFlags == 1282);
