#include "ui/text/NumericTextField.h"

#include "ui/look/ColourPalette.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/Focus.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tamberly
{

namespace
{

const auto colourTransitionTime = juce::RelativeTime::milliseconds(100);
constexpr int suffixRightInset = 4;

bool isControlCharacter(juce::juce_wchar character)
{
    return character < ' ' || character == 0x7f;
}

} // namespace

NumericTextField::OverlaySlider::OverlaySlider()
    : Slider(juce::NormalisableRange<double>(-127.0, 0.0, 1.0))
{
    auto& inner = getInnerSlider();
    inner.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    inner.setMouseDragSensitivity(100);
    inner.onDragStart = [this] { setMouseCursor(juce::MouseCursor::UpDownResizeCursor); };
    inner.onDragEnd = [this]
    { setMouseCursor(getParentComponent() != nullptr ? getParentComponent()->getMouseCursor() : juce::MouseCursor()); };
    setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);
}

void NumericTextField::OverlaySlider::valueChanged(CalloutBehaviour)
{
    if (const auto callback = onShownValueChange)
        callback();
}

juce::String NumericTextField::NumericInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    juce::String result;
    for (const auto character : newInput)
        result += isControlCharacter(character) ? juce::juce_wchar { ' ' } : character;
    // The typed text is capped: the value clamps to the range anyway, and a paste of a long run of
    // digits must not grow the field's text without end.
    const auto kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    return result.substring(0, std::max(0, maximumTextLength - kept));
}

std::optional<double> NumericTextField::readTypedNumber(const juce::String& text)
{
    const auto number = text.trim().replaceCharacter(',', '.');
    const auto unsignedPart = number.startsWithChar('-') ? number.substring(1) : number;
    if (! unsignedPart.containsOnly("0123456789.") || ! unsignedPart.containsAnyOf("0123456789")
        || unsignedPart.indexOfChar('.') != unsignedPart.lastIndexOfChar('.'))
        return std::nullopt;
    const auto digits = number.toStdString();
    double value = 0.0;
    const auto [end, error]
        = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    if (error != std::errc {} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

NumericTextField::NumericTextField()
{
    textField.setInputFilter(std::make_unique<NumericInputFilter>());
    textField.setFont(bodySmallFontId);
    textField.setJustification(juce::Justification::centredRight);
    textField.onActivated = [this] { switchToTextField(); };
    textField.onDeactivated = [this](TextField::DeactivationCause cause) { endEditing(cause); };
    addAndMakeVisible(textField);

    suffixLabel.setJustificationType(juce::Justification::centredRight);
    suffixLabel.setFontId(bodySmallFontId);
    suffixLabel.setColour(korvalund::Label::textColourId, colourPalette::grey9);
    addAndMakeVisible(suffixLabel);

    // The text follows the overlay, whoever moved it: an owner's value that waited for the user's
    // drag to settle shows there too.
    overlay.onShownValueChange = [this] { updateTextField(); };
    overlay.onValueChange = [this](double) { notifyValueChange(); };
    overlay.addMouseListener(this, false);
    overlay.addKeyListener(this);
    overlay.setComponentID(overlayId);
    addAndMakeVisible(overlay);

    korvalund::ExplicitFocusOrder::startingWith(overlay).then(textField);
    overlay.setValue(0.0, Slider::CalloutBehaviour::noCallout);
    updateTextField();
}

NumericTextField::~NumericTextField()
{
    overlay.removeKeyListener(this);
    overlay.removeMouseListener(this);
    overlay.onValueChange = nullptr;
    overlay.onShownValueChange = nullptr;
    textField.onActivated = nullptr;
    textField.onDeactivated = nullptr;
}

void NumericTextField::notifyValueChange()
{
    if (const auto callback = onValueChange)
        callback(overlay.getValue());
}

void NumericTextField::setValue(double value)
{
    overlay.setValue(value, Slider::CalloutBehaviour::noCallout);
    updateTextField();
}

void NumericTextField::setSuffix(const juce::String& suffix)
{
    suffixLabel.setText(suffix);
}

void NumericTextField::updateTextField()
{
    // While the user edits, the text is theirs alone: a value from elsewhere rewritten into it would
    // join the digits typed next into a level nobody typed ("-2", then -40 from elsewhere, then "0"
    // would read "-400"). The value shows once the edit ends without a commit.
    if (! isEditingText())
        textField.setText(toDefaultDecimalText(overlay.getValue()), juce::dontSendNotification);
    const auto suffixWidth = static_cast<int>(std::ceil(suffixLabel.getMinimumWidth()));
    textField.setBorder({ 5, 4, 4, suffixWidth + 5 });
}

void NumericTextField::takeMouseClicksOnOverlay()
{
    overlay.setInterceptsMouseClicks(true, true);
}

void NumericTextField::switchToTextField()
{
    textField.selectAll();
    overlay.setInterceptsMouseClicks(false, false);
    textField.getEditor().grabKeyboardFocus();
    updateColourState();
}

void NumericTextField::switchToSlider()
{
    takeMouseClicksOnOverlay();
    updateColourState();
}

void NumericTextField::endEditing(TextField::DeactivationCause cause)
{
    takeMouseClicksOnOverlay();
    // Text that reads as no number is refused as Escape would refuse it: committing a guess (0, or
    // the digits it holds) would send the device a level nobody typed.
    if (const auto typed = textField.commitsOnEnd(cause) ? readTypedNumber(textField.getText()) : std::nullopt)
    {
        overlay.setValue(*typed, Slider::CalloutBehaviour::noCallout);
        updateTextField();
        updateColourState();
        notifyValueChange();
        return;
    }
    updateTextField();
    updateColourState();
}

korvalund::ColourState NumericTextField::getCurrentColourState() const
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    const auto hovered = ! isEditingText() && isEnabled() && isMouseOverOrDragging(true);
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::borderColourId, scheme.grey1.withAlpha(hovered ? 0.27f : 0.13f) });
    return state;
}

void NumericTextField::updateColourState()
{
    if (! LookAndFeel::isValid(*this) || colourAnimation == nullptr)
        return;
    colourAnimation->animateTo(getCurrentColourState());
    updateTextColour();
}

void NumericTextField::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& colour : getCurrentColourState())
        textField.setColour(colour.id, colour.colour);
    textField.repaint();
    updateTextColour();
}

void NumericTextField::updateTextColour()
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    textField.setTextColour(isEditingText() ? scheme.grey2 : scheme.grey4);
}

void NumericTextField::mouseEnter(const juce::MouseEvent&)
{
    updateColourState();
}

void NumericTextField::mouseExit(const juce::MouseEvent&)
{
    updateColourState();
}

void NumericTextField::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (isEnabled() && event.originalComponent == &overlay)
        switchToTextField();
}

bool NumericTextField::keyPressed(const juce::KeyPress&)
{
    return false;
}

bool NumericTextField::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (originatingComponent != &overlay)
        return false;
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        overlay.resetValue();
        textField.setText(toDefaultDecimalText(overlay.getValue()), juce::dontSendNotification);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        switchToTextField();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
        return true;
    if (code == juce::KeyPress::tabKey)
        return false;
    // Only a character typed as text starts an edit: a shortcut, a navigation or a function key
    // would otherwise leave an empty text that commits 0 to the device on focus loss.
    const auto character = key.getTextCharacter();
    const auto modifiers = key.getModifiers();
    if (character < ' ' || character == 0x7f || modifiers.isCtrlDown() || modifiers.isAltDown()
        || modifiers.isCommandDown())
        return false;
    textField.clearText();
    switchToTextField();
    textField.typeText(juce::String::charToString(character));
    return true;
}

void NumericTextField::resized()
{
    const auto bounds = getLocalBounds();
    textField.setBounds(bounds);
    overlay.setBounds(bounds);
    suffixLabel.setBounds(bounds.withWidth(std::max(0, bounds.getWidth() - suffixRightInset)));
}

void NumericTextField::enablementChanged()
{
    // A disabled field keeps no keyboard; an edit in progress ends without sending what was typed
    // to a level that can no longer be set.
    textField.getEditor().giveAwayKeyboardFocus();
    updateColourState();
}

void NumericTextField::lookAndFeelChanged()
{
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(
        textField, std::make_unique<korvalund::EasingTransition>(colourTransitionTime, korvalund::EasingType::easeOut));
    updateColourStateWithoutTransition();
    updateTextField();
}

void NumericTextField::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
