/*
 * Builds two separate families of controls on the button classes. The text toggles take their
 * colours from the three fixed id sets of StyledTextButton, and MuteSoloButton replaces the answer
 * for the selected state alone. ToggleSwitch derives straight from Button, so it answers its own
 * target colours and thumb position and owns the animations for them.
 */
#pragma once

// On/off controls: the latching text button, the mixer's mute and solo latches, and the sliding
// switch. Message thread only.

#include "ui/buttons/TextButtonStyles.h"

namespace tamberly
{

class ToggleButton : public StyledTextButton
{
public:
    explicit ToggleButton(const juce::String& text);

    std::function<void(bool)> onToggled;

protected:
    // Lets a subclass supply its own colour sets; the public constructor takes only the text.
    ToggleButton(const juce::String& text, Style style);
};

class MuteSoloButton : public ToggleButton
{
public:
    enum class Variant
    {
        mute = 0,
        solo = 1,
    };

    // Hides the inherited colour struct of the same name: inside this class the plain name means
    // the label's form, and the colour sets need StyledTextButton::Style.
    enum class Style
    {
        abbreviated = 0,
        full = 1,
    };

    MuteSoloButton(Variant variant, Style style);

    void setOverridden(bool isOverridden);
    bool getOverridden() const noexcept { return overridden; }

    // Fixed at 36 whatever the label, so the abbreviated and full forms report the same minimum.
    float getMinimumWidth() const override { return 36.0f; }
    // Spelled as the layouts that call it spell it.
    float getMinumumHeight() const { return 24.0f; }

    korvalund::ColourState getSelectedColourState() const override;

private:
    const Variant variant;
    bool overridden = false;
};

juce::String getButtonTextForVariantAndStyle(MuteSoloButton::Variant variant, MuteSoloButton::Style style);
juce::String getScreenReaderButtonTitle(MuteSoloButton::Variant variant, bool overridden);

class ToggleSwitch : public Button
{
public:
    class Thumb : public juce::Component
    {
    public:
        Thumb();
        korvalund::Canvas canvas;
        korvalund::Icon tick;
        void resized() override;
    };

    ToggleSwitch();
    ~ToggleSwitch() override;

    float getMinimumWidth() const { return 36.0f; }
    float getMinimumHeight() const { return 20.0f; }
    juce::Point<int> getTargetThumbPosition() const;
    korvalund::ColourState getTargetColourState() const;

    const Thumb& getThumb() const noexcept { return thumb; }
    // The switch keeps ownership, so the pointer must not be deleted or outlive it.
    korvalund::ComponentPositionAnimation* getThumbAnimation() const noexcept { return thumbAnimation.get(); }
    korvalund::ComponentColourAnimation* getColourAnimation() const noexcept { return colourAnimation.get(); }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void handleStateChange();

    bool lastToggleState = false;
    korvalund::BorderedPanel track;
    Thumb thumb;
    // Members are destroyed in reverse order, so both animations, declared last, go before the
    // track and thumb.
    std::unique_ptr<korvalund::ComponentPositionAnimation> thumbAnimation;
    std::unique_ptr<korvalund::ComponentColourAnimation> colourAnimation;
};

} // namespace tamberly
