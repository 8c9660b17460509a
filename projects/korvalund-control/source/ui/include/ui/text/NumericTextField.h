#pragma once

// A number shown as text with a unit suffix (an output trim in "dB"). The user drags up or down on
// it, types a new number, or resets it with Backspace or Delete; the owner hears of every change
// the user makes through one callback. The value lives in an invisible slider laid over the field.
// Message thread only.

#include "ui/sliders/Slider.h"
#include "ui/text/TextField.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <memory>
#include <optional>

namespace tamberly
{

class NumericTextField : public korvalund::IgnoredComponent, public juce::KeyListener
{
public:
    static inline const juce::String overlayId { "numericTextFieldSlider" };
    // Longer input could never name a value inside any range the field is given.
    static constexpr int maximumTextLength = 12;

    class OverlaySlider : public Slider
    {
    public:
        OverlaySlider();

        // Every change of the value it shows, the user's and the owner's, when it happens.
        std::function<void()> onShownValueChange;

    protected:
        void valueChanged(CalloutBehaviour behaviour) override;
    };

    // Keeps what the user types, up to a length, with control characters as spaces: dropping a
    // character from the middle of a number would join its digits into a different one ("-6.5"
    // into -65). The commit decides whether the text is a number.
    class NumericInputFilter : public juce::TextEditor::InputFilter
    {
    public:
        juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
    };

    // The typed text as a decimal number: a leading minus sign, digits and at most one decimal
    // mark, "." or ",", with white space around. Anything else is no number.
    static std::optional<double> readTypedNumber(const juce::String& text);

    NumericTextField();
    ~NumericTextField() override;

    std::function<void(double)> onValueChange;

    // Not reported through onValueChange. While the text is edited it stays the user's: the value
    // shows when the edit ends without a commit.
    void setValue(double value);
    double getValue() const { return overlay.getValue(); }
    void setSuffix(const juce::String& suffix);
    juce::NormalisableRange<double> getNormalisableRange() const { return overlay.getNormalisableRange(); }
    void setNormalisableRange(const juce::NormalisableRange<double>& range) { overlay.setNormalisableRange(range); }

    float getMinimumWidth() const { return textField.getMinimumWidth() + 4.0f; }
    float getMinimumHeight() const { return textField.getMinimumHeight(); }

    bool isEditingText() const
    {
        auto allowsClicks = false;
        auto allowsClicksOnChildren = false;
        overlay.getInterceptsMouseClicks(allowsClicks, allowsClicksOnChildren);
        return ! allowsClicks;
    }
    void switchToTextField();
    void switchToSlider();

    void updateTextField();
    korvalund::ColourState getCurrentColourState() const;
    void updateColourState();
    void updateColourStateWithoutTransition();
    void updateTextColour();

    TextField& getTextField() noexcept { return textField; }
    OverlaySlider& getOverlay() noexcept { return overlay; }
    const korvalund::Label& getSuffixLabel() const noexcept { return suffixLabel; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void resized() override;
    void enablementChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void endEditing(TextField::DeactivationCause cause);
    void notifyValueChange();
    void takeMouseClicksOnOverlay();

    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
    TextField textField;
    korvalund::Label suffixLabel;
    OverlaySlider overlay;
};

} // namespace tamberly
