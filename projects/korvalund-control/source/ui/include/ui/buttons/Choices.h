/*
 * Presents yes/no and one-of-many choices as controls built from child components, which do the
 * drawing. Checkbox and RadioButton extend Button: their setters change what the children show,
 * and their colour states feed a ComponentColourAnimation that carries the children from one look
 * to the next. RadioGroup owns its radio buttons and hears their clicks as a
 * juce::Button::Listener, while SegmentedPicker holds bare references to toggle buttons. Checkbox,
 * RadioButton and RadioGroup need a width before they can give a minimum height, so a parent
 * settles the width first.
 */
#pragma once

// Marks of choice: the ticked box with a label on any side, the round radio button with an
// optional description, the titled group of radio buttons, and the segmented row of toggle
// buttons. Menu rows show the first two as their leading mark. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "ui/buttons/Button.h"
#include "ui/buttons/Toggles.h"

#include <functional>
#include <optional>
#include <vector>

namespace tamberly
{

// The text, wrapping, padding and gap belong to the control itself, while the size and style of
// the mark belong to its Box. The Box is held by pointer because its style is const: another style
// takes a new Box, so a reference from getBox() lasts no longer than the Box it came from.
class Checkbox : public Button
{
public:
    enum class TextPosition
    {
        above = 0,
        below = 1,
        left = 2,
        right = 3,
    };

    enum class CheckStyle
    {
        tick = 0,
        dash = 1,
    };

    class Box : public juce::Component
    {
    public:
        explicit Box(CheckStyle style);

        // A plain public field: writing it neither resizes nor repaints anything, so whoever
        // changes it has to see to a new layout.
        float boxSize = 20.0f;
        korvalund::BorderedPanel panel;
        korvalund::Icon check;
        const CheckStyle checkStyle;

        void resized() override;
    };

    Checkbox();
    explicit Checkbox(const juce::String& text);
    ~Checkbox() override;

    // Empty until a caller sets it. Calling an empty std::function throws, so it has to be tested
    // before use.
    std::function<bool()> forceHoverState;

    void setText(const juce::String& text);
    void setTextFontId(int fontId);
    void setTextPosition(TextPosition position);
    void setTextWrappingEnabled(bool shouldWrap);
    void setPadding(juce::BorderSize<float> newPadding);
    void setGap(float newGap);
    void setBoxSize(float size);
    void setCheckStyle(CheckStyle style);

    TextPosition getTextPosition() const noexcept { return textPosition; }
    juce::BorderSize<float> getPadding() const noexcept { return padding; }
    float getGap() const noexcept { return gap; }
    // Reads through box without a null check, as do getCheckStyle() and getBox(). The pointer
    // therefore has to be filled by the constructors and may not be left empty when the Box is
    // exchanged.
    float getBoxSize() const noexcept { return box->boxSize; }
    CheckStyle getCheckStyle() const noexcept { return box->checkStyle; }
    const Box& getBox() const noexcept { return *box; }
    const korvalund::Label& getLabel() const noexcept { return label; }

    float getLabelOffsetX() const;
    float getMinimumWidth() const;
    float getMinimumHeight(float width) const;

    void updateColourState();
    void updateColourStateWithoutTransition();
    korvalund::ColourState getCurrentColourState() const;
    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getHoveredColourState() const;
    korvalund::ColourState getSelectedColourState() const;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    // JUCE calls resized() when the size changes, not when a text, gap or padding does, so such a
    // change needs its own way to a new layout.
    void layoutIfSized();
    bool isVertical() const;

    std::unique_ptr<Box> box;
    korvalund::Label label;
    // Declared after box and label, so it is destroyed before them and cannot outlive the
    // components it colours when the checkbox goes.
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
    juce::BorderSize<float> padding;
    float gap = 8.0f;
    TextPosition textPosition = TextPosition::right;
};

juce::Justification getTextJustificationForPosition(Checkbox::TextPosition position);
// FlexBox has four directions (row, rowReverse, column, columnReverse) for the four positions.
// Which of a pair is right depends on whether the box or the label is the first item, so the order
// of the items and this mapping have to change together.
juce::FlexBox::Direction getFlexDirectionForTextPosition(Checkbox::TextPosition position);

class RadioButton : public Button
{
public:
    static constexpr float circleSize = 18.0f;

    RadioButton();
    ~RadioButton() override;

    void setText(const juce::String& text);
    void setDescription(const juce::String& text);
    // Left, top, right, bottom as in juce::BorderSize: top, left, bottom, right.
    void setButtonMargin(juce::BorderSize<float> margin);
    juce::BorderSize<float> getButtonMargin() const noexcept { return buttonMargin; }

    float getLabelLeftMargin() const;
    float getRowHeight() const;
    // Takes the width because wrapped text needs more lines in less room. The row with the circle
    // has no such dependence: getRowHeight() takes no width.
    float getDescriptionHeight(float width) const;
    float getMinimumWidth() const;
    float getMinimumHeight(float width) const;

    void updateColourState();
    void updateColourStateWithoutTransition();
    korvalund::ColourState getCurrentColourState() const;
    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getHoveredColourState() const;
    korvalund::ColourState getSelectedColourState() const;

    const korvalund::Label& getLabel() const noexcept { return label; }
    const korvalund::Label& getDescription() const noexcept { return description; }
    const korvalund::Canvas& getCircle() const noexcept { return circle; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void layoutIfSized();

    // One value sets all four sides: around the 18-unit circle this makes 3 + 18 + 3 = 24 units
    // each way.
    juce::BorderSize<float> buttonMargin { 3.0f };
    korvalund::Canvas circle;
    korvalund::Label label;
    korvalund::Label description;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

// The top margin of a radio button's label, whatever its width.
float getLabelMargin(float width);

// Listens privately, so outside code cannot call buttonClicked() on the group and instead follows
// clicks through onRadioButtonClicked. The buttons are members and so are destroyed before the
// Component base, which lets each one still detach itself from its parent.
class RadioGroup : public juce::Component, private juce::Button::Listener
{
public:
    enum class ButtonEnablementBehaviour
    {
        disableAll = 0,
        keepSelectedEnabled = 1,
    };

    RadioGroup();
    ~RadioGroup() override;

    // By default the clicked button is ticked and the others unticked.
    std::function<void(const RadioButton&)> onRadioButtonClicked;

    void addRadioButton(std::unique_ptr<RadioButton> button);
    // JUCE does not check that component ids are unique, so the caller has to keep them distinct
    // within a group. Do not keep a pointer to a button across its removal, since the group owns
    // it.
    void removeRadioButton(const juce::String& componentId);
    void setTitle(const juce::String& text);
    void setSelectedButton(const juce::String& componentId);
    void setAccessibilityTextSuffix(const juce::String& suffix);
    // Stores the choice and touches no button: those already enabled or disabled stay as they are,
    // so set it before the call it is to govern.
    void setButtonEnablementBehaviour(ButtonEnablementBehaviour behaviour) { buttonEnablementBehaviour = behaviour; }
    void setAllButtonEnabled(bool enabled);

    const juce::OwnedArray<RadioButton>& getButtons() const noexcept { return buttons; }
    const korvalund::Label& getTitleLabel() const noexcept { return title; }

    float getMinimumWidth() const;
    float getMinimumHeight(float width) const;

    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void applyAccessibilitySuffix(RadioButton& button) const;
    void layoutIfSized();

    ButtonEnablementBehaviour buttonEnablementBehaviour = ButtonEnablementBehaviour::disableAll;
    korvalund::Label title;
    juce::OwnedArray<RadioButton> buttons;
    // Kept after it is set because applyAccessibilitySuffix() receives a button but no text. Unset
    // means that no suffix was given.
    std::optional<juce::String> accessibilityTextSuffix;
};

float getMaxRadioButtonWidth(const juce::OwnedArray<RadioButton>& buttons);

// A row of toggle buttons in a rounded frame, exactly one ticked. The buttons belong to the
// caller and must outlive the picker.
class SegmentedPicker : public juce::Component
{
public:
    // Copying the vector copies references, not buttons, so later changes to the caller's own
    // vector do not reach the picker.
    explicit SegmentedPicker(std::vector<std::reference_wrapper<ToggleButton>> buttons);
    ~SegmentedPicker() override;

    std::function<void(ToggleButton&)> onButtonSelected;

    // The notification type lets code tick a button without reporting it as a choice, and
    // grabFocus lets it do so without taking the keyboard focus from elsewhere.
    void select(ToggleButton& button, juce::NotificationType notification, bool grabFocus);
    void onButtonClicked(ToggleButton& button);
    void forEachButton(const std::function<void(ToggleButton&)>& function);

    void setMinButtonWidth(float width);
    void setMinButtonHeight(float height);
    void setStretchButtonsToFillWidth(bool shouldStretch);

    float getMinimumButtonWidth(const ToggleButton& button) const;
    float getMinimumButtonHeight(const ToggleButton& button) const;
    float getMinimumEqualButtonWidth() const;
    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void updateBackgroundStyles();
    void updateBackgroundColours();
    void updateButtonColours();
    korvalund::ColourState getBackgroundColours() const;
    korvalund::ColourState getButtonColours() const;

    const korvalund::BorderedPanel& getBackground() const noexcept { return background; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void layoutIfSized();

    // A floor of 0 leaves a button's natural width as it is.
    float minButtonWidth = 0.0f;
    float minButtonHeight = 0.0f;
    bool stretchButtonsToFillWidth = false;
    korvalund::BorderedPanel background;
    // A vector cannot hold plain references, hence the wrappers. Destroying the picker ends the
    // references and leaves the buttons alive.
    std::vector<std::reference_wrapper<ToggleButton>> buttons;
};

} // namespace tamberly
