/*
 * Runs the action mapped to a key pressed on one component, which must outlive the mapper.
 */
#include "korvalund/widgets/KeyMapper.h"

namespace korvalund
{

KeyMapper::KeyMapper(juce::Component& component)
    : component(component)
{
    component.addKeyListener(this);
}

KeyMapper::~KeyMapper()
{
    component.removeKeyListener(this);
}

void KeyMapper::addMapping(const juce::KeyPress& key, std::function<void()> action)
{
    actions[key] = std::move(action);
}

bool KeyMapper::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (origin != &component)
        return false;
    const auto found = actions.find(key);
    if (found == actions.end())
        return false;
    // The copy keeps the action alive even if it remaps its own key while running.
    if (const auto action = found->second)
        action();
    return true;
}

} // namespace korvalund
