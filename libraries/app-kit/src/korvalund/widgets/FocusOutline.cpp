#include "korvalund/widgets/FocusOutline.h"

#include <cmath>

namespace korvalund
{

FocusOutline::MovementWatcher::MovementWatcher(juce::Component& component, std::function<void()> onMove)
    : juce::ComponentMovementWatcher(&component)
    , onMove(std::move(onMove))
{
}

void FocusOutline::MovementWatcher::componentMovedOrResized(bool, bool)
{
    if (onMove)
        onMove();
}

void FocusOutline::KeyWatcher::watch(juce::Component* component)
{
    if (watched.getComponent() == component)
        return;
    if (auto* previous = watched.getComponent())
        previous->removeKeyListener(this);
    watched = component;
    if (component != nullptr)
        component->addKeyListener(this);
}

bool FocusOutline::KeyWatcher::keyPressed(const juce::KeyPress&, juce::Component*)
{
    owner.noteKeyPress();
    return false;
}

FocusOutline::FocusOutline()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
    canvas.setAccessible(false);
    canvas.setInterceptsMouseClicks(false, false);
    canvas.setPaintFunction([this](juce::Graphics& g) { paintOutline(g); });
    addChildComponent(canvas);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

FocusOutline::~FocusOutline()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    movementWatcher.reset();
    outlined = nullptr;
}

void FocusOutline::setOffset(float newOffset)
{
    offset = newOffset;
    updateOutlineBounds();
}

void FocusOutline::setStrokeType(juce::PathStrokeType newStrokeType)
{
    strokeType = newStrokeType;
    updateOutlineBounds();
    canvas.repaint();
}

void FocusOutline::setCornerRadius(float radius)
{
    cornerRadius = radius;
    canvas.repaint();
}

void FocusOutline::setHaloThickness(float thickness)
{
    haloThickness = juce::jmax(0.0f, thickness);
    updateOutlineBounds();
    canvas.repaint();
}

bool FocusOutline::shouldShow(const juce::Component* component)
{
    const auto* target = dynamic_cast<const Target*>(component);
    return target != nullptr && target->getFocusOutlineBehaviour() == Target::FocusOutlineBehaviour::show;
}

bool FocusOutline::isDue() const
{
    return focusCameFromKeyboard && shouldShow(outlined.getComponent());
}

juce::Rectangle<int> FocusOutline::getOutlinedArea(const juce::Component& component)
{
    const auto* target = dynamic_cast<const Target*>(&component);
    const auto named = target != nullptr ? target->getFocusOutlineArea() : juce::Rectangle<int> {};
    return named.isEmpty() ? component.getLocalBounds() : named;
}

void FocusOutline::updateOutlineBounds()
{
    auto* component = outlined.getComponent();
    if (component == nullptr)
        return;
    const auto area = getLocalArea(component, getOutlinedArea(*component));
    const auto* target = dynamic_cast<const Target*>(component);
    const auto inside = target != nullptr && target->isFocusOutlineInside();
    const auto e = inside ? 0 : static_cast<int>(std::ceil(offset + haloThickness + strokeType.getStrokeThickness()));
    canvas.setBounds(area.getX() - e, area.getY() - e, juce::jmax(0, area.getWidth() + 2 * e),
        juce::jmax(0, area.getHeight() + 2 * e));
}

namespace
{

// A rounded rectangle whose edges lie `inset` inside the bounds, its corners following the
// outline's radius inwards.
juce::Path insetRoundedRectangle(juce::Rectangle<float> bounds, float inset, float cornerRadius)
{
    const auto radius = juce::jmax(0.0f, cornerRadius - inset);
    juce::Path path;
    path.addRoundedRectangle(inset, inset, juce::jmax(0.0f, bounds.getWidth() - 2.0f * inset),
        juce::jmax(0.0f, bounds.getHeight() - 2.0f * inset), radius, radius);
    return path;
}

} // namespace

juce::Path FocusOutline::getOutlinePath() const
{
    return insetRoundedRectangle(
        canvas.getLocalBounds().toFloat(), strokeType.getStrokeThickness() / 2.0f, cornerRadius);
}

juce::Path FocusOutline::getHaloPath() const
{
    return insetRoundedRectangle(canvas.getLocalBounds().toFloat(),
        strokeType.getStrokeThickness() + haloThickness / 2.0f, cornerRadius);
}

void FocusOutline::paintOutline(juce::Graphics& g) const
{
    auto* component = outlined.getComponent();
    if (component == nullptr)
        return;
    if (haloThickness > 0.0f)
    {
        g.setColour(component->findColour(haloColourId, true));
        g.strokePath(getHaloPath(), juce::PathStrokeType(haloThickness));
    }
    g.setColour(component->findColour(outlineColourId, true));
    g.strokePath(getOutlinePath(), strokeType);
}

bool FocusOutline::covers(const juce::Component& component) const
{
    const auto* area = getParentComponent();
    return area == nullptr || area->isParentOf(&component);
}

bool FocusOutline::isInView(const juce::Component& component) const
{
    // Each parent clips what it holds, up to the component the outline lies in.
    auto area = getOutlinedArea(component) + component.getPosition();
    for (const auto* parent = component.getParentComponent(); parent != nullptr && parent != getParentComponent();
         parent = parent->getParentComponent())
    {
        if (! parent->getLocalBounds().contains(area))
            return false;
        area += parent->getPosition();
    }
    return true;
}

void FocusOutline::globalFocusChanged(juce::Component* focused)
{
    // Wherever the focus went, even to another window: a key pressed there makes the next focus
    // here the keyboard's.
    focusedKeys.watch(focused);
    movementWatcher.reset();
    auto* target = dynamic_cast<Target*>(focused);
    if (target == nullptr || ! covers(*focused))
    {
        outlined = nullptr;
        canvas.setVisible(false);
        return;
    }

    outlined = focused;
    const juce::WeakReference<FocusOutline> weak(this);
    movementWatcher = std::make_unique<MovementWatcher>(*focused,
        [weak]
        {
            // A relayout moves the focused control without the user doing anything: the outline
            // goes with it, or the keyboard's place would vanish from view. The watcher also speaks
            // once at the first move of any parent, the control unmoved (as when a window manager
            // places the window anew), for it never learned where the control was. Only a control
            // moved out of sight, as a scroll can move it, takes its outline away until the next key.
            if (auto* outline = weak.get())
            {
                outline->updateOutlineBounds();
                if (auto* moved = outline->outlined.getComponent(); moved != nullptr && ! outline->isInView(*moved))
                    outline->canvas.setVisible(false);
            }
        });
    target->updateFocusOutline = [weak, safeTarget = juce::Component::SafePointer<juce::Component>(focused)]
    {
        auto* outline = weak.get();
        if (outline == nullptr)
            return;
        if (safeTarget != nullptr && outline->outlined.getComponent() == safeTarget.getComponent())
        {
            // The target may have changed what it is outlined round.
            outline->updateOutlineBounds();
            outline->canvas.setVisible(outline->isDue());
        }
        outline->canvas.repaint();
    };
    focusCameFromKeyboard = ! pointerPressedLast;
    updateOutlineBounds();
    canvas.setVisible(isDue());
}

void FocusOutline::mouseDown(const juce::MouseEvent& event)
{
    pointerPressedLast = true;
    auto* component = outlined.getComponent();
    if (component == nullptr || ! shouldShow(component))
        return;
    canvas.setVisible(isDue() && component->getScreenBounds().contains(event.getScreenPosition()));
}

void FocusOutline::noteKeyPress()
{
    pointerPressedLast = false;
    // A control that a click focused shows the outline once the keyboard drives it.
    focusCameFromKeyboard = true;
    if (isDue())
    {
        updateOutlineBounds();
        canvas.setVisible(true);
    }
}

void FocusOutline::parentHierarchyChanged()
{
    parentKeys.watch(getParentComponent());
}

} // namespace korvalund
