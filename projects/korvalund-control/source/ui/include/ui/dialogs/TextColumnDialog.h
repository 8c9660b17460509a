#pragma once

// The frame of the dialogs that say something in a few texts: the title in the heading font, a
// column of wrapped texts each hidden while it is empty, and closing as the dialog's own buttons
// do. A subclass owns the labels, adds them in its constructor and places the column. Message
// thread only.

#include "ui/modal/ModalDialog.h"

#include <vector>

namespace tamberly
{

class TextColumnDialog : public ModalDialog
{
public:
    ~TextColumnDialog() override;

protected:
    TextColumnDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher);

    // Adds the label below those added before, hidden until it has a text; `gapAbove` parts it
    // from a shown text above it.
    void addText(korvalund::Label& label, int fontId, float gapAbove);
    // Empty text hides the label.
    void setText(korvalund::Label& label, const juce::String& text);

    // The shown texts' height at that width, and their places from the top of the area.
    float getTextHeight(float width) const;
    void layOutText(juce::Rectangle<int> area);

    const korvalund::ActionDispatcher dispatcher;

private:
    struct ColumnText
    {
        korvalund::Label* label;
        float gapAbove;
    };

    std::vector<ColumnText> texts;
};

} // namespace tamberly
