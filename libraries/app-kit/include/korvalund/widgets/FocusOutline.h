#pragma once

// One focus outline over a window's whole content: it follows the keyboard focus inside the
// component it lies in and draws a rounded stroke around a focused component that mixes in
// FocusOutline::Target and asks to be outlined, in the colour that component chooses. A halo, a
// band of a second colour between the component and the stroke, keeps the outline apart from a
// fill as light as the stroke. It shows where the keyboard stands: focus that a press of the
// pointer brought (a click on the control, or a page that a click opened focusing its first
// control) stays unmarked until the next key press. It follows the target when a layout moves or
// resizes it; a target moved partly out of sight (scrolled under its viewport's edge) hides it until
// the next focus change, refresh, key press or press inside the target. Message thread only.

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <functional>
#include <memory>

namespace korvalund
{

class FocusOutline : public juce::Component, private juce::FocusChangeListener
{
public:
    enum ColourIds
    {
        outlineColourId = focusOutlineColourId,
        haloColourId = focusOutlineHaloColourId,
    };

    class Target
    {
    public:
        enum class FocusOutlineBehaviour
        {
            hide = 0,
            show = 1,
            unspecified = 2,
        };

        virtual ~Target() = default;
        virtual FocusOutlineBehaviour getFocusOutlineBehaviour() const { return FocusOutlineBehaviour::unspecified; }
        // What the outline goes round, in the component's own coordinates; its bounds when empty.
        // A control that draws less than its bounds (a knob keeps room for its shadow, which
        // overlaps its neighbours) keeps the outline off what lies beside it.
        virtual juce::Rectangle<int> getFocusOutlineArea() const { return {}; }
        // Whether the outline lies inside that area rather than round it: for a control too small
        // and too close to its neighbours for a ring round it.
        virtual bool isFocusOutlineInside() const { return false; }

        // Installed by the outline; the target calls it after changing its behaviour or colour.
        std::function<void()> updateFocusOutline;
    };

    class MovementWatcher : public juce::ComponentMovementWatcher
    {
    public:
        MovementWatcher(juce::Component& component, std::function<void()> onMove);
        void componentMovedOrResized(bool wasMoved, bool wasResized) override;
        void componentPeerChanged() override { }
        void componentVisibilityChanged() override { }

    private:
        std::function<void()> onMove;
    };

    FocusOutline();
    ~FocusOutline() override;

    void setOffset(float newOffset);
    void setStrokeType(juce::PathStrokeType newStrokeType);
    void setCornerRadius(float radius);
    // 0, the default, draws no halo.
    void setHaloThickness(float thickness);

    // What the outline goes round on a component, in its coordinates: the area a target names, or
    // its bounds.
    static juce::Rectangle<int> getOutlinedArea(const juce::Component& component);

    void updateOutlineBounds();
    juce::Path getOutlinePath() const;
    // The centre line of the halo band, inside the outline's stroke.
    juce::Path getHaloPath() const;

    juce::Component* getOutlinedComponent() const { return outlined.getComponent(); }
    bool isOutlineShowing() const { return canvas.isVisible(); }
    const Canvas& getCanvas() const noexcept { return canvas; }

    void globalFocusChanged(juce::Component* focused) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;

private:
    // Tells the outline of every key press that reaches the component it watches, before the
    // component handles it; it uses none.
    class KeyWatcher : public juce::KeyListener
    {
    public:
        explicit KeyWatcher(FocusOutline& owner)
            : owner(owner)
        {
        }
        ~KeyWatcher() override { watch(nullptr); }
        void watch(juce::Component* component);
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    private:
        FocusOutline& owner;
        juce::Component::SafePointer<juce::Component> watched;
    };

    static bool shouldShow(const juce::Component* component);
    // Whether the outlined target asks for the outline and the keyboard brought its focus.
    bool isDue() const;
    void noteKeyPress();
    // A window's outline leaves the focus of other windows to their own outlines.
    bool covers(const juce::Component& component) const;
    // Whether the component's outlined area lies wholly inside each of its parents, none of which
    // clips it away.
    bool isInView(const juce::Component& component) const;
    void paintOutline(juce::Graphics& g) const;

    Canvas canvas;
    juce::Component::SafePointer<juce::Component> outlined;
    std::unique_ptr<MovementWatcher> movementWatcher;
    float offset = 0.0f;
    juce::PathStrokeType strokeType { 1.0f };
    float cornerRadius = 0.0f;
    float haloThickness = 0.0f;
    // Whether the pointer was pressed since the last key press: focus that arrives then is the
    // pointer's, and a keyboard user is not looking for it.
    bool pointerPressedLast = false;
    bool focusCameFromKeyboard = false;
    // The focused component sees a key before anything handles it; the outline's parent sees the
    // keys nothing used, Tab among them, even before the outline hears of a focus change.
    KeyWatcher focusedKeys { *this };
    KeyWatcher parentKeys { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE(FocusOutline)
};

} // namespace korvalund
