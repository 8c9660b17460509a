#pragma once

// The text button styles: each fixes the geometry and font and answers the three colour states
// from the look and feel's colour ids. Link buttons open only well-formed web addresses.
// Message thread only.

#include "ui/buttons/TextButton.h"

namespace tamberly
{

// The look-and-feel colour ids of one style's state: background, border, text, icon. An empty
// state (all -1) changes nothing.
struct ColourIdSet
{
    int background = -1;
    int border = -1;
    int text = -1;
    int icon = -1;

    bool isEmpty() const noexcept { return background < 0; }
};

korvalund::ColourState makeColourState(const juce::Component& button, const ColourIdSet& ids);

// A text button whose three states are fixed sets of colour ids.
class StyledTextButton : public TextButton
{
public:
    korvalund::ColourState getDefaultColourState() const override;
    korvalund::ColourState getHoveredColourState() const override;
    korvalund::ColourState getSelectedColourState() const override;

protected:
    struct Style
    {
        ColourIdSet normal;
        ColourIdSet hovered;
        ColourIdSet selected;
    };

    StyledTextButton(const juce::String& text, int fontId, Style style);

private:
    Style style;
};

class PrimaryButton : public StyledTextButton
{
public:
    explicit PrimaryButton(const juce::String& text = {});
};

class PrimaryButtonCompact : public PrimaryButton
{
public:
    static const juce::BorderSize<float>& paddingWithIcon;
    static const juce::BorderSize<float>& paddingWithoutIcon;

    explicit PrimaryButtonCompact(const juce::String& text);
    // The padding follows whether an icon is given; a null icon removes the icon.
    void setPrimaryIcon(std::unique_ptr<korvalund::Icon> icon) override;
};

class SecondaryButton : public StyledTextButton
{
public:
    explicit SecondaryButton(const juce::String& text = {});
};

class SecondaryButtonCompact : public SecondaryButton
{
public:
    explicit SecondaryButtonCompact(const juce::String& text = {});
};

class TertiaryButton : public StyledTextButton
{
public:
    explicit TertiaryButton(const juce::String& text);
};

class DangerButton : public StyledTextButton
{
public:
    explicit DangerButton(const juce::String& text = {});
};

class SecondaryRoutingButton : public StyledTextButton
{
public:
    explicit SecondaryRoutingButton(const juce::String& text);
};

// What a link button does when clicked: open a well-formed web address, then report it.
struct LinkBehaviour
{
    std::function<void()> onLinkClicked;
    // As text: see ui/Browser.h.
    juce::String address;

    void install(Button& button);
};

class PrimaryLinkButton : public PrimaryButton, public LinkBehaviour
{
public:
    explicit PrimaryLinkButton(const juce::String& text);
    void setUrl(const juce::URL& newUrl) { address = newUrl.toString(true); }
    void setUrl(const juce::String& newAddress) { address = newAddress; }
};

class SecondaryLinkButton : public SecondaryButton, public LinkBehaviour
{
public:
    explicit SecondaryLinkButton(const juce::String& text);
    void setUrl(const juce::URL& newUrl) { address = newUrl.toString(true); }
    void setUrl(const juce::String& newAddress) { address = newAddress; }
};

// A text-only link: its label in the hyperlink colours.
class HyperlinkButton : public Button
{
public:
    HyperlinkButton();
    HyperlinkButton(const juce::String& text, const juce::String& address, int fontId);
    HyperlinkButton(const juce::String& text, const juce::URL& url, int fontId);
    ~HyperlinkButton() override;

    std::function<void()> onLinkClicked;

    void setText(const juce::String& text);
    void setUrl(const juce::URL& newUrl) { address = newUrl.toString(true); }
    void setUrl(const juce::String& newAddress) { address = newAddress; }
    const juce::String& getUrl() const noexcept { return address; }
    void setFontId(int fontId);
    void setTextWrappingEnabled(bool shouldWrap);
    float getMinimumWidth() const { return label.getMinimumWidth(); }
    float getMinimumHeight(float width) const { return label.getMinimumHeight(width); }

    juce::Colour getCurrentColour() const;
    void updateColourState();
    void updateColourStateWithoutTransition();

    const korvalund::Label& getLabel() const noexcept { return label; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void relayoutIfSized();

    korvalund::Label label;
    // As text: see ui/Browser.h.
    juce::String address;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

} // namespace tamberly
