#pragma once

// The drop-down from which the user picks what feeds an output: one submenu per routing source
// group of the device. The stereo kind offers pairs; the mono kind offers single channels, a mix
// as a "Left" / "Right" submenu. The entries are built once, their rows when the menu first
// shows; their texts follow the user's custom names, and a warning icon on the button flags a
// selected source that is unavailable. It never dispatches: its row reads the selection. Message
// thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButton.h"
#include "ui/menus/RadioPopupMenu.h"

#include "model/Model.h"

#include <optional>

namespace tamberly
{

// An item's id is its source's number + 1, so that no source item takes the id 0; a pair's item
// takes its left channel's.
int toMenuId(const vov::SourceId& id);
vov::SourceId fromMenuId(int menuId);

// The name followed by " (<custom name>)" when the user named the source, else the name.
juce::String withCustomNameAdded(const juce::String& name, const RoutingSource& source, const Model& model);
// The text before its first " (".
juce::String withCustomNameRemoved(const juce::String& text);

std::optional<juce::PopupMenu::Item> getFirstItem(const juce::PopupMenu& menu);
bool isSubMenuItem(const juce::PopupMenu::Item& item);
bool isMixItem(const juce::PopupMenu::Item& item);

class RoutingSourcesDropdown : public RadioPopupMenu, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::RoutingSourcesDropdownIds;

    class RoutingDropDownButton : public TextButton
    {
    public:
        RoutingDropDownButton();

        // An empty text leaves the icon out of the keyboard focus order.
        void showWarningIcon(const juce::String& text);
        void hideWarningIcon();
        const korvalund::Icon& getWarningIcon() const noexcept { return warningIcon; }

        korvalund::ColourState getDefaultColourState() const override;
        korvalund::ColourState getHoveredColourState() const override;
        korvalund::ColourState getSelectedColourState() const override;

        void resized() override;

    private:
        korvalund::Icon warningIcon;
    };

    RoutingSourcesDropdown(const Model& model, bool isStereo);
    ~RoutingSourcesDropdown() override;

    bool offersStereoSources() const noexcept { return isStereo; }

    // None while nothing is ticked or the ticked source is gone from the model.
    std::optional<RoutingSource> getSelectedSource() const;
    std::optional<vov::SourceId> getSelectedSourceId() const;
    // Never notifies. No source, or one the menu does not offer, leaves nothing ticked.
    void setSelectedSource(const std::optional<RoutingSource>& source);
    void setSelectedSourceId(const vov::SourceId& id);

    juce::String getWarningText() const;
    void showWarningIcon(const juce::String& text);
    void hideWarningIcon();
    // Shown exactly while a ticked source is unavailable.
    void updateWarningIcon();

    RoutingDropDownButton* getRoutingButton() const;

    void onMixerAvailabilityChanged(const Model& model) override;
    void onRoutingSourceAvailabilityChanged(const Model& model) override;
    void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;

protected:
    // A routing page holds a drop-down per output, each offering every source: the entries stay
    // plain (text, id and tick) until the menu first shows, and only then get their rows.
    void prepareMenuToShow() override;

private:
    void addSourcesFromGroup(const RoutingSourceGroup& group);

    Model model;
    const bool isStereo;
};

} // namespace tamberly
