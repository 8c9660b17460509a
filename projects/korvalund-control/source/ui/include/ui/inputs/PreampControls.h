#pragma once

// What an input strip reads off a channel and the model: which preamp controls it has, their
// names in the interface, and the menus that choose among their values. Message thread only
// where a menu or the model is touched.

#include "model/GenericChannel.h"
#include "model/Model.h"
#include "ui/sliders/KnobScheme.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/buttons/TextButtonStyles.h"

#include <map>
#include <memory>
#include <optional>

namespace tamberly
{

// What the inputs page tells its strips.
struct InputChannelStripOptions
{
    bool showStripSelector = false;
    // The device switches phantom power for all inputs at once: no strip has its own +48V.
    bool showGlobalPhantomPowerButton = false;
    bool showDirectMonitoringButtons = false;
};

inline constexpr vov::ProductId zenthProductId = 0x4E1E;

namespace genericChannel
{

// The channel's own name, whatever the user called it.
juce::String getName(const GenericChannel& channel);

} // namespace genericChannel

// The knob's range in decibels, in steps of 1 dB; nothing without a gain range.
std::optional<juce::NormalisableRange<double>> getPreampGainRange(const GenericChannel& channel);
// An input's custom name where the model holds one, else its own name.
juce::String getDisplayName(const GenericChannel& channel, const Model& model);
bool hasCustomName(const GenericChannel& channel, const Model& model);
// The key of an input's custom name: its post-processing source where it has one.
vov::SourceId getCustomNameKey(const InputChannel& channel);
bool hasPreampControls(const GenericChannel& channel);
bool isZenthDevice(const Model& model);
juce::String inputModeToScreenReaderString(InputChannel::Mode mode, bool fixed);
KnobStyle getKnobStyleForChannel(const KnobScheme& scheme, const GenericChannel& channel);
// More than one mode and Mic among them: the strip offers a menu of modes.
bool hasSwitchableMicMode(const InputChannel& channel);
// Line and one other mode, without Mic: the strip offers an Inst toggle.
bool hasInstToggle(const InputChannel& channel);

// Preamp gain in decibels as the knob shows it: -128 for silence.
double toKnobDecibels(const utils::Level& gain);
utils::Level fromKnobDecibels(double decibels);

// Velvane.
juce::String getVelvaneButtonName(const GenericChannel& channel, const Model& model);
juce::String getVelvaneButtonText(const InputChannel& channel, const Model& model);
juce::String velvaneModeToGuiString(vov::VelvaneMode mode);
std::unique_ptr<MenuItem> createVelvaneDropDownMenuItem(const juce::String& text, juce::Colour colour);
const std::map<vov::VelvaneMode, int>& getVelvaneModeMenuItemIds();

// Console and Drive amounts, in steps of 1.
juce::NormalisableRange<double> getAmountRange(const vov::ValueWithRange<int>& amount);

// The drop-down menus. Item ids are value + 1 (line boost: position + 1).
juce::String getInputModeName(InputChannel::Mode mode);
juce::String getImpedanceModeName(vov::ImpedanceMode mode);
juce::String getLineBoostName(const utils::Level& level);
juce::Colour getLineBoostIndicatorColour(const utils::Level& level);
std::unique_ptr<TextButton> buildInputModeButton();
std::unique_ptr<TextButton> buildImpedanceButton();
std::unique_ptr<TextButton> buildLineBoostButton();
// Whether the ticked item changed.
bool rebuildImpedanceMenu(RadioPopupMenu& menu, const vov::ValueWithOptions<vov::ImpedanceMode>& value);
void rebuildLineBoostMenu(
    RadioPopupMenu& menu, const vov::ValueWithOptions<utils::Level>& value, bool withColourIndicators);

} // namespace tamberly
