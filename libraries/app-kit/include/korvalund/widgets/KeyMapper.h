#pragma once

// Keyboard shortcuts bound to one component: a mapped key pressed in that component runs its
// action and is consumed, even when the action is empty (so the key never reaches the parent).
// The component must outlive the mapper. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_map>

namespace korvalund
{

struct KeyPressHash
{
    std::size_t operator()(const juce::KeyPress& key) const noexcept
    {
        return static_cast<std::size_t>(key.getTextDescription().hashCode64());
    }
};

class KeyMapper : public juce::KeyListener
{
public:
    explicit KeyMapper(juce::Component& component);
    ~KeyMapper() override;

    void addMapping(const juce::KeyPress& key, std::function<void()> action);

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

private:
    juce::Component& component;
    std::unordered_map<juce::KeyPress, std::function<void()>, KeyPressHash> actions;
};

} // namespace korvalund

namespace korvalund
{

// Return and Space without modifiers click the button, as a mouse click would.
template <typename ButtonType>
class ButtonKeyMapper : public KeyMapper
{
public:
    explicit ButtonKeyMapper(ButtonType& button)
        : KeyMapper(button)
    {
        addMapping(juce::KeyPress(juce::KeyPress::returnKey), [&button] { button.triggerClick(); });
        addMapping(juce::KeyPress(juce::KeyPress::spaceKey), [&button] { button.triggerClick(); });
    }
};

} // namespace korvalund

namespace korvalund
{

// Arrow keys step the slider by its interval, Backspace and Delete return it to its default.
// Keys with modifiers are left to others.
template <typename SliderType>
class SliderKeyMapper : public KeyMapper
{
public:
    explicit SliderKeyMapper(SliderType& slider)
        : KeyMapper(slider)
    {
        for (const auto key : { juce::KeyPress::upKey, juce::KeyPress::rightKey })
            addMapping(juce::KeyPress(key), [&slider] { slider.increment(); });
        for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::leftKey })
            addMapping(juce::KeyPress(key), [&slider] { slider.decrement(); });
        for (const auto key : { juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey })
            addMapping(juce::KeyPress(key), [&slider] { slider.resetValue(); });
    }
};

} // namespace korvalund
