#pragma once

// The "Mixer channels" dialog of a device whose mixer inputs are fixed: every stereo pair of the
// active mix with an eye button that hides the channel's strip on the Mixer page or shows it
// again. Hiding is a view setting the model always takes, so the eye shows the user's choice at
// once; the label dims once the model reports the channel hidden. Message thread only.

#include "ui/buttons/IconButton.h"
#include "ui/mixer/dialogs/MixerChannelsDialog.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

// One line of a row: the stereo pair or one of its mono channels.
class MixerChannelVisibilityRowContent : public juce::Component
{
public:
    using ChildComponentIds = componentIds::MixerChannelVisibilityRowContentIds;

    explicit MixerChannelVisibilityRowContent(const MixerChannel& channel);
    ~MixerChannelVisibilityRowContent() override;

    // The user toggled the eye; true = hidden.
    std::function<void(bool)> onHiddenChanged;

    // The closed eye and a dimmed label exactly while hidden; never calls onHiddenChanged.
    void setHidden(bool hidden);

    IconButton& getShowHideButton() noexcept { return showHideButton; }
    const korvalund::Label& getNameLabel() const noexcept { return nameLabel; }

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::BorderedPanel background;
    korvalund::Label nameLabel;
    IconButton showHideButton;
};

extern template class MixerChannelsDialog<MixerChannelVisibilityRowContent>;

class MixerChannelVisibilityDialog : public MixerChannelsDialog<MixerChannelVisibilityRowContent>
{
public:
    MixerChannelVisibilityDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);

protected:
    std::unique_ptr<Row> buildItem(const StereoMixerChannel& channel) override;
};

} // namespace tamberly
