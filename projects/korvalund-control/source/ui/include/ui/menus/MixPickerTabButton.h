#pragma once

// One tab of the mix picker: a toggle button with the mix's (or the user's) name, a thin meter, a
// line in the mix's colour and an ellipsis menu shown on hover (rename, copy, paste, colour).
// Everything it changes goes to the action bus; it never writes the model. Message thread only.

#include "ui/menus/ActionPopupMenu.h"
#include "ui/meters/MiniMeters.h"
#include "ui/text/TextField.h"
#include "ui/buttons/Toggles.h"

#include "model/Mix.h"
#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"

namespace tamberly
{

class MixPickerTabButton : public ToggleButton
{
public:
    enum class CheckForKeyboardFocus
    {
        yes = 0,
        no = 1,
    };

    enum MenuItemIds
    {
        renameItemId = 1,
        copyItemId = 2,
        pasteItemId = 3,
        colourItemId = 4,
    };

    static inline const juce::String nameLabelId { "mixNameLabel" };
    static inline const juce::String metersId { "mixMeters" };
    static inline const juce::String menuId { "mixEllipsisMenu" };

    MixPickerTabButton(const Mix& mix, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixPickerTabButton() override;

    const Mix& getMix() const noexcept { return mix; }
    void setAccentColour(juce::Colour colour) { accentColour = colour; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    bool isEditing() const noexcept { return editing; }

    // Enables or disables the menu's "Paste mix" item.
    void setPasteEnabled(bool enabled);

    void updateStyles();
    void updateInteractionState(CheckForKeyboardFocus check);
    void submitCustomName();

    float getMinimumHeight() const override;

    korvalund::ColourState getDefaultColourState() const override;
    korvalund::ColourState getHoveredColourState() const override;
    korvalund::ColourState getSelectedColourState() const override;

    EditableLabel& getNameEditor() noexcept { return nameEditor; }
    MiniMeters& getMeters() noexcept { return meters; }
    ActionPopupMenu& getMenu() noexcept { return menu; }
    const korvalund::Canvas& getColourBar() const noexcept { return colourBar; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void buttonStateChanged() override;
    void resized() override;

private:
    // The custom name of the mix's pair when one is set, else the mix name.
    juce::String getDisplayedName() const;
    void setEditorText(const juce::String& text);
    bool isMenuComingIntoView() const;

    Mix mix;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    juce::Colour accentColour;
    bool editing = false;
    EditableLabel nameEditor;
    MiniMeters meters;
    korvalund::Canvas colourBar;
    ActionPopupMenu menu;
    korvalund::ComponentOpacityAnimation menuFade;
};

} // namespace tamberly
