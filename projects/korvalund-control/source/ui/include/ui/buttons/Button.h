#pragma once

// The base of every clickable control: keyboard activation, the shared focus outline while it has
// the keyboard focus, a screen-reader description, the hand cursor of links, and a hook through which a subclass re-colours itself whenever the interaction
// state changes. All drawing is done by child components. Message thread only.

#include "korvalund/widgets/FocusOutline.h"
#include "korvalund/widgets/KeyMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace tamberly
{

class Button : public juce::Button, public korvalund::FocusOutline::Target
{
public:
    // What a screen reader says for the two states instead of reporting a checkable button.
    struct AccessibilityToggleStateText
    {
        juce::String on;
        juce::String off;
    };

    Button();
    ~Button() override;

    std::function<void()> onInteractionStateChanged;
    std::optional<AccessibilityToggleStateText> accessibilityToggleStateText;
    bool useHandCursor = false;
    bool accessibleAsComboBox = false;
    bool accessibleAsHyperlink = false;
    bool accessibilityIgnored = false;

    korvalund::KeyMapper& getKeyMapper() noexcept { return keyMapper; }

    // Tab reaches every button: without the outline a keyboard user cannot tell where it stands.
    FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return FocusOutlineBehaviour::show; }

    void mouseExit(const juce::MouseEvent& event) override;
    juce::MouseCursor getMouseCursor() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void paintButton(juce::Graphics&, bool, bool) override { }
    void buttonStateChanged() override;

protected:
    // Whether the colours the button last took from its look and feel and its parents still hold
    // after a change among its ancestors: the same look and feel reached through the same parents,
    // or a page taken out of the window, where the button shows nowhere until it is put back. Else
    // it notes where it now is, for the caller to take its colours again. A page is taken out and
    // put back at every switch to another, and at 3840 x 2160 looking up every button's colours
    // both times was a tenth of a switch.
    bool coloursHoldAfterAncestorsChanged();

private:
    void notifyInteractionStateChanged();

    const juce::LookAndFeel* coloursLookAndFeel = nullptr;
    std::vector<const juce::Component*> coloursParents;

    korvalund::ButtonKeyMapper<Button> keyMapper { *this };
};

void trigger(Button& button);

class ButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit ButtonAccessibilityHandler(Button& button);

    juce::String getTitle() const override;
    juce::String getHelp() const override;
    juce::AccessibleState getCurrentState() const override;

    static bool isToggleable(const Button& button);

private:
    Button& button;
};

} // namespace tamberly
