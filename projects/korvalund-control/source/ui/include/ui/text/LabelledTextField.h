#pragma once

// A text field with a title above it and an error message below it, as the dialogs that ask for
// a name use it. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/text/TextField.h"

#include "korvalund/widgets/Label.h"

namespace tamberly
{

class LabelledTextField : public korvalund::IgnoredComponent
{
public:
    using ChildComponentIds = componentIds::LabelledTextFieldIds;

    LabelledTextField();
    ~LabelledTextField() override;

    float getMinimumWidth() const;
    float getMinimumHeight(float width) const;

    // Also the editor's title: screen readers get the title there.
    void setTitleText(const juce::String& text);
    // An empty text clears the error.
    void setError(const juce::String& text);
    void clearError() { setError({}); }

    TextField& getTextField() noexcept { return textField; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const korvalund::Label& getErrorLabel() const noexcept { return errorLabel; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    TextField textField;
    korvalund::Label titleLabel;
    korvalund::Label errorLabel;
};

} // namespace tamberly
