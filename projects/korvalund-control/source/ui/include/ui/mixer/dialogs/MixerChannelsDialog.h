#pragma once

// The frame of the two "Mixer channels" dialogs: a scrolling list with one stereo/mono row per
// stereo mixer channel of the active mix, in ascending order of the pair's main source, with a
// faint divider between neighbours. It builds the rows on every device connection, keeps their
// split states and hidden flags in step with the model and tells its host when its height
// changes; the concrete dialog supplies the lines (RowContent, which offers setHidden(bool)) and
// dispatches the actions. Message thread only.

#include "ui/modal/ModalDialog.h"
#include "ui/routing/StereoMonoRow.h"

#include "model/Model.h"

#include <map>
#include <memory>
#include <vector>

namespace tamberly
{

// The routing dialog's header line: the same message for every count, 1 included.
juce::String getChannelsRemainingText(const Model& model);

namespace mixerChannelsDialog
{

inline constexpr float minimumWidth = 302.0f;
// The most of the list the dialog asks room for; the rest scrolls.
inline constexpr float maximumListHeight = 347.0f;
inline constexpr int listBottomPadding = 6;

// A component id made of the prefix and the channel's name, slashes left out.
juce::String makeChannelComponentId(const juce::String& prefix, const juce::String& channelName);

} // namespace mixerChannelsDialog

template <typename RowContent>
class MixerChannelsDialog : public ModalDialog, public Model::Listener
{
public:
    using Row = StereoMonoRow<RowContent>;
    using Rows = std::map<vov::SourceId, std::unique_ptr<Row>>;
    using ChildComponentIds = componentIds::MixerChannelsDialogIds;

    MixerChannelsDialog(Modal::Dialog kind, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixerChannelsDialog() override;

    // After a row's height changed; the host lays itself out again.
    std::function<void()> onHeightChanged;

    // Keyed by the pair's main (left) source.
    const Rows& getRows() const noexcept { return rows; }
    Row* findRow(const vov::SourceId& mainId) const;
    const std::vector<std::unique_ptr<korvalund::Canvas>>& getDividers() const noexcept { return dividers; }
    // The rows, a pixel for each divider line when there is more than one row, and the bottom padding.
    int getListHeight() const;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    void onTamberlyDeviceConnected() override;
    void onModelMixerSplitToMonoChanged(const vov::MixId& mixId, const StereoMixerChannel& channel) override;
    void onModelMixerChannelHiddenChanged(const vov::MixId& mixId, const MonoMixerChannel& channel) override;

protected:
    // The row of a pair with its three lines in the pair's state, not animated.
    virtual std::unique_ptr<Row> buildItem(const StereoMixerChannel& channel) = 0;

    // Registers with the model, building the list at once when a device is shown. The concrete
    // dialog calls it at the end of its constructor: building a row needs its buildItem.
    void listenToModel();
    // Puts the row in the pair's split state at once and has its button ask for the other state.
    void setUpSplitting(Row& row, const StereoMixerChannel& channel);

    Model model;
    const korvalund::ActionDispatcher dispatcher;

private:
    void rowHeightChanged();
    float getRowsHeight() const;

    Rows rows;
    std::vector<std::unique_ptr<korvalund::Canvas>> dividers;
};

} // namespace tamberly
