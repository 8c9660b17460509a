#pragma once

// Tab and Shift+Tab over the name fields of a row of strips: while a name is being edited, the key
// moves straight into editing the neighbouring strip's name; ordinary tabbing onto a name field
// focuses it without starting an edit. Each row says which strip is the neighbour. Message thread
// only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class StripNameTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;

protected:
    // The name field that editing moves on to from the editor, in that direction; nullptr where
    // ordinary tabbing takes over.
    virtual juce::Component* findNeighbouringNameField(juce::TextEditor& editor, bool forwards) = 0;

private:
    juce::Component* step(juce::Component* current, bool forwards);
};

} // namespace tamberly
