#pragma once

// The rows of the application's menus: a leading mark (icon, checkbox or radio button), a title,
// and at the right a secondary text, a secondary icon, a colour dot and a hover-revealed ellipsis
// menu. PopupMenuItem puts a row into a juce::PopupMenu and mirrors the menu's highlight and
// tick into it whenever the row paints. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "ui/menus/ActionPopupMenu.h"
#include "ui/buttons/Button.h"
#include "ui/buttons/Choices.h"
#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"

#include <optional>
#include <variant>

namespace tamberly
{

class MenuItem : public Button
{
public:
    using ChildComponentIds = componentIds::MenuItemIds;

    struct IconStyle
    {
        juce::MemoryBlock icon;
        bool showOnlyWhenToggled = false;
    };
    struct CheckBoxStyle
    {
    };
    struct RadioStyle
    {
    };
    using Style = std::variant<IconStyle, CheckBoxStyle, RadioStyle>;
    using Content
        = std::variant<std::unique_ptr<korvalund::Icon>, std::unique_ptr<Checkbox>, std::unique_ptr<RadioButton>>;

    static constexpr float maximumCountedTitleWidth = 200.0f;
    static constexpr float minimumWidth = 140.0f;

    MenuItem(const juce::String& text, Style style);
    ~MenuItem() override;

    void setText(const juce::String& text);
    void setSecondaryText(const juce::String& text);
    void setSecondaryIcon(std::unique_ptr<korvalund::Icon> icon);
    void setColourIndicatorVisibility(bool shouldBeVisible);
    void setEllipsisMenuVisibility(bool shouldBeVisible);
    void addEllipsisMenuItem(int id, std::unique_ptr<MenuItem> item, const std::function<void()>& action);
    // Stored only: the menus set margins before they size their rows.
    void setMargin(Margin newMargin) { margin = newMargin; }
    Margin getMargin() const noexcept { return margin; }
    void setHovered(bool shouldBeHovered);
    bool isHovered() const noexcept { return hovered; }
    void setToggled(bool shouldBeToggled);
    bool isToggled() const noexcept { return toggled; }

    void updateContentState();
    void updateColourState();
    void updateColourStateWithoutTransition();
    void updateEllipsisMenuState();
    void stateChanged();

    korvalund::ColourState getCurrentColourState() const;
    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getHoveredColourState() const;

    float getMinimumWidth() const;
    // The width a row like this one needs whatever its title: the title counted at its widest.
    float getMinimumWidthForAnyTitle() const;
    float getMinimumHeight(float width) const;

    const Content& getContent() const noexcept { return content; }
    const korvalund::BorderedPanel& getBackground() const noexcept { return background; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const korvalund::Label& getSecondaryTextLabel() const noexcept { return secondaryTextLabel; }
    const korvalund::Icon* getSecondaryIcon() const noexcept { return secondaryIcon.get(); }
    const korvalund::Canvas& getColourIndicator() const noexcept { return colourIndicator; }
    ActionPopupMenu& getEllipsisMenu() noexcept { return ellipsisMenu; }
    const Style& getStyle() const noexcept { return style; }

    void mouseExit(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void buttonStateChanged() override;
    // The keyboard may move between the row and its menu's button, which the row's own focus
    // callbacks hear; the child's callback hears it come in from elsewhere or leave.
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    float getContentWidth() const;
    float getMinimumWidthWithTitle(float countedTitleWidth) const;
    float getContentHeight(float width) const;
    void layoutIfSized();

    Content content;
    korvalund::BorderedPanel background;
    korvalund::Label titleLabel;
    korvalund::Label secondaryTextLabel;
    std::unique_ptr<korvalund::Icon> secondaryIcon;
    korvalund::Canvas colourIndicator;
    ActionPopupMenu ellipsisMenu;
    juce::BorderSize<float> colourIndicatorMargin { 0.0f, 4.0f, 0.0f, 4.0f };
    juce::BorderSize<float> padding { 2.0f };
    bool hovered = false;
    bool toggled = false;
    Style style;
    Margin margin;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
    std::unique_ptr<korvalund::ComponentOpacityAnimation> ellipsisFade;
};

class PopupMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    enum class Behaviour
    {
        // JUCE invokes the row and closes the menu when it is clicked.
        triggeredAutomatically = 0,
        // A click does nothing by itself: disabled rows and rows that open a submenu.
        triggeredManually = 1,
    };

    PopupMenuItem(int id, std::unique_ptr<MenuItem> item, Behaviour behaviour);
    ~PopupMenuItem() override;

    int getId() const noexcept { return id; }
    MenuItem& getMenuItem() noexcept { return *menuItem; }
    const MenuItem& getMenuItem() const noexcept { return *menuItem; }
    juce::String getText() const { return menuItem->getButtonText(); }
    void setText(const juce::String& text);
    void setMargin(Margin margin) { menuItem->setMargin(margin); }
    void setFixedWidth(float width);
    void setUseAutoWidth();
    std::optional<float> getFixedWidth() const noexcept { return fixedWidth; }
    float getAutoWidth() const { return menuItem->getMinimumWidth(); }
    float getItemWidth() const;
    float getItemHeight() const;

    void getIdealSize(int& width, int& height) override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    const int id;
    std::optional<float> fixedWidth;
    std::unique_ptr<MenuItem> menuItem;
};

} // namespace tamberly
