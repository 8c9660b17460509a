/*
 * Implements a checkbox, a radio button with its group, and a segmented picker made of toggle
 * buttons that live elsewhere. Setters store a value and lay out again, and resized works from the
 * same measurements as the minimum-size methods, so a change to one needs the matching change in
 * the other. In Checkbox and RadioButton an interaction picks the selected, hovered or default
 * colours and animates to them, while a look-and-feel change applies them at once. Radio buttons
 * do not select themselves: the group listens for clicks and sets the states by component ID.
 */
#include "ui/buttons/Choices.h"

#include "korvalund/widgets/GrabFocusAsync.h"
#include "korvalund/widgets/TextLayoutCache.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{

std::unique_ptr<korvalund::ComponentColourAnimation> makeColourAnimation(juce::Component& component)
{
    return std::make_unique<korvalund::ComponentColourAnimation>(component,
        std::make_unique<korvalund::EasingTransition>(
            juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut));
}

void applyWithoutTransition(juce::Component& component, const korvalund::ColourState& state)
{
    for (const auto& [id, colour] : state)
        component.setColour(id, colour);
    component.repaint();
}

const juce::MemoryBlock& iconForCheckStyle(Checkbox::CheckStyle style)
{
    return style == Checkbox::CheckStyle::tick ? icons::ok::small : icons::dash;
}

constexpr float unlimited = korvalund::unlimitedTextExtent;

} // namespace

// The text is aligned towards the box: text on the left of it is right-aligned, text on the right
// is left-aligned, and text above or below is centred.
juce::Justification getTextJustificationForPosition(Checkbox::TextPosition position)
{
    switch (position)
    {
        case Checkbox::TextPosition::left:
            return juce::Justification::centredRight;
        case Checkbox::TextPosition::right:
            return juce::Justification::centredLeft;
        case Checkbox::TextPosition::above:
        case Checkbox::TextPosition::below:
            break;
    }
    return juce::Justification::centred;
}

// The box is the first flex item in resized, so the reversed directions are what put the text
// before it: above gives columnReverse, with the box at the bottom.
juce::FlexBox::Direction getFlexDirectionForTextPosition(Checkbox::TextPosition position)
{
    switch (position)
    {
        case Checkbox::TextPosition::above:
            return juce::FlexBox::Direction::columnReverse;
        case Checkbox::TextPosition::below:
            return juce::FlexBox::Direction::column;
        case Checkbox::TextPosition::left:
            return juce::FlexBox::Direction::rowReverse;
        case Checkbox::TextPosition::right:
            break;
    }
    return juce::FlexBox::Direction::row;
}

Checkbox::Box::Box(CheckStyle style)
    : check(iconForCheckStyle(style))
    , checkStyle(style)
{
    setInterceptsMouseClicks(false, false);
    panel.setBorderThickness(1.5f);
    panel.setCornerRadius(4.0f);
    check.setAccessible(false);
    addAndMakeVisible(panel);
    addAndMakeVisible(check);
}

void Checkbox::Box::resized()
{
    // Leaves 1 px free on each side, so a 20 px box gets an 18 px panel; jmax keeps the size from
    // going negative in a box under 2 px.
    panel.setBounds(juce::Rectangle<int>(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2)));
    const auto width = check.getNaturalWidth();
    const auto height = check.getNaturalHeight();
    // The icon keeps its natural size and is centred: 12 px in a 20 px box starts at 4. A larger
    // icon gets a negative offset and overhangs on both sides.
    check.setBounds((getWidth() - width) / 2, (getHeight() - height) / 2, width, height);
}

Checkbox::Checkbox()
    : Checkbox(juce::String())
{
}

Checkbox::Checkbox(const juce::String& text)
    : box(std::make_unique<Box>(CheckStyle::tick))
    , label(text, bodyMediumFontId)
{
    label.setAccessible(false);
    label.setInterceptsMouseClicks(false, false);
    setClickingTogglesState(true);
    setToggleable(true);
    setWantsKeyboardFocus(true);
    // Clicks anywhere on the checkbox go to the button itself and not to its children.
    setInterceptsMouseClicks(true, false);
    setText(text);
    onInteractionStateChanged = [this] { updateColourState(); };
    label.setJustificationType(getTextJustificationForPosition(textPosition));
    addAndMakeVisible(*box);
    addAndMakeVisible(label);
}

Checkbox::~Checkbox()
{
    // The animation was given a reference to this component, so it goes first, while the box and
    // label still exist.
    colourAnimation.reset();
}

void Checkbox::layoutIfSized()
{
    // Without a size there is nothing to lay out yet; the first bounds with a real size bring a
    // call to resized, which reads the values stored by the setters.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void Checkbox::setText(const juce::String& text)
{
    setButtonText(text);
    label.setText(text);
    layoutIfSized();
}

void Checkbox::setTextFontId(int fontId)
{
    label.setFontId(fontId);
    layoutIfSized();
}

void Checkbox::setTextPosition(TextPosition position)
{
    textPosition = position;
    label.setJustificationType(getTextJustificationForPosition(position));
    layoutIfSized();
}

void Checkbox::setTextWrappingEnabled(bool shouldWrap)
{
    label.setWrappingEnabled(shouldWrap);
    layoutIfSized();
}

void Checkbox::setPadding(juce::BorderSize<float> newPadding)
{
    padding = newPadding;
    layoutIfSized();
}

void Checkbox::setGap(float newGap)
{
    gap = newGap;
    layoutIfSized();
}

void Checkbox::setBoxSize(float size)
{
    box->boxSize = size;
    layoutIfSized();
}

void Checkbox::setCheckStyle(CheckStyle style)
{
    if (box->checkStyle == style)
        return;
    // The icon is chosen when a Box is constructed, so another style needs another Box. Assigning
    // it destroys the old one, which leaves its parent as any juce component does when deleted;
    // the new one still has to be added and laid out.
    box = std::make_unique<Box>(style);
    addAndMakeVisible(*box);
    resized();
}

bool Checkbox::isVertical() const
{
    return textPosition == TextPosition::above || textPosition == TextPosition::below;
}

float Checkbox::getLabelOffsetX() const
{
    // This is where the label starts when the text is on the right: padding 2, box 18 and gap 8
    // give 28.
    return padding.getLeft() + box->boxSize + gap;
}

float Checkbox::getMinimumWidth() const
{
    // The label width is rounded up so that fractions do not cut the text. With no padding, box
    // 18, gap 8 and a label of 40.2, the result is 18 + 8 + 41 = 67 side by side, or 41 stacked,
    // where the gap adds height instead.
    const auto labelWidth = std::ceil(label.getMinimumWidth());
    const auto content = isVertical() ? juce::jmax(labelWidth, box->boxSize) : box->boxSize + gap + labelWidth;
    return padding.getLeftAndRight() + content;
}

float Checkbox::getMinimumHeight(float width) const
{
    // Wrapped text needs its real width to give a height: of 100 px, padding of 4 on both sides
    // leaves 92, and beside a box of 18 and a gap of 8 the label is measured at 66.
    const auto inner = width - padding.getLeftAndRight();
    if (isVertical())
        return padding.getTopAndBottom() + box->boxSize + gap + std::ceil(label.getMinimumHeight(inner));
    return padding.getTopAndBottom()
        + juce::jmax(std::ceil(label.getMinimumHeight(inner - box->boxSize - gap)), box->boxSize);
}

namespace
{

korvalund::ColourState checkboxState(const juce::Component& c, int fill, int border, int check)
{
    // The arguments name the theme colours to read; the entries are stored under the IDs of the
    // panel and the icon. The enabled and disabled icon IDs get the same colour, so the tick does
    // not change when the checkbox is disabled.
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, c.findColour(fill, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, c.findColour(border, true) });
    state.add({ korvalund::iconColourId, c.findColour(check, true) });
    state.add({ korvalund::disabledIconColourId, c.findColour(check, true) });
    return state;
}

} // namespace

korvalund::ColourState Checkbox::getDefaultColourState() const
{
    return checkboxState(*this, checkboxBackgroundColourId, checkboxBorderColourId, checkboxTickColourId);
}

korvalund::ColourState Checkbox::getHoveredColourState() const
{
    return checkboxState(
        *this, checkboxBackgroundHoveredColourId, checkboxBorderHoveredColourId, checkboxTickHoveredColourId);
}

korvalund::ColourState Checkbox::getSelectedColourState() const
{
    return checkboxState(
        *this, checkboxBackgroundSelectedColourId, checkboxBorderSelectedColourId, checkboxTickSelectedColourId);
}

korvalund::ColourState Checkbox::getCurrentColourState() const
{
    // The selected state comes first, so hovering does not change a ticked box. forceHoverState
    // may be empty; when set, it can ask for the hovered look without the mouse.
    if (getToggleState())
        return getSelectedColourState();
    if ((forceHoverState && forceHoverState()) || isMouseOver(false))
        return getHoveredColourState();
    return getDefaultColourState();
}

void Checkbox::updateColourState()
{
    // The animation is first made in lookAndFeelChanged, so an interaction before that finds a
    // null pointer and is skipped.
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void Checkbox::updateColourStateWithoutTransition()
{
    if (LookAndFeel::isValid(*this))
        applyWithoutTransition(*this, getCurrentColourState());
}

void Checkbox::resized()
{
    const auto inner = padding.subtractedFrom(getLocalBounds().toFloat());
    const auto labelWidth = isVertical() ? inner.getWidth() : inner.getWidth() - gap - box->boxSize;
    const auto labelHeight = label.getMinimumHeight(labelWidth);

    juce::FlexBox flex;
    flex.flexDirection = getFlexDirectionForTextPosition(textPosition);
    flex.flexWrap = juce::FlexBox::Wrap::noWrap;
    flex.alignContent = juce::FlexBox::AlignContent::stretch;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // Wrapped text can be taller than the box, so both start at the top and the box stays level
    // with the first line; unwrapped text is centred on it.
    flex.alignItems
        = label.isWrappingEnabled() ? juce::FlexBox::AlignItems::flexStart : juce::FlexBox::AlignItems::center;
    flex.items.add(juce::FlexItem(*box).withWidth(box->boxSize).withHeight(box->boxSize));
    // The spacer has the gap as both width and height, so it works in a row and in a column.
    flex.items.add(juce::FlexItem().withWidth(gap).withHeight(gap));
    flex.items.add(juce::FlexItem(label).withWidth(juce::jmax(0.0f, labelWidth)).withHeight(labelHeight));
    flex.performLayout(inner);
}

void Checkbox::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    // A fresh animation replaces one that may still be heading for the old theme's colours, before
    // the new colours are set directly.
    colourAnimation = makeColourAnimation(*this);
    updateColourStateWithoutTransition();
}

void Checkbox::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    // Colours and look and feel are inherited from the parents, so a new parent counts as a theme
    // change.
    lookAndFeelChanged();
}

float getLabelMargin(float)
{
    return 1.0f;
}

RadioButton::RadioButton()
    : label(bodyMediumFontId)
    , description(bodySmallFontId)
{
    setToggleable(true);
    // A click leaves the state alone and just notifies the listeners. RadioGroup then sets the
    // states, so clicking the selected button cannot clear it.
    setClickingTogglesState(false);
    circle.setAccessible(false);
    circle.setInterceptsMouseClicks(false, false);
    circle.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto bounds = circle.getLocalBounds().toFloat();
            // Insetting by half of the 1.5 px stroke keeps the ring inside the canvas: 16 px wide
            // gives an ellipse of 14.5, whose stroke reaches out to 16 again. jmin stops a tiny
            // canvas from giving a negative size.
            const auto ring = bounds.reduced(juce::jmin(0.75f, bounds.getWidth() / 2.0f, bounds.getHeight() / 2.0f));
            g.setColour(findColour(radioButtonFillColourId, true));
            g.fillEllipse(ring);
            g.setColour(findColour(radioButtonRingColourId, true));
            g.drawEllipse(ring, 1.5f);
            if (getToggleState())
            {
                g.setColour(findColour(radioButtonDotColourId, true));
                // With the 14.5 px ring above, a 4 px inset leaves a dot of 6.5 px.
                g.fillEllipse(ring.reduced(juce::jmin(4.0f, ring.getWidth() / 2.0f, ring.getHeight() / 2.0f)));
            }
        });
    label.setAccessible(false);
    label.setInterceptsMouseClicks(false, false);
    description.setWrappingEnabled(true);
    description.setInterceptsMouseClicks(false, false);
    // Unlike the checkbox's, this animation is made once and kept when the look and feel changes.
    colourAnimation = makeColourAnimation(*this);
    onInteractionStateChanged = [this] { updateColourState(); };
    addAndMakeVisible(circle);
    addAndMakeVisible(label);
    addAndMakeVisible(description);
}

RadioButton::~RadioButton()
{
    colourAnimation.reset();
}

void RadioButton::layoutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void RadioButton::setText(const juce::String& text)
{
    label.setText(text);
    setButtonText(text);
    layoutIfSized();
}

void RadioButton::setDescription(const juce::String& text)
{
    description.setText(text);
    layoutIfSized();
}

void RadioButton::setButtonMargin(juce::BorderSize<float> margin)
{
    buttonMargin = margin;
    layoutIfSized();
}

float RadioButton::getLabelLeftMargin() const
{
    // The gap between circle and text disappears with the text; getMinimumWidth adds the same 6 px
    // and must stay in step.
    return label.getText().isEmpty() ? 0.0f : 6.0f;
}

float RadioButton::getRowHeight() const
{
    // The extra 1 is the top margin that getLabelMargin gives the label in resized. A label of 17
    // and a circle of 16 without margins give a row of 18.
    return juce::jmax(label.getMinimumHeight(unlimited) + 1.0f, buttonMargin.getTopAndBottom() + circleSize);
}

float RadioButton::getDescriptionHeight(float width) const
{
    if (description.getText().isEmpty())
        return 0.0f;
    // The description wraps in the column under the label: at a width of 200, with no margins, a
    // circle of 16 and a label gap of 6, it is measured at 178.
    return description.getMinimumHeight(width - (buttonMargin.getLeftAndRight() + circleSize + getLabelLeftMargin()));
}

float RadioButton::getMinimumWidth() const
{
    // The description does not count here, because it wraps to whatever width it is given.
    auto width = buttonMargin.getLeftAndRight() + circleSize;
    if (label.getText().isNotEmpty())
        width += 6.0f + label.getMinimumWidth();
    return width;
}

float RadioButton::getMinimumHeight(float width) const
{
    return getRowHeight() + getDescriptionHeight(width);
}

namespace
{

korvalund::ColourState radioState(const juce::Component& c, int ring, int fill)
{
    korvalund::ColourState state;
    state.add({ radioButtonRingColourId, c.findColour(ring, true) });
    state.add({ radioButtonFillColourId, c.findColour(fill, true) });
    return state;
}

} // namespace

korvalund::ColourState RadioButton::getDefaultColourState() const
{
    return radioState(*this, radioButtonRingNormalColourId, radioButtonFillNormalColourId);
}

korvalund::ColourState RadioButton::getHoveredColourState() const
{
    return radioState(*this, radioButtonRingHoveredColourId, radioButtonFillHoveredColourId);
}

korvalund::ColourState RadioButton::getSelectedColourState() const
{
    return radioState(*this, radioButtonRingSelectedColourId, radioButtonFillSelectedColourId);
}

korvalund::ColourState RadioButton::getCurrentColourState() const
{
    if (getToggleState())
        return getSelectedColourState();
    // A disabled button shows no hover; the mouse over a child counts as over the button.
    if (isEnabled() && isMouseOver(true))
        return getHoveredColourState();
    return getDefaultColourState();
}

void RadioButton::updateColourState()
{
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void RadioButton::updateColourStateWithoutTransition()
{
    if (LookAndFeel::isValid(*this))
        applyWithoutTransition(*this, getCurrentColourState());
}

void RadioButton::resized()
{
    const auto width = static_cast<float>(getWidth());
    const auto labelLeft = getLabelLeftMargin();
    const auto descriptionHeight = getDescriptionHeight(width);
    // juce::BorderSize lists its sides as top, left, bottom, right, but FlexItem::Margin takes
    // top, right, bottom, left, so the sides are passed by name.
    const auto circleMargin = juce::FlexItem::Margin(
        buttonMargin.getTop(), buttonMargin.getRight(), buttonMargin.getBottom(), buttonMargin.getLeft());

    juce::FlexBox top;
    top.flexDirection = juce::FlexBox::Direction::row;
    top.alignContent = juce::FlexBox::AlignContent::center;
    top.items.add(juce::FlexItem(circle)
                      .withMinWidth(circleSize)
                      .withMaxWidth(circleSize)
                      .withMinHeight(circleSize)
                      .withMaxHeight(circleSize)
                      .withFlex(0.0f)
                      .withMargin(circleMargin));
    top.items.add(juce::FlexItem(label)
                      .withMinWidth(label.getMinimumWidth())
                      .withMinHeight(label.getMinimumHeight(unlimited))
                      .withMargin({ getLabelMargin(width), 0.0f, 0.0f, labelLeft })
                      .withFlex(1.0f));

    juce::FlexBox bottom;
    bottom.flexDirection = juce::FlexBox::Direction::row;
    bottom.alignContent = juce::FlexBox::AlignContent::center;
    // An empty item as wide as the circle, with the same margin, lines the description up with the
    // label above it.
    bottom.items.add(juce::FlexItem().withWidth(circleSize).withMargin(circleMargin));
    bottom.items.add(juce::FlexItem(description)
                         .withMinHeight(descriptionHeight)
                         .withMargin({ getLabelMargin(width), 0.0f, 0.0f, labelLeft })
                         .withFlex(1.0f));

    juce::FlexBox outer;
    outer.flexDirection = juce::FlexBox::Direction::column;
    outer.alignContent = juce::FlexBox::AlignContent::center;
    outer.alignItems = juce::FlexBox::AlignItems::stretch;
    outer.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    outer.items.add(juce::FlexItem(top).withHeight(getRowHeight()).withFlex(1.0f));
    outer.items.add(juce::FlexItem(bottom).withHeight(descriptionHeight + 1.0f).withFlex(1.0f));
    // The outer box refers to the two rows rather than copying them, so both must be filled and
    // still in scope here.
    outer.performLayout(getLocalBounds());
}

void RadioButton::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    if (! LookAndFeel::isValid(*this))
        return;
    updateColourStateWithoutTransition();
    // The description is not part of the animated colour state, so its colour is set here
    // directly.
    description.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId, true));
}

void RadioButton::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    lookAndFeelChanged();
}

RadioGroup::RadioGroup()
    : title(h6FontId)
{
    // Selection happens in this default callback: assigning another one replaces it, and the new
    // one must then call setSelectedButton itself.
    onRadioButtonClicked = [this](const RadioButton& clicked) { setSelectedButton(clicked.getComponentID()); };
    addAndMakeVisible(title);
}

RadioGroup::~RadioGroup()
{
    // The buttons may not keep a pointer to a group that is being destroyed.
    for (auto* button : buttons)
        button->removeListener(this);
}

void RadioGroup::layoutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void RadioGroup::applyAccessibilitySuffix(RadioButton& button) const
{
    // The accessibility handler prefers a title over the button text, so the suffix is spoken but
    // not shown. The title copies the text as it is now; without a suffix, the title is left
    // alone.
    if (accessibilityTextSuffix.has_value())
        button.setTitle(button.getButtonText() + *accessibilityTextSuffix);
}

// Takes ownership, so the pointer must not be null. The button's own margin is reset to zero,
// because the group spaces its rows itself. The unique_ptr is empty after release, so the button
// must be set up before that.
void RadioGroup::addRadioButton(std::unique_ptr<RadioButton> button)
{
    button->addListener(this);
    applyAccessibilitySuffix(*button);
    button->setButtonMargin(juce::BorderSize<float>(0.0f));
    addAndMakeVisible(*button);
    buttons.add(button.release());
    layoutIfSized();
}

void RadioGroup::removeRadioButton(const juce::String& componentId)
{
    for (auto* button : buttons)
    {
        if (button->getComponentID() != componentId)
            continue;
        // removeObject also deletes the button, so it has to be detached first. The loop cannot go
        // on over the changed array, hence the return: one call removes the first match, and an
        // unknown ID changes nothing.
        button->removeListener(this);
        removeChildComponent(button);
        buttons.removeObject(button);
        resized();
        return;
    }
}

void RadioGroup::setTitle(const juce::String& text)
{
    title.setText(text);
    layoutIfSized();
}

void RadioGroup::setSelectedButton(const juce::String& componentId)
{
    // IDs must be unique within the group: two buttons with the same ID would both be switched on,
    // and an ID that matches none clears the selection. No notification is sent, so this does not
    // count as a click.
    for (auto* button : buttons)
        button->setToggleState(button->getComponentID() == componentId, juce::dontSendNotification);
}

void RadioGroup::setAccessibilityTextSuffix(const juce::String& suffix)
{
    accessibilityTextSuffix = suffix;
    for (auto* button : buttons)
        applyAccessibilitySuffix(*button);
}

void RadioGroup::setAllButtonEnabled(bool enabled)
{
    // With keepSelectedEnabled, disabling the group spares the selected button. This looks at the
    // selection at the time of the call and is not updated when the selection changes later.
    for (auto* button : buttons)
        button->setEnabled(enabled
            || (buttonEnablementBehaviour == ButtonEnablementBehaviour::keepSelectedEnabled
                && button->getToggleState()));
}

float getMaxRadioButtonWidth(const juce::OwnedArray<RadioButton>& buttons)
{
    auto width = 0.0f;
    for (const auto* button : buttons)
        width = juce::jmax(width, button->getMinimumWidth());
    return width;
}

namespace
{

constexpr float groupIndent = 9.0f;
// Applied above and below each button, so a row takes 10 px more than the button itself.
constexpr float groupRowMargin = 5.0f;
constexpr float titleGap = 8.0f;

} // namespace

float RadioGroup::getMinimumWidth() const
{
    // The indent applies to the buttons and not to the title: a title of 80 and a widest button of
    // 90 give 99.
    const auto titleWidth = title.getText().isEmpty() ? 0.0f : title.getMinimumWidth();
    return juce::jmax(titleWidth, getMaxRadioButtonWidth(buttons) + groupIndent);
}

float RadioGroup::getMinimumHeight(float width) const
{
    // A title of 20 and two buttons of 18 give 20 + 8 + 2 * (18 + 10) = 84. The buttons are
    // measured at the width left after the indent, as in resized, so that descriptions wrap alike
    // in both.
    auto height = title.getText().isEmpty() ? 0.0f : title.getMinimumHeight(unlimited) + titleGap;
    for (const auto* button : buttons)
        height += button->getMinimumHeight(width - groupIndent) + 2.0f * groupRowMargin;
    return height;
}

void RadioGroup::resized()
{
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::column;
    if (title.getText().isNotEmpty())
        flex.items.add(juce::FlexItem(title)
                           .withMinWidth(title.getMinimumWidth())
                           .withMinHeight(std::ceil(title.getMinimumHeight(unlimited)))
                           .withMargin({ 0.0f, 0.0f, titleGap, 0.0f }));
    // An empty title is no flex item and would keep its old bounds, so it is hidden.
    title.setVisible(title.getText().isNotEmpty());
    const auto width = static_cast<float>(getWidth()) - groupIndent;
    for (auto* button : buttons)
        flex.items.add(juce::FlexItem(*button)
                           .withMinWidth(button->getMinimumWidth())
                           .withMinHeight(button->getMinimumHeight(width))
                           .withMargin({ groupRowMargin, 0.0f, groupRowMargin, groupIndent }));
    flex.performLayout(getLocalBounds());
}

void RadioGroup::buttonClicked(juce::Button* button)
{
    // Calls a copy, so the handler may assign a new onRadioButtonClicked while it runs.
    if (auto* radio = dynamic_cast<RadioButton*>(button))
        if (const auto copy = onRadioButtonClicked)
            copy(*radio);
}

// Holds references and does not own the buttons: they must outlive the picker, whose destructor
// still writes to them. The picker takes over their onToggled, replacing a callback set before.
SegmentedPicker::SegmentedPicker(std::vector<std::reference_wrapper<ToggleButton>> toggleButtons)
    : buttons(std::move(toggleButtons))
{
    updateBackgroundStyles();
    addAndMakeVisible(background);
    for (auto& button : buttons)
    {
        addAndMakeVisible(button.get());
        auto* raw = &button.get();
        // The new state is ignored on purpose: clicking the selected segment toggles it off, and
        // onButtonClicked switches it on again, so a click cannot leave the picker without a
        // selection. The lambda captures the button's address, as the loop variable ends with each
        // pass.
        button.get().onToggled = [this, raw](bool) { onButtonClicked(*raw); };
    }
    setFocusContainerType(FocusContainerType::focusContainer);
}

SegmentedPicker::~SegmentedPicker()
{
    // The callbacks capture this picker and would dangle once it is gone.
    for (auto& button : buttons)
        button.get().onToggled = nullptr;
}

void SegmentedPicker::layoutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void SegmentedPicker::select(ToggleButton& button, juce::NotificationType notification, bool grabFocus)
{
    // Buttons are matched by address, so passing one that does not belong to the picker clears the
    // selection.
    for (auto& each : buttons)
        each.get().setToggleState(&each.get() == &button, notification);
    if (grabFocus)
        korvalund::grabFocusAsync(button);
}

void SegmentedPicker::onButtonClicked(ToggleButton& button)
{
    // The states are settled silently first, so onButtonSelected already sees the new selection.
    select(button, juce::dontSendNotification, false);
    if (const auto copy = onButtonSelected)
        copy(button);
}

void SegmentedPicker::forEachButton(const std::function<void(ToggleButton&)>& function)
{
    for (auto& button : buttons)
        if (const auto copy = function)
            copy(button.get());
}

void SegmentedPicker::setMinButtonWidth(float width)
{
    minButtonWidth = width;
    layoutIfSized();
}

void SegmentedPicker::setMinButtonHeight(float height)
{
    minButtonHeight = height;
    layoutIfSized();
}

void SegmentedPicker::setStretchButtonsToFillWidth(bool shouldStretch)
{
    stretchButtonsToFillWidth = shouldStretch;
    layoutIfSized();
}

float SegmentedPicker::getMinimumButtonWidth(const ToggleButton& button) const
{
    return juce::jmax(button.getMinimumWidth(), minButtonWidth);
}

float SegmentedPicker::getMinimumButtonHeight(const ToggleButton& button) const
{
    return juce::jmax(button.getMinimumHeight(), minButtonHeight);
}

float SegmentedPicker::getMinimumEqualButtonWidth() const
{
    auto width = 0.0f;
    for (const auto& button : buttons)
        width = juce::jmax(width, getMinimumButtonWidth(button.get()));
    return width;
}

namespace
{

constexpr float segmentGap = 2.0f;

} // namespace

float SegmentedPicker::getMinimumWidth() const
{
    // A gap stands before the first segment and after each one. Three buttons of 40, 50 and 60
    // need 4 * 2 + 150 = 158, or 8 + 3 * 60 = 188 when stretched, since the widest then sets the
    // width for all three.
    const auto count = static_cast<float>(buttons.size());
    auto content = 0.0f;
    if (stretchButtonsToFillWidth)
        content = count * getMinimumEqualButtonWidth();
    else
        for (const auto& button : buttons)
            content += getMinimumButtonWidth(button.get());
    return segmentGap * (count + 1.0f) + content;
}

float SegmentedPicker::getMinimumHeight() const
{
    // Without buttons there is no height at all, not even the gaps or minButtonHeight.
    if (buttons.empty())
        return 0.0f;
    auto height = 0.0f;
    for (const auto& button : buttons)
        height = juce::jmax(height, button.get().getMinimumHeight());
    return juce::jmax(height, minButtonHeight) + 2.0f * segmentGap;
}

void SegmentedPicker::updateBackgroundStyles()
{
    background.setBorderThickness(1.0f);
    background.setCornerRadius(6.0f);
}

korvalund::ColourState SegmentedPicker::getBackgroundColours() const
{
    korvalund::ColourState state;
    // The frame is an outline: its fill reads 253 (clear in every theme) and its border 252.
    state.add({ korvalund::BorderedPanel::backgroundColourId, findColour(segmentedPickerBorderColourId, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, findColour(segmentedPickerBackgroundColourId, true) });
    return state;
}

korvalund::ColourState SegmentedPicker::getButtonColours() const
{
    korvalund::ColourState state;
    // The left side is the ID a ToggleButton draws with, the right side the picker's own theme
    // colour. Writing them onto the buttons restyles them inside the picker without touching the
    // theme.
    const std::pair<int, int> remap[] = {
        { toggleButtonBackgroundColourId, segmentBackgroundColourId },
        { toggleButtonBorderColourId, segmentBorderColourId },
        { toggleButtonTextColourId, segmentTextColourId },
        { toggleButtonBackgroundHoveredColourId, segmentBackgroundHoveredColourId },
        { toggleButtonBorderHoveredColourId, segmentBorderHoveredColourId },
        { toggleButtonTextHoveredColourId, segmentTextHoveredColourId },
        { toggleButtonBackgroundOnColourId, segmentBackgroundSelectedColourId },
        { toggleButtonBorderOnColourId, segmentBorderSelectedColourId },
        { toggleButtonTextOnColourId, segmentTextSelectedColourId },
    };
    for (const auto& [buttonId, pickerId] : remap)
        state.add({ buttonId, findColour(pickerId, true) });
    return state;
}

void SegmentedPicker::updateBackgroundColours()
{
    for (const auto& [id, colour] : getBackgroundColours())
        background.setColour(id, colour);
    background.repaint();
}

void SegmentedPicker::updateButtonColours()
{
    const auto colours = getButtonColours();
    for (auto& button : buttons)
    {
        for (const auto& [id, colour] : colours)
            button.get().setColour(id, colour);
        button.get().repaint();
        // The button shows its new colours at once, without a fade from the old theme.
        button.get().updateColourStateWithoutTransition();
    }
}

void SegmentedPicker::resized()
{
    background.setBounds(getLocalBounds());
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.flexWrap = juce::FlexBox::Wrap::noWrap;
    flex.alignContent = juce::FlexBox::AlignContent::stretch;
    flex.alignItems = juce::FlexBox::AlignItems::center;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // This leading gap and the one after each button make up the count + 1 gaps in
    // getMinimumWidth.
    flex.items.add(juce::FlexItem().withWidth(segmentGap));
    const auto equalWidth = getMinimumEqualButtonWidth();
    for (auto& button : buttons)
    {
        auto& b = button.get();
        // Stretched buttons start from the same minimum and share the rest evenly: three with a
        // minimum of 60 in a picker 218 wide have 210 after the gaps, so 70 each. Otherwise the
        // flex of 0 keeps them from growing, and spare room stays on the right.
        flex.items.add(juce::FlexItem(b)
                           .withMinHeight(static_cast<float>(juce::roundToInt(getMinimumButtonHeight(b))))
                           .withMinWidth(stretchButtonsToFillWidth ? equalWidth : getMinimumButtonWidth(b))
                           .withFlex(stretchButtonsToFillWidth ? 1.0f : 0.0f));
        flex.items.add(juce::FlexItem().withWidth(segmentGap));
    }
    flex.performLayout(getLocalBounds());
}

void SegmentedPicker::lookAndFeelChanged()
{
    // Colours are looked up only under a look and feel that passes this check; otherwise the
    // present ones stay.
    if (! LookAndFeel::isValid(*this))
        return;
    updateBackgroundColours();
    updateButtonColours();
}

void SegmentedPicker::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
