/*
 * Lays out preference rows, section headings and drop-downs in a vertical stack. A row measures
 * its control and wraps its title and description in the width left over; the stack takes the
 * widest control, caps it and hands it to the rows as a common column, so that their controls line
 * up. That shared width feeds a row's height, minimum width and placement, so the stack sets it
 * before it asks for heights or sets bounds. The stack holds plain pointers to its items, which
 * must outlive their place in it.
 */
#include "app/preferences/PreferenceRows.h"

#include "ui/buttons/Choices.h"
#include "ui/buttons/TextButton.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/menus/RadioPopupMenu.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr int preferenceHeadingTopSpace = 16;
constexpr int preferenceHeadingBottomSpace = 4;
constexpr int preferenceRowVerticalPadding = 8;
constexpr int preferenceTitleDescriptionGap = 2;
constexpr int preferenceTextControlGap = 24;
// Taller than this, a control is a list whose top lines up with the title.
constexpr int preferenceOneLineControlHeight = 48;
// Below this a wrapped title reads one word a line.
constexpr int preferenceMinimumTextWidth = 160;
// Between a drop-down's longest item and its chevron: with the chevron's own margin about as much
// as lies between the button's edge and its text.
constexpr float preferenceMenuChevronGap = 12.0f;

// Rounds up, so that a text measured at 19.2 pixels gets 20 and is not cut off.
int preferenceWholePixels(float value)
{
    return static_cast<int>(std::ceil(value));
}

bool preferenceMenuFillsColumn(const juce::Component& control)
{
    return dynamic_cast<const RadioPopupMenu*>(&control) != nullptr;
}

} // namespace

PreferenceSectionHeading::PreferenceSectionHeading(const juce::String& title)
    : titleLabel(korvalund::LabelText(title), h6FontId)
{
    titleLabel.setComponentID(ChildComponentIds::headingLabelId);
    titleLabel.setWrappingEnabled(true);
    addAndMakeVisible(titleLabel);
}

PreferenceSectionHeading::~PreferenceSectionHeading() = default;

void PreferenceSectionHeading::setTitle(const juce::String& title)
{
    titleLabel.setText(korvalund::LabelText(title));
    resized();
}

// A title 20 pixels high makes 16 + 20 + 4 = 40, with the same margins that resized trims.
int PreferenceSectionHeading::getHeightForWidth(int width) const
{
    return preferenceHeadingTopSpace + preferenceWholePixels(titleLabel.getMinimumHeight(static_cast<float>(width)))
         + preferenceHeadingBottomSpace;
}

int PreferenceSectionHeading::getMinimumWidth() const
{
    return preferenceMinimumTextWidth;
}

void PreferenceSectionHeading::resized()
{
    titleLabel.setBounds(getLocalBounds().withTrimmedTop(preferenceHeadingTopSpace).withTrimmedBottom(
        preferenceHeadingBottomSpace));
}

PreferenceRow::PreferenceRow(const juce::String& title, const juce::String& description, juce::Component& controlToPlace)
    : titleLabel(korvalund::LabelText(title), bodyMediumFontId)
    , descriptionLabel(korvalund::LabelText(description), bodySmallFontId)
    , control(controlToPlace)
{
    titleLabel.setComponentID(ChildComponentIds::titleLabelId);
    titleLabel.setWrappingEnabled(true);
    descriptionLabel.setComponentID(ChildComponentIds::descriptionLabelId);
    descriptionLabel.setWrappingEnabled(true);
    addAndMakeVisible(titleLabel);
    addChildComponent(descriptionLabel);
    // Visibility records whether there is a description: getTextHeight and resized leave out the
    // gap and the label when it is hidden.
    descriptionLabel.setVisible(description.isNotEmpty());
    addAndMakeVisible(control);
}

PreferenceRow::~PreferenceRow()
{
    // The control is its owner's and may outlive the row.
    removeChildComponent(&control);
}

void PreferenceRow::setTitle(const juce::String& title)
{
    titleLabel.setText(korvalund::LabelText(title));
    resized();
}

void PreferenceRow::setDescription(const juce::String& description)
{
    descriptionLabel.setText(korvalund::LabelText(description));
    descriptionLabel.setVisible(description.isNotEmpty());
    resized();
}

// The known control types are asked for their minimum size, whatever bounds they have now. Another
// control keeps its present size, so it has to be sized before the row is measured.
juce::Rectangle<int> PreferenceRow::getControlSize() const
{
    if (const auto* toggle = dynamic_cast<const ToggleSwitch*>(&control))
        return { preferenceWholePixels(toggle->getMinimumWidth()), preferenceWholePixels(toggle->getMinimumHeight()) };
    if (const auto* menu = dynamic_cast<const RadioPopupMenu*>(&control))
        return { preferenceWholePixels(menu->getMinimumWidth()), preferenceWholePixels(menu->getMinimumHeight()) };
    if (const auto* button = dynamic_cast<const TextButton*>(&control))
        return { preferenceWholePixels(button->getMinimumWidth()), preferenceWholePixels(button->getMinimumHeight()) };
    if (const auto* box = dynamic_cast<const Checkbox*>(&control))
    {
        const auto width = box->getMinimumWidth();
        return { preferenceWholePixels(width), preferenceWholePixels(box->getMinimumHeight(width)) };
    }
    return { control.getWidth(), control.getHeight() };
}

void PreferenceRow::setControlColumnWidth(int width)
{
    controlColumnWidth = std::max(0, width);
}

// A control wider than the shared column widens it for this row alone. With a width of 464, a
// column of 120 and a control of 90 the text gets 464 - 120 - 24 = 320; a control of 150 leaves it
// 290.
int PreferenceRow::getTextWidth(int width) const
{
    const auto column = std::max(controlColumnWidth, getControlSize().getWidth());
    return std::max(0, width - column - preferenceTextControlGap);
}

// Rounds title and description separately, as resized does, so that the measured height matches
// the labels placed.
int PreferenceRow::getTextHeight(int textWidth) const
{
    const auto widthForText = static_cast<float>(textWidth);
    auto height = preferenceWholePixels(titleLabel.getMinimumHeight(widthForText));
    if (descriptionLabel.isVisible())
        height += preferenceTitleDescriptionGap + preferenceWholePixels(descriptionLabel.getMinimumHeight(widthForText));
    return height;
}

int PreferenceRow::getHeightForWidth(int width) const
{
    const auto contentHeight = std::max(getTextHeight(getTextWidth(width)), getControlSize().getHeight());
    return contentHeight + 2 * preferenceRowVerticalPadding;
}

int PreferenceRow::getMinimumWidth() const
{
    return preferenceMinimumTextWidth + preferenceTextControlGap
         + std::max(controlColumnWidth, getControlSize().getWidth());
}

void PreferenceRow::resized()
{
    auto area = getLocalBounds().reduced(0, preferenceRowVerticalPadding);
    const auto textWidth = getTextWidth(getWidth());
    const auto size = getControlSize();
    auto column = area.removeFromRight(std::max(controlColumnWidth, size.getWidth()));
    // A drop-down stretches over the column, so that its right edge lines up as well; other
    // controls keep their width and start at the column's left edge.
    const auto controlWidth = preferenceMenuFillsColumn(control) ? column.getWidth() : size.getWidth();
    const auto controlHeight = std::min(size.getHeight(), column.getHeight());
    const auto textHeight = getTextHeight(textWidth);
    const auto titleHeight = preferenceWholePixels(titleLabel.getMinimumHeight(static_cast<float>(textWidth)));
    // A one-line control beside a text block sits at its middle, and a short text beside a
    // one-line control at the control's; a list of controls starts level with the title.
    auto controlY = column.getY();
    // With a text of 60 and a control of 32 the control moves down 14; with a text of 20 and a
    // control of 40 the text moves down 10; a control of 120 beside that text moves neither.
    auto textY = area.getY();
    if (controlHeight < textHeight)
        controlY += (textHeight - controlHeight) / 2;
    else if (controlHeight <= preferenceOneLineControlHeight)
        textY += (controlHeight - textHeight) / 2;
    control.setBounds(column.getX(), controlY, controlWidth, controlHeight);

    auto text = area.withWidth(textWidth).withY(textY);
    titleLabel.setBounds(text.removeFromTop(titleHeight));
    if (descriptionLabel.isVisible())
    {
        text.removeFromTop(preferenceTitleDescriptionGap);
        descriptionLabel.setBounds(text.removeFromTop(
            preferenceWholePixels(descriptionLabel.getMinimumHeight(static_cast<float>(textWidth)))));
    }
}

// The colour is looked up through the parents, so it is set again when the row's parents change as
// well as when the look does.
void PreferenceRow::lookAndFeelChanged()
{
    descriptionLabel.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId, true));
}

void PreferenceRow::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

std::unique_ptr<RadioPopupMenu> makePreferenceMenu(
    const juce::String& title, const std::vector<RadioPopupMenu::Item>& items)
{
    // The opener is set up first, as its ownership then passes to the menu.
    auto opener = std::make_unique<SecondaryButton>(juce::String());
    opener->setTextJustification(juce::Justification::centredLeft);
    opener->setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    opener->setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::chevron::down));
    opener->setSecondaryIconGap(preferenceMenuChevronGap);
    opener->setTitle(title);
    auto menu = std::make_unique<RadioPopupMenu>(std::move(opener));
    menu->addItemsWithDefaultStyle(items);
    menu->setAccessibilityText(title);
    return menu;
}

// Forgets the items without destroying them or taking them out of their parent component.
void PreferenceStack::clear()
{
    items.clear();
}

void PreferenceStack::add(PreferenceItem& item)
{
    items.push_back(&item);
}

// Hidden rows count too, so showing one leaves the column as it was. At a width of 300 the cap is
// 300 - 24 - 160 = 116: a control of 200 still gets 200 in its own row, whose text shrinks to 76,
// while a row with a control of 80 keeps 160 for its text.
void PreferenceStack::shareControlColumn(int width)
{
    auto column = 0;
    for (auto* item : items)
        if (const auto* row = dynamic_cast<const PreferenceRow*>(item))
            column = std::max(column, row->getControlSize().getWidth());
    // The text keeps at least its minimum; a wider control then only widens its own row's column.
    column = std::min(column, std::max(0, width - preferenceTextControlGap - preferenceMinimumTextWidth));
    for (auto* item : items)
        if (auto* row = dynamic_cast<PreferenceRow*>(item))
            row->setControlColumnWidth(column);
}

// Takes the items in the order they were added, at the area's full width and their own heights;
// hidden ones leave no gap. The area's height is not a limit: the return value is the height used,
// 0 for an empty stack.
int PreferenceStack::layOut(juce::Rectangle<int> area)
{
    KC_ASSERT_MESSAGE_THREAD();
    shareControlColumn(area.getWidth());
    auto y = area.getY();
    for (auto* item : items)
    {
        if (! item->isVisible())
            continue;
        const auto height = item->getHeightForWidth(area.getWidth());
        item->setBounds(area.getX(), y, area.getWidth(), height);
        y += height;
    }
    return y - area.getY();
}

// Shares the column for this width first, since the rows' text width, and so their wrapping,
// follows from it. The sum equals what layOut returns for the same width.
int PreferenceStack::getHeightForWidth(int width)
{
    shareControlColumn(width);
    auto height = 0;
    for (const auto* item : items)
        if (item->isVisible())
            height += item->getHeightForWidth(width);
    return height;
}

int PreferenceStack::getMinimumWidth() const
{
    auto width = 0;
    for (const auto* item : items)
        width = std::max(width, item->getMinimumWidth());
    return width;
}

} // namespace tamberly
