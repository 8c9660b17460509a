#pragma once

// The "Mixer channels" dialog of a device whose mixer inputs are chosen by the user: every stereo
// pair of the active mix with a check box, ticked while the pair (or, split, each channel) has a
// mixer channel, and a header line counting the channels still free. A tick shows the model's
// hidden flag only: a click asks for the channel to be added or removed, and the box changes once
// the model reports the new flag, so a refused add never looks like a success. Boxes that would
// ask for more than fits are disabled. Message thread only.

#include "ui/buttons/Choices.h"
#include "ui/mixer/dialogs/MixerChannelsDialog.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

// One line of a row: the stereo pair or one of its mono channels.
class MixerChannelRoutingRowContent : public juce::Component
{
public:
    using ChildComponentIds = componentIds::MixerChannelRoutingRowContentIds;

    explicit MixerChannelRoutingRowContent(const MixerChannel& channel);
    ~MixerChannelRoutingRowContent() override;

    // The user asked for the tick state given; the box itself waits for setHidden.
    std::function<void(bool)> onCheckedChanged;

    // Ticked exactly while the channel is not hidden; never calls onCheckedChanged.
    void setHidden(bool hidden);
    bool isChecked() const;

    Checkbox& getCheckbox() noexcept { return addRemoveCheckbox; }
    const korvalund::Label& getNameLabel() const noexcept { return nameLabel; }

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::BorderedPanel background;
    korvalund::Label nameLabel;
    Checkbox addRemoveCheckbox;
};

extern template class MixerChannelsDialog<MixerChannelRoutingRowContent>;

class MixerChannelRoutingDialog : public MixerChannelsDialog<MixerChannelRoutingRowContent>
{
public:
    MixerChannelRoutingDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);

    // Only what still fits can be ticked: with one channel free no stereo pair, with none only
    // removals, and a split pair joins only when both its channels agree.
    void updateRowEnablement();

    void onTamberlyDeviceConnected() override;
    void onNumMixerChannelsRemainingChanged(const Model& changed) override;
    // A tick follows the model, so the boxes it frees or locks follow it too.
    void onModelMixerChannelHiddenChanged(const vov::MixId& mixId, const MonoMixerChannel& channel) override;

protected:
    std::unique_ptr<Row> buildItem(const StereoMixerChannel& channel) override;

private:
    void updateRemainingChannels();
};

} // namespace tamberly
