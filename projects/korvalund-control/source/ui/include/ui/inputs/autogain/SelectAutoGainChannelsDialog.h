#pragma once

// The first dialog of a multi-channel auto-gain run: the user ticks the inputs to set, then starts
// or cancels. Inputs come as stereo pairs; a linked pair is ticked as one. The ticks are the
// model's: a change goes out as the new selection and the model's answer ticks the boxes. Message
// thread only.

#include "ui/buttons/Choices.h"
#include "ui/inputs/autogain/AutoGainDialog.h"

#include "model/Model.h"

#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

// A development aid for simulated devices: with Ctrl held while the ticks change, the ticked
// channels' next runs fail; with Alt too, only every other one's (the first, the third...).
std::vector<vov::SourceId> getChannelsToSabotageAutoGainOn(const std::vector<vov::SourceId>& channels);

class AutoGainCheckbox : public Checkbox
{
public:
    explicit AutoGainCheckbox(const juce::String& text);

    void lookAndFeelChanged() override;
};

class AutoGainCheckboxPair : public Button, public Model::Listener
{
public:
    AutoGainCheckboxPair(const StereoInputPair& pair, const Model& model);
    ~AutoGainCheckboxPair() override;

    // Called whenever the user changes a tick of this pair.
    std::function<void()> onSelectedChannelsChanged;

    void updateLinkedState();
    bool isLinked() const;
    // The left channel if ticked, then the right one if ticked.
    std::vector<vov::SourceId> getSelectedChannels() const;
    void setChannelSelected(const vov::SourceId& id, bool selected);
    // Also enables or disables the pair, and with it both boxes.
    void setChannelEnabled(const vov::SourceId& id, bool enabled);
    void clearToggleStates();

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    AutoGainCheckbox& getLeftCheckbox() noexcept { return leftCheckbox; }
    AutoGainCheckbox& getRightCheckbox() noexcept { return rightCheckbox; }
    const korvalund::Icon& getLinkedIcon() const noexcept { return linkedIcon; }

    void resized() override;

    void onModelChannelLinkChanged(const InputChannel& channel) override;

private:
    StereoInputPair pair;
    AutoGainCheckbox leftCheckbox;
    AutoGainCheckbox rightCheckbox;
    korvalund::Icon linkedIcon;
    Model model;
};

class AutoGainCheckboxGroup : public juce::Component
{
public:
    void addCheckboxPair(std::unique_ptr<AutoGainCheckboxPair> pair);
    void clearCheckboxes();

    std::vector<vov::SourceId> getAllSelectedChannels() const;
    void setChannelSelected(const vov::SourceId& id, bool selected);
    void setChannelEnabled(const vov::SourceId& id, bool enabled);
    void clearToggleStates();

    int getGroupWidth() const;
    int getGroupHeight() const;
    const std::vector<std::unique_ptr<AutoGainCheckboxPair>>& getPairs() const noexcept { return pairs; }

    void resized() override;

private:
    std::vector<std::unique_ptr<AutoGainCheckboxPair>> pairs;
};

class SelectAutoGainChannelsDialog : public ModalDialog, public Model::Listener
{
public:
    static constexpr int descriptionFontId = autoGainDialog::descriptionFontId;

    SelectAutoGainChannelsDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~SelectAutoGainChannelsDialog() override;

    void setChannelSelected(const vov::SourceId& id, bool selected);
    void updatePrimaryButtonEnablement();
    void updateCheckboxEnablements();

    const korvalund::Label& getDescription() const noexcept { return description; }
    AutoGainCheckboxGroup& getGroup() noexcept { return group; }

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModelInputModeChanged(const InputChannel& channel) override;
    void onModelAutoGainStateChanged(const Model& changed) override;

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;
    void visibilityChanged() override;

private:
    void sendSelection();
    void layOutIfSized();

    korvalund::Label description;
    AutoGainCheckboxGroup group;
    Model model;
    const korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
