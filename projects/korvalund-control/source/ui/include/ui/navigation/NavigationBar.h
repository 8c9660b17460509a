#pragma once

// The column of page buttons: each item an icon with a caption above or beside it, a latching
// button with three colour states; the bar owns its items and selects one by component id on
// its owner's request. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "ui/buttons/Button.h"

namespace tamberly
{

class NavigationItem : public Button
{
public:
    enum class Layout
    {
        vertical = 0,
        horizontal = 1,
    };

    NavigationItem(const juce::String& text, const juce::MemoryBlock& svgIcon);
    ~NavigationItem() override;

    void setLayout(Layout newLayout);
    Layout getLayout() const noexcept { return layout; }
    juce::BorderSize<float> getPadding() const;

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getHoveredColourState() const;
    korvalund::ColourState getSelectedColourState() const;
    korvalund::ColourState getCurrentColourState() const;
    void updateColourState();
    void updateColourStateWithoutTransition();

    const korvalund::Label& getLabel() const noexcept { return label; }
    const korvalund::Icon& getIcon() const noexcept { return icon; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::BorderedPanel background;
    korvalund::Label label;
    korvalund::Icon icon;
    Layout layout = Layout::vertical;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

void performVerticalLayout(korvalund::Icon& icon, korvalund::Label& label, juce::Rectangle<float> area);
void performHorizontalLayout(korvalund::Icon& icon, korvalund::Label& label, juce::Rectangle<float> area);

class NavigationBar : public juce::Component, public korvalund::FocusOutline::Target
{
public:
    // A Tab stop of its own: the shared focus outline shows where the keyboard stands.
    FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return FocusOutlineBehaviour::show; }
    static constexpr float minimumWidth = 72.0f;

    NavigationBar();
    ~NavigationBar() override;

    void addItem(std::unique_ptr<NavigationItem> item);
    void clearItems();
    bool containsItem(const juce::String& id) const;
    void setSelectedItem(const juce::String& id);
    NavigationItem* findSelectedItem() const;
    NavigationItem* findFirstItem() const;
    float getMinimumWidth() const;
    float getContentWidth() const;
    int getNumberOfItems() const { return items.size(); }
    NavigationItem* getItem(int index) const { return items[index]; }

    void resized() override;

private:
    juce::OwnedArray<NavigationItem> items;
};

} // namespace tamberly
