/*
 * Shows state through icons, pictures and colour instead of a plain labelled face. IconButton owns
 * up to three icons over a rounded background; ticking it calls for two changes, one of colours
 * and one of which icon shows, each with an animated and an immediate form. GlowingKnobIcon is no
 * button but three stacked images whose glow is set through their alpha. PresetsButton combines
 * three labels with a background and animates their colours as IconButton does.
 */
#pragma once

// Self-drawn controls of the kit: the icon-only button (tool, ellipsis and menu-opening buttons)
// whose selected icon cross-fades in when ticked, the picture of the device knob with a two-stage
// glow, and the header's presets button. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "ui/buttons/Button.h"

#include <set>

namespace tamberly
{

// Room kept around a control's content: left, right, top, bottom.
struct Margin
{
    // The order differs from juce::BorderSize, which takes top, left, bottom, right. The values 4,
    // 8, 2, 2 mean left 4 and right 8 here, but top 4 and left 8 there, so do not copy a list from
    // one to the other.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class IconButton : public Button
{
public:
    IconButton();
    explicit IconButton(std::unique_ptr<korvalund::Icon> icon);
    explicit IconButton(const juce::MemoryBlock& svg);
    ~IconButton() override;

    static std::unique_ptr<IconButton> buildEllipsisMenuButton(const juce::String& componentId);

    // Takes ownership of the icon. A pointer obtained earlier from getPrimaryIcon() must not be
    // used after this call.
    void setPrimaryIcon(std::unique_ptr<korvalund::Icon> icon);
    void setPrimaryIcon(const juce::MemoryBlock& svg);
    void setSelectedIcon(std::unique_ptr<korvalund::Icon> icon);
    void setSecondaryIcon(std::unique_ptr<korvalund::Icon> icon);
    void clearSecondaryIcon();

    // Stores the value without a layout: a button already on screen keeps its icons in place until
    // the next performLayout().
    void setMargin(Margin newMargin) { margin = newMargin; }
    Margin getMargin() const noexcept { return margin; }
    void setIconSpacing(float spacing);
    void setShowHoverStateWhileSelected(bool shouldShow);
    void setCornerRadius(float radius) { background.setCornerRadius(radius); }
    void setCornersToRound(const std::set<korvalund::Corners>& corners) { background.setCornersToRound(corners); }
    void setBorderThickness(float thickness) { background.setBorderThickness(thickness); }

    void show();
    void hide();
    void showWithoutTransition() { setAlpha(1.0f); }
    // Changes the alpha alone: isVisible() stays true, and the button keeps its place in the
    // layout and can still receive clicks.
    void hideWithoutTransition() { setAlpha(0.0f); }

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    korvalund::ColourState getCurrentColourState() const;
    korvalund::ColourState getDefaultColourState() const;
    korvalund::ColourState getHoveredColourState() const;
    korvalund::ColourState getSelectedColourState() const;
    void updateColourState();
    void updateColourStateWithoutTransition();
    void updateIcon();
    void updateIconWithoutTransition();
    // Public and separate from resized() so that the icons can be placed again while the size
    // stays the same, which JUCE does not report.
    void performLayout();

    // Null while the slot is empty, as with the two getters below, so test the result before use.
    const korvalund::Icon* getPrimaryIcon() const noexcept { return primaryIcon.get(); }
    const korvalund::Icon* getSelectedIcon() const noexcept { return selectedIcon.get(); }
    const korvalund::Icon* getSecondaryIcon() const noexcept { return secondaryIcon.get(); }

    void resized() override { performLayout(); }
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    // Both ids are plain ints, so swapping them compiles and merely gives wrong colours: the
    // icon's comes first.
    korvalund::ColourState makeState(int iconId, int backgroundId) const;
    // Takes the slot by reference so that one routine can serve all three icons.
    void replaceIcon(std::unique_ptr<korvalund::Icon>& slot, std::unique_ptr<korvalund::Icon> icon);
    void layoutIfSized();

    // Overrides the zeros of Margin itself: a single icon 16 wide takes 4 + 16 + 4 = 24 units
    // across.
    Margin margin { 4, 4, 4, 4 };
    float iconSpacing = 0.0f;
    bool showHoverStateWhileSelected = false;
    korvalund::BorderedPanel background;
    std::unique_ptr<korvalund::Icon> primaryIcon;
    std::unique_ptr<korvalund::Icon> selectedIcon;
    std::unique_ptr<korvalund::Icon> secondaryIcon;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
    std::unique_ptr<korvalund::ComponentOpacityAnimation> visibilityAnimation;
    // A cross-fade needs two animations, as one icon's opacity rises while the other's falls. Both
    // are declared after the icons and so are destroyed before them.
    std::unique_ptr<korvalund::ComponentOpacityAnimation> primaryIconFade;
    std::unique_ptr<korvalund::ComponentOpacityAnimation> selectedIconFade;
};

// Takes pointers because either icon may be absent: spacing separates two icons, and one alone has
// nothing to stand apart from.
float getIconSpacing(const korvalund::Icon* primary, const korvalund::Icon* secondary, float spacing);

// The device knob with a glow that dims in two stages.
class GlowingKnobIcon : public juce::Component
{
public:
    GlowingKnobIcon();

    // The first glow layer carries the first half of the opacity, the second the rest.
    void setGlowOpacity(float opacity);
    // Read back from the component, which stores its alpha in 255 steps: 0.5 returns as 128 / 255,
    // about 0.502. Compare with a tolerance.
    float getFirstGlowAlpha() const { return firstGlow.getAlpha(); }
    float getSecondGlowAlpha() const { return secondGlow.getAlpha(); }

    // Counted in logical units: a picture 96 pixels wide needs 48.
    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::ImageComponent base;
    juce::ImageComponent firstGlow;
    juce::ImageComponent secondGlow;
};

// The pictures are drawn at twice their logical size.
juce::Rectangle<int> getLogicalKnobIconSize(const juce::Image& image);

class PresetsButton : public Button
{
public:
    // The name shown while no preset is active: an em dash.
    static const juce::String& noPresetName;

    PresetsButton();
    ~PresetsButton() override;

    void setPresetName(const juce::String& name);
    void setAsteriskVisibility(bool shouldBeVisible);

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void updateColours();
    void updateColoursWithoutTransition();
    void updatePresetLabelColour();
    korvalund::ColourState getCurrentColourState() const;

    const korvalund::Label& getPresetNameLabel() const noexcept { return presetNameLabel; }
    const korvalund::Label& getAsteriskLabel() const noexcept { return asteriskLabel; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::BorderedPanel background;
    // Name, asterisk and title are separate labels so that each can be placed, coloured or hidden
    // without touching the text of the others.
    korvalund::Label presetNameLabel;
    korvalund::Label asteriskLabel;
    korvalund::Label titleLabel;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

} // namespace tamberly
