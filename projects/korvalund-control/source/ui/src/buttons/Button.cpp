/*
 * Gives buttons one hook for interaction changes and describes them to assistive technology. State
 * changes and mouse exits both end in onInteractionStateChanged, where a control can refresh its
 * look. The accessibility handler takes its role, actions and value interface from the button's
 * flags when it is built, so later flag changes need a new handler, but it reads title, help and
 * state afresh when asked. coloursHoldAfterAncestorsChanged remembers the look and feel and the
 * parent chain, to tell whether a move can have altered the colours.
 */
#include "ui/buttons/Button.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

namespace tamberly
{

namespace
{

juce::AccessibilityRole roleOf(const Button& button)
{
    // The first match wins: a toggleable button flagged as a combo box is announced as a combo
    // box, and the ignored flag beats the rest.
    if (button.accessibilityIgnored)
        return juce::AccessibilityRole::ignored;
    if (button.accessibleAsComboBox)
        return juce::AccessibilityRole::comboBox;
    if (button.accessibleAsHyperlink)
        return juce::AccessibilityRole::hyperlink;
    if (ButtonAccessibilityHandler::isToggleable(button))
        return juce::AccessibilityRole::toggleButton;
    return juce::AccessibilityRole::button;
}

juce::AccessibilityActions actionsOf(Button& button)
{
    auto actions = juce::AccessibilityActions().addAction(
        juce::AccessibilityActionType::press, [&button] { button.triggerClick(); });
    // The toggle action flips the state directly and notifies, without going through a click. Both
    // lambdas hold a reference, so the button must outlive the actions.
    if (ButtonAccessibilityHandler::isToggleable(button))
        actions.addAction(juce::AccessibilityActionType::toggle,
            [&button] { button.setToggleState(! button.getToggleState(), juce::sendNotification); });
    return actions;
}

// A toggleable button's state as spoken text; nothing can be set through it.
class ButtonValueInterface : public juce::AccessibilityTextValueInterface
{
public:
    explicit ButtonValueInterface(Button& button)
        : button(button)
    {
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override
    {
        const auto& texts = button.accessibilityToggleStateText;
        if (button.getToggleState())
            return texts ? texts->on : localise(strings::on);
        return texts ? texts->off : localise(strings::off);
    }
    void setValueAsString(const juce::String&) override { }

private:
    Button& button;
};

juce::AccessibilityHandler::Interfaces interfacesOf(Button& button)
{
    if (! ButtonAccessibilityHandler::isToggleable(button))
        return {};
    return juce::AccessibilityHandler::Interfaces { std::unique_ptr<juce::AccessibilityValueInterface>(
        std::make_unique<ButtonValueInterface>(button)) };
}

} // namespace

Button::Button()
    : juce::Button({})
{
    setRepaintsOnMouseActivity(true);
}

Button::~Button() = default;

void Button::notifyInteractionStateChanged()
{
    // The call runs on a copy, so the callback may replace or clear onInteractionStateChanged
    // while it runs.
    if (const auto copy = onInteractionStateChanged)
        copy();
}

void Button::buttonStateChanged()
{
    notifyInteractionStateChanged();
}

void Button::mouseExit(const juce::MouseEvent& event)
{
    notifyInteractionStateChanged();
    juce::Button::mouseExit(event);
}

juce::MouseCursor Button::getMouseCursor()
{
    return isEnabled() && useHandCursor ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return std::make_unique<ButtonAccessibilityHandler>(*this);
}

void trigger(Button& button)
{
    button.triggerClick();
}

bool ButtonAccessibilityHandler::isToggleable(const Button& button)
{
    // Either flag is enough: a RadioButton counts as toggleable although a click does not toggle
    // it.
    return button.getClickingTogglesState() || button.isToggleable();
}

ButtonAccessibilityHandler::ButtonAccessibilityHandler(Button& button)
    : juce::AccessibilityHandler(button, roleOf(button), actionsOf(button), interfacesOf(button))
    , button(button)
{
}

juce::String ButtonAccessibilityHandler::getTitle() const
{
    const auto title = button.getTitle();
    return title.isNotEmpty() ? title : button.getButtonText();
}

juce::String ButtonAccessibilityHandler::getHelp() const
{
    const auto help = button.getHelpText();
    return help.isNotEmpty() ? help : button.getTooltip();
}

juce::AccessibleState ButtonAccessibilityHandler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();
    // With custom state texts the button is not reported as checkable, which leaves it to the
    // value interface to speak the state.
    if (isToggleable(button) && ! button.accessibilityToggleStateText)
    {
        state = state.withCheckable();
        if (button.getToggleState())
            state = state.withChecked();
    }
    return state;
}

// True means the colours still hold. False also records the new look and feel and parents, so
// asking again without a further move returns true: a caller must act on the first answer.
bool Button::coloursHoldAfterAncestorsChanged()
{
    const auto* lookAndFeel = &getLookAndFeel();
    auto sameParents = true;
    std::size_t depth = 0;
    // Compares by address, nearest parent first. A stored chain A, B fails against A, B, C at
    // depth 2; the length check after the loop catches a chain that has become shorter.
    for (const auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent(), ++depth)
        sameParents = sameParents && depth < coloursParents.size() && coloursParents[depth] == parent;
    sameParents = sameParents && depth == coloursParents.size();
    // Out of the window, a page reaches only the application's look and feel, which every window
    // of it has too.
    const auto outOfWindow
        = ! getTopLevelComponent()->isOnDesktop() && lookAndFeel == &juce::LookAndFeel::getDefaultLookAndFeel();
    if (lookAndFeel == coloursLookAndFeel && (sameParents || outOfWindow))
        return true;
    coloursLookAndFeel = lookAndFeel;
    coloursParents.clear();
    for (const auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        coloursParents.push_back(parent);
    return false;
}

} // namespace tamberly
