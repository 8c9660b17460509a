#pragma once

// The abstract base of every labelled button: a rounded panel behind a label, optional icons before
// and after the text, an optional colour dot and padding. A style supplies three colour states
// (default, hovered, selected); the button chooses one, selected over hovered over default, and
// animates to it over 100 ms. Message thread only.

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "ui/buttons/Button.h"

#include <set>

namespace tamberly
{

class TextButton : public Button
{
public:
    enum ColourIds
    {
        colourIndicatorColourId = 0x30,
    };

    TextButton(const juce::String& text, int fontId);
    ~TextButton() override;

    std::function<void()> onLayoutChanged;
    std::function<bool()> forceHoverState;

    void setText(const juce::String& text);
    // What the label reads where the whole text does not fit (a name without its mode); the button
    // keeps its whole text for screen readers. Empty: the whole text, cut by the overflow.
    void setShortText(const juce::String& text);
    void setFontId(int fontId);
    void setPadding(juce::BorderSize<float> newPadding);
    juce::BorderSize<float> getPadding() const noexcept { return padding; }
    void setTextJustification(juce::Justification justification);
    void setTextOverflow(korvalund::Label::TextOverflow overflow);
    // Room kept free at the right of the text for a control laid over the button (a drop-down's
    // arrow), so that the text ends, or ends in its ellipsis, clear of it.
    void setTrailingSpace(int width);
    virtual void setPrimaryIcon(std::unique_ptr<korvalund::Icon> icon);
    void clearPrimaryIcon();
    void setSecondaryIcon(std::unique_ptr<korvalund::Icon> icon);
    void clearSecondaryIcon();
    // The room between the text and the icon after it, 4 unless set: a drop-down's chevron that
    // close to its longest item reads as part of the text.
    void setSecondaryIconGap(float gap);
    void setSecondaryIconBackgroundColour(juce::Colour colour);
    void setColourIndicatorVisibility(bool shouldBeVisible);
    virtual void setCornerRadius(float radius);
    float getCornerRadius() const { return background.getCornerRadius(); }
    virtual void setCornersToRound(const std::set<korvalund::Corners>& corners);
    void setBorderThickness(float thickness);
    void setMinimumWidth(float width) { minimumWidth = width; }

    virtual float getMinimumWidth() const;
    float getMinimumWidth(const juce::String& text) const;
    virtual float getMinimumHeight() const;

    virtual korvalund::ColourState getDefaultColourState() const = 0;
    virtual korvalund::ColourState getHoveredColourState() const = 0;
    virtual korvalund::ColourState getSelectedColourState() const = 0;
    korvalund::ColourState getCurrentColourState() const;

    void updateColourState();
    void updateColourStateWithoutTransition();

    const korvalund::Label& getLabel() const noexcept { return label; }
    const korvalund::BorderedPanel& getBackground() const noexcept { return background; }
    const korvalund::Icon* getPrimaryIcon() const noexcept { return primaryIcon.get(); }
    const korvalund::Icon* getSecondaryIcon() const noexcept { return secondaryIcon.get(); }
    const korvalund::Canvas& getColourIndicator() const noexcept { return colourIndicator; }
    korvalund::ComponentColourAnimation* getColourAnimation() const noexcept { return colourAnimation.get(); }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void relayout();

    korvalund::BorderedPanel background;
    korvalund::Label label;
    std::unique_ptr<korvalund::Icon> primaryIcon;
    std::unique_ptr<korvalund::Icon> secondaryIcon;
    korvalund::BorderedPanel secondaryIconBackground;
    korvalund::Canvas colourIndicator;
    float minimumWidth = 0.0f;
    // What the label shows, whole or as the short text: the text given to the constructor or to
    // setText. The button text alone may say more for a screen reader (a drop-down's "Input mode,
    // Mic"), or name a button whose label is drawn by its owner (a mix tab's name editor).
    juce::String wholeText;
    juce::String shortText;
    int trailingSpace = 0;
    float secondaryIconGap = 4.0f;
    juce::BorderSize<float> padding;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

// The colour ids of a text button's children, in the order every style lists them.
korvalund::ColourState makeTextButtonColourState(
    const juce::Component& button, int backgroundId, int borderId, int textId, int iconId);

// The natural size of an icon, 0 without one.
float getIconWidth(const korvalund::Icon* icon);
float getIconHeight(const korvalund::Icon* icon);

} // namespace tamberly
