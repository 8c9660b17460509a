#pragma once

// The controls of one channel strip of the inputs page: the channel number, the stereo-link mark,
// the level meter with its peak indicator, the preamp gain knob, the auto-gain button, and the
// preamp toggles and drop-downs the channel has. Every user change goes out as one action; a
// control moves only when the model reports what the device accepted. Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/DelayedTask.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"
#include "ui/inputs/PreampControls.h"
#include "ui/menus/DropDownButtons.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/meters/MonoLevelMeter.h"
#include "ui/meters/PeakIndicatorResetWatch.h"
#include "ui/sliders/Knob.h"
#include "ui/text/TextField.h"

#include <memory>
#include <optional>

namespace tamberly
{

class InputChannelControls : public juce::Component,
                             public Model::Listener,
                             private MeterRefreshClient,
                             public std::enable_shared_from_this<InputChannelControls>
{
public:
    struct ChildComponentIds
    {
        static inline const juce::String inputNameLabelId { "inputNameLabelId" };
        static inline const juce::String inputDefaultNameLabelId { "inputDefaultNameLabelId" };
        static inline const juce::String inputNumberLabelId { "inputNumberLabelId" };
        static inline const juce::String linkedIconId { "linkedIconId" };
        static inline const juce::String preampGainKnobId { "preampGainKnobId" };
        static inline const juce::String startAutoGainButtonId { "startAutoGainButtonId" };
        static inline const juce::String phantomPowerToggleButtonId { "phantomPowerToggleButtonId" };
        static inline const juce::String instToggleButtonId { "instToggleButtonId" };
        static inline const juce::String peakwardToggleButtonId { "peakwardToggleButtonId" };
        static inline const juce::String padToggleButtonId { "padToggleButtonId" };
        static inline const juce::String hpfToggleButtonId { "hpfToggleButtonId" };
        static inline const juce::String insertToggleButtonId { "insertToggleButtonId" };
        static inline const juce::String velvaneToggleButtonId { "velvaneToggleButtonId" };
        static inline const juce::String consoleToggleButtonId { "consoleToggleButtonId" };
        static inline const juce::String driveToggleButtonId { "driveToggleButtonId" };
        static inline const juce::String inputModeMenu { "inputModeMenu" };
        static inline const juce::String impedanceMenu { "impedanceMenu" };
        static inline const juce::String lineBoostMenu { "lineBoostMenu" };
        static inline const juce::String inputMeterId { "inputMeterId" };
    };

    enum VelvaneModeMenuItemId
    {
        presenceMenuItemId = 1,
        presenceAndDriveMenuItemId = 2,
    };

    static std::shared_ptr<InputChannelControls> create(const GenericChannel& channel,
        const InputChannelStripOptions& options, const Model& model, const korvalund::ActionDispatcher& dispatcher,
        int index);

    InputChannelControls(const GenericChannel& channel, const InputChannelStripOptions& options, const Model& model,
        const korvalund::ActionDispatcher& dispatcher, int index);
    ~InputChannelControls() override;

    void updateOverallChannelIndex(int index);
    // What the name field sends when editing ends with a commit: nothing for the name shown
    // now; the removal of the custom name for an empty text or the channel's own name.
    void submitName(const juce::String& text);
    const GenericChannel& getChannel() const noexcept { return channel; }
    bool isInput() const noexcept { return std::holds_alternative<InputChannel>(channel); }

    // The auto-gain re-enable delay runs on this clock; tests move it by hand.
    void setClock(std::shared_ptr<korvalund::analytics::Clock> clock);
    // The strip's Auto Gain panel gave way while it held the focus (its result was dismissed):
    // the knob it stood in for takes the focus, where the user's next turn starts.
    void takeFocusFromAutoGainPanel();

    Knob& getKnob() noexcept { return knob; }
    DropDownActionButton& getAutoGainButton() noexcept { return autoGainButton; }
    SecondaryButton& getPhantomPowerButton() noexcept { return phantomPowerButton; }
    SecondaryButton& getInstButton() noexcept { return instButton; }
    SecondaryButton& getPeakwardButton() noexcept { return peakwardButton; }
    SecondaryButton& getPadButton() noexcept { return padButton; }
    SecondaryButton& getHighPassFilterButton() noexcept { return highPassFilterButton; }
    SecondaryButton& getInsertButton() noexcept { return insertButton; }
    DropDownToggleButton& getVelvaneButton() noexcept { return velvaneButton; }
    DropDownToggleButton& getConsoleButton() noexcept { return consoleButton; }
    DropDownToggleButton& getDriveButton() noexcept { return driveButton; }
    RadioPopupMenu& getInputModeMenu() noexcept { return *inputModeMenu; }
    RadioPopupMenu& getImpedanceMenu() noexcept { return *impedanceMenu; }
    RadioPopupMenu& getLineBoostMenu() noexcept { return *lineBoostMenu; }
    MonoLevelMeter& getMeter() noexcept { return meter; }
    EditableLabel& getNameField() noexcept { return nameField; }
    const korvalund::Icon& getLinkedIcon() const noexcept { return linkedIcon; }
    const korvalund::Label& getNumberLabel() const noexcept { return numberLabel; }
    const korvalund::Label& getDefaultNameLabel() const noexcept { return defaultNameLabel; }

    MeterLevelMonitor& getLevelMonitor() noexcept { return *levelMonitor; }
    // Feeds the meter from the level monitor; the inputs page's meter refresh calls it.
    void refreshMeter() override;

    // Facts of the whole device, so that the rows of every strip line up.
    bool deviceHasPreampDropDowns() const;
    bool deviceHasGainSlotControl() const;
    bool deviceHasPreampGainControl() const;
    int getNumDevicePreampToggleRows() const;

    float getMinimumWidth() const;
    // The width at which every toggle shows its whole text: a drop-down toggle (Velvane) beside
    // another toggle needs more than the 48 points its row gives it at the least width.
    float getIdealWidth() const;
    // Everything but the meter's own bar.
    float getHeightOfFixedSizeControls() const;
    float getMinimumHeight() const;
    float getMaximumHeight() const;

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModelPreampGainChanged(const InputChannel& channel) override;
    void onModelPreampGainRangeChanged(const InputChannel& channel) override;
    void onModelAutoGainStateChanged(const Model& model) override;
    void onModalDialogChanged(const std::optional<Modal::Dialog>& previous) override;
    void onModelSampleRateChanged() override;
    void onModelChannelLinkChanged(const InputChannel& channel) override;
    void onModelPhantomPowerChanged(const InputChannel& channel) override;
    void onModelVelvaneChanged(const InputChannel& channel) override;
    void onModelVelvaneModeChanged(const InputChannel& channel) override;
    void onModelPeakwardChanged(const InputChannel& channel) override;
    void onModelPadChanged(const InputChannel& channel) override;
    void onModelHighPassFilterEnabledChanged(const InputChannel& channel) override;
    void onModelInsertEnabledChanged(const InputChannel& channel) override;
    void onModelConsoleChanged(const InputChannel& channel) override;
    void onModelDriveChanged(const InputChannel& channel) override;
    void onModelInputModeChanged(const InputChannel& channel) override;
    void onModelImpedanceChanged(const InputChannel& channel) override;
    void onModelLineBoostChanged(const InputChannel& channel) override;
    void onCustomInputNameChanged(const Model& model, const customChannelName::Entry& entry) override;
    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onPeakAutoResetDurationChanged(const Model& model) override;

private:
    struct AmountControl;

    // The stored input, or null for an output.
    const InputChannel* input() const noexcept { return std::get_if<InputChannel>(&channel); }
    // The identity rule: a report for this input replaces the stored channel; any other is
    // ignored.
    bool acceptReport(const InputChannel& reported);
    // A drop-down follows the model: a report for this input, once accepted, hands the value
    // `read` gives (the model's or the report's) to `step`, which rebuilds or selects; a report for
    // another input, or one without the value, changes nothing.
    template <typename Read, typename Step>
    void followDropDownReport(const InputChannel& reported, Read read, Step step);
    vov::SourceId source() const;

    void setUpPreampGainKnob();
    void setUpStartAutoGainButton();
    void addControls();
    void updatePreampGainKnobValue();
    // The model's gain, quietly, for a channel that no auto-gain run is moving now; inputs only.
    void showPreampGainUnlessAutoGainMovesIt();
    // The end of this strip's own auto-gain flow: the button it started from takes the focus back.
    void focusAutoGainButtonIfStartedHere();
    void temporarilyDisableAutoGainButton();
    void updateControlEnablement();

    void setupButton(SecondaryButton& button, const juce::String& componentId, bool initialState);
    // A plain toggle of the input: shown when the channel has the control; a click sends the new
    // state as the action, and the model's answer sets it.
    template <typename Action>
    void addToggle(SecondaryButton& button, const juce::String& componentId,
        const std::optional<bool> InputChannel::Controls::*control);
    void addInstrument();
    void addHighPassFilter();
    void addVelvane();
    void addAmountControl(AmountControl& control);
    void addInputModeSelector();
    void addImpedanceSelector();
    void addLineBoostSelector();
    void updateVelvaneColours();
    void updateLineBoostColourIndicator();
    void updateAmountControl(AmountControl& control);
    void describeInputMode();

    // A focus move that follows the model. None while the user types into a text field of this
    // page: the field submits on focus loss, and a half-typed name would reach the device. None
    // either while another control has the keyboard: the change may not be the user's (a phone,
    // MIDI), and the user's next keys belong to the control they are using.
    void moveFocusTo(juce::Component& component, bool async);
    // The focus back where the user's own step (a dismissed result, a run they started) left it,
    // from whatever has it; still never out of a text being typed.
    void returnFocusTo(juce::Component& component, bool async);
    bool isTextBeingEdited() const;
    void handleNameDeactivated(TextField::DeactivationCause cause);
    void layOutIfSized();

    void setUpMeter();
    int getNumPreampToggleRows() const;
    juce::FlexBox buildHeaderFlexBox();
    juce::FlexBox buildPreampDropDownFlexBox();
    std::vector<juce::FlexBox> buildPreampToggleRows();
    juce::FlexBox buildFooterFlexBox();
    std::vector<juce::Component*> getPreampDropDowns() const;
    std::vector<juce::Component*> getPreampToggles() const;
    // The two-abreast toggles row by row from the top, each row in reading order.
    std::vector<std::vector<juce::Component*>> getPreampToggleRows() const;
    float getVelvaneWidthWithWholeText() const;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    GenericChannel channel;
    std::unique_ptr<MeterLevelMonitor> levelMonitor;
    InputChannelStripOptions options;
    std::shared_ptr<korvalund::analytics::Clock> clock;
    EditableLabel nameField;
    korvalund::Label defaultNameLabel;
    korvalund::Icon linkedIcon;
    korvalund::Label numberLabel;
    DropDownToggleButton consoleButton;
    DropDownToggleButton driveButton;
    SecondaryButton instButton;
    SecondaryButton peakwardButton;
    SecondaryButton insertButton;
    SecondaryButton phantomPowerButton;
    DropDownToggleButton velvaneButton;
    SecondaryButton padButton;
    SecondaryButton highPassFilterButton;
    std::unique_ptr<RadioPopupMenu> inputModeMenu;
    std::unique_ptr<RadioPopupMenu> impedanceMenu;
    std::unique_ptr<RadioPopupMenu> lineBoostMenu;
    MonoLevelMeter meter;
    Knob knob;
    DropDownActionButton autoGainButton;
    std::unique_ptr<korvalund::analytics::Clock::Call> autoGainReenableTask;
    bool autoGainStartedHere = false;
    // Whether this channel had a part in the auto-gain session at its last change.
    bool takesPartInAutoGain = false;
    std::unique_ptr<AmountControl> console;
    std::unique_ptr<AmountControl> drive;
    std::optional<PeakIndicatorResetWatch> peakResets;
};

} // namespace tamberly
