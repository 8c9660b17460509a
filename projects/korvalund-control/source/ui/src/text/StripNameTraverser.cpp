/*
 * Picks the next focus stop in two ways. From a text editor being edited, focus goes to the
 * neighbouring name field, which opens for editing as well; otherwise, or with no neighbour, the
 * framework's own order applies.
 */
#include "ui/text/StripNameTraverser.h"

#include "ui/text/TextField.h"

namespace tamberly
{

juce::Component* StripNameTraverser::getNextComponent(juce::Component* current)
{
    return step(current, true);
}

juce::Component* StripNameTraverser::getPreviousComponent(juce::Component* current)
{
    return step(current, false);
}

juce::Component* StripNameTraverser::step(juce::Component* current, bool forwards)
{
    // An idle TextField keeps its editor read-only with the caret hidden, so this matches only an
    // edit in progress.
    if (auto* editor = dynamic_cast<juce::TextEditor*>(current);
        editor != nullptr && editor->isCaretVisible() && ! editor->isReadOnly())
    {
        if (auto* field = findNeighbouringNameField(*editor, forwards))
        {
            if (auto* textField = dynamic_cast<TextField*>(field))
                textField->setKeyboardFocusActivatesEditor(true);
            return field;
        }
    }
    auto* next = forwards ? juce::KeyboardFocusTraverser::getNextComponent(current)
                          : juce::KeyboardFocusTraverser::getPreviousComponent(current);
    // Also clears the flag that an earlier jump between names left set.
    if (dynamic_cast<juce::TextEditor*>(next) != nullptr)
        if (auto* field = next->findParentComponentOfClass<TextField>())
            field->setKeyboardFocusActivatesEditor(false);
    return next;
}

} // namespace tamberly
