#pragma once

// The pieces every preferences category is built from: a section heading, a setting row (a title
// and an optional wrapped description on the left, one control on the right) and a stack that
// lays headings and rows out from the top at a width, every row's control in one column, and says
// how tall that makes them. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/menus/RadioPopupMenu.h"

#include "korvalund/widgets/Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tamberly
{

// Inset of a category page's content: the page's minimum width adds the left and right.
inline const juce::BorderSize<int> preferenceCategoryPadding { 8, 16, 16, 16 };

// What the stack lays out: its height follows its width.
class PreferenceItem : public juce::Component
{
public:
    virtual int getHeightForWidth(int width) const = 0;
    virtual int getMinimumWidth() const = 0;
};

class PreferenceSectionHeading : public PreferenceItem
{
public:
    using ChildComponentIds = componentIds::PreferenceRowIds;

    explicit PreferenceSectionHeading(const juce::String& title);
    ~PreferenceSectionHeading() override;

    void setTitle(const juce::String& title);
    korvalund::Label& getTitleLabel() noexcept { return titleLabel; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }

    int getHeightForWidth(int width) const override;
    int getMinimumWidth() const override;

    void resized() override;

private:
    korvalund::Label titleLabel;
};

// The row places its control but does not own it. A switch, a drop-down menu, a text button or a
// check box is given the size it asks for; a control of another kind keeps the size its owner gave
// it. The title wraps; a text that must stay on one line (a name the user chose) turns wrapping
// off and takes an ellipsis through getTitleLabel().
class PreferenceRow : public PreferenceItem
{
public:
    using ChildComponentIds = componentIds::PreferenceRowIds;

    PreferenceRow(const juce::String& title, const juce::String& description, juce::Component& control);
    ~PreferenceRow() override;

    void setTitle(const juce::String& title);
    // An empty text shows no description.
    void setDescription(const juce::String& description);

    korvalund::Label& getTitleLabel() noexcept { return titleLabel; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    korvalund::Label& getDescriptionLabel() noexcept { return descriptionLabel; }
    const korvalund::Label& getDescriptionLabel() const noexcept { return descriptionLabel; }
    juce::Component& getControl() const noexcept { return control; }

    // The width and height the control asks for.
    juce::Rectangle<int> getControlSize() const;
    // The width of the control column; the stack gives every row of a page the same one.
    void setControlColumnWidth(int width);
    int getControlColumnWidth() const noexcept { return controlColumnWidth; }

    int getHeightForWidth(int width) const override;
    int getMinimumWidth() const override;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    int getTextWidth(int width) const;
    int getTextHeight(int textWidth) const;

    korvalund::Label titleLabel;
    korvalund::Label descriptionLabel;
    juce::Component& control;
    int controlColumnWidth = 0;
};

// Lays headings, rows and any other items out one under another. Rows share one control column,
// as wide as the widest control asks; drop-down menus fill it, other controls sit at its left.
class PreferenceStack
{
public:
    void clear();
    void add(PreferenceItem& item);

    // Places the items from the top of the area at its width; returns the height they take.
    int layOut(juce::Rectangle<int> area);
    int getHeightForWidth(int width);
    int getMinimumWidth() const;

    const std::vector<PreferenceItem*>& getItems() const noexcept { return items; }

private:
    void shareControlColumn(int width);

    std::vector<PreferenceItem*> items;
};

// The drop-down a setting row shows: an outlined button with the ticked item's text at its left and
// a chevron at its right, opening the items. The title names it to a screen reader.
std::unique_ptr<RadioPopupMenu> makePreferenceMenu(
    const juce::String& title, const std::vector<RadioPopupMenu::Item>& items);

} // namespace tamberly
