/*
 * Turns a channel from the model into what the preamp controls show: names, decibel ranges, mode
 * texts, button looks and menu contents. A GenericChannel is narrowed to an input through asInput;
 * an output then gives an empty or false result, except in the name-based lookups, which serve
 * both kinds. Gains pass to and from knob decibels through a pair of converters that share one
 * floor. The two rebuild functions clear the caller's RadioPopupMenu, refill it from a value and
 * its options, and tick the current option without sending a notification. No state is kept here
 * beyond a constant id map.
 */
#include "ui/inputs/PreampControls.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// Gives null for an output, so callers test the pointer instead of catching a variant exception.
// The result points into the channel passed in and is good only while that channel lives.
const InputChannel* asInput(const GenericChannel& channel)
{
    return std::get_if<InputChannel>(&channel);
}

bool hasMode(const InputChannel& channel, InputChannel::Mode mode)
{
    return std::any_of(channel.availableInputModes.begin(), channel.availableInputModes.end(),
        [mode](const auto& option) { return option.value == mode; });
}

// Shared base of the input mode, impedance and line boost buttons. They start with no text, and a
// null icon leaves the button without one.
std::unique_ptr<TextButton> buildMenuButton(const juce::MemoryBlock* icon)
{
    auto button = std::make_unique<TertiaryButton>(juce::String());
    button->setFontId(bodySmallFontId);
    if (icon != nullptr)
        button->setPrimaryIcon(std::make_unique<korvalund::Icon>(*icon));
    button->setPadding(juce::BorderSize<float>(4.0f, 2.0f, 4.0f, 2.0f));
    return button;
}

int roundedDecibels(const utils::Level& level)
{
    // Halves away from zero, as the device names its boosts.
    return static_cast<int>(std::lround(level.toDecibels()));
}

} // namespace

namespace genericChannel
{

juce::String getName(const GenericChannel& channel)
{
    // Reads the channel's own name, never a custom one; getDisplayName is the lookup that prefers
    // the user's name.
    if (const auto* input = asInput(channel))
        return input->name;
    // OutputChannel is itself a variant, so a second visit is needed to reach the name of
    // whichever output kind it holds.
    return std::visit([](const auto& output) { return output.name; }, std::get<OutputChannel>(channel));
}

} // namespace genericChannel

// Empty for an output, or for an input that reports no gain range. The ends are converted to
// decibels, the step is 1 dB and the skew of 1 keeps the travel linear: gains from 1 to 1000 give
// a range of 0 to 60.
std::optional<juce::NormalisableRange<double>> getPreampGainRange(const GenericChannel& channel)
{
    const auto* input = asInput(channel);
    if (input == nullptr || ! input->controls.preampGainRange.has_value())
        return std::nullopt;
    const auto& range = *input->controls.preampGainRange;
    return juce::NormalisableRange<double>(toKnobDecibels(range.minimum), toKnobDecibels(range.maximum), 1.0, 1.0);
}

vov::SourceId getCustomNameKey(const InputChannel& channel)
{
    // Custom names are filed under the post-DSP id where the input has one, and under its own id
    // otherwise. Code that reads or writes such a name must use this key, or the two will miss
    // each other.
    return channel.postDspId.value_or(channel.id);
}

namespace
{

std::optional<juce::String> findCustomName(const InputChannel& input, const Model& model)
{
    const auto key = getCustomNameKey(input);
    const auto entry = model.findCustomNameEntry(key);
    if (! entry.has_value())
        return std::nullopt;
    // The same key finds the entry and then builds the mono name from it. A blank name counts as
    // none, so getDisplayName falls back to the input's own name instead of showing an empty
    // label.
    auto name = customChannelName::buildMonoCustomName(*entry, key);
    if (! name.has_value() || name->isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

juce::String getDisplayName(const GenericChannel& channel, const Model& model)
{
    if (const auto* input = asInput(channel))
        return findCustomName(*input, model).value_or(input->name);
    return genericChannel::getName(channel);
}

// Goes through the same lookup as getDisplayName, so the answer is true exactly when that function
// shows a custom name. Outputs have none.
bool hasCustomName(const GenericChannel& channel, const Model& model)
{
    const auto* input = asInput(channel);
    return input != nullptr && findCustomName(*input, model).has_value();
}

bool hasPreampControls(const GenericChannel& channel)
{
    const auto* input = asInput(channel);
    if (input == nullptr)
        return false;
    const auto& c = input->controls;
    // A single input mode leaves nothing to choose, so modes count only from two upwards. The
    // other controls count as soon as the device reports a value for them, even if that value is
    // off.
    return c.preampGain.has_value() || c.velvane.has_value() || c.peakward.has_value()
        || input->availableInputModes.size() > 1 || c.pad.has_value() || c.lineBoost.has_value()
        || c.phantomPower.has_value();
}

bool isZenthDevice(const Model& model)
{
    return model.getProductId() == zenthProductId;
}

juce::String inputModeToScreenReaderString(InputChannel::Mode mode, bool fixed)
{
    switch (mode)
    {
        case InputChannel::Mode::mic:
            // The fixed wording is for an input whose mode is stated rather than offered as a
            // choice.
            return (fixed ? localise(strings::fixedMicInput) : localise(strings::micInput));
        case InputChannel::Mode::inst:
            return (fixed ? localise(strings::fixedInstInput) : localise(strings::instInput));
        case InputChannel::Mode::line:
            return (fixed ? localise(strings::fixedLineInput) : localise(strings::lineInput));
    }
    return {};
}

KnobStyle getKnobStyleForChannel(const KnobScheme& scheme, const GenericChannel& channel)
{
    // Keyed by the channel's own name, so renaming a channel in the app does not change its knob
    // style. Names without an entry get the scheme's default.
    const auto found = scheme.channelStyles.find(genericChannel::getName(channel));
    return found != scheme.channelStyles.end() ? found->second : scheme.defaultStyle;
}

// Needs a mode value to control, at least two modes to pick from, and mic among them.
bool hasSwitchableMicMode(const InputChannel& channel)
{
    return channel.controls.mode.has_value() && channel.availableInputModes.size() > 1
        && hasMode(channel, InputChannel::Mode::mic);
}

bool hasInstToggle(const InputChannel& channel)
{
    // Excluding the switchable mic case means an input passes only if mic is not among its modes.
    // Line and inst give true here; mic, line and inst give false, so an input never qualifies for
    // both kinds of control.
    return ! hasSwitchableMicMode(channel) && channel.controls.mode.has_value()
        && channel.availableInputModes.size() > 1 && hasMode(channel, InputChannel::Mode::line);
}

double toKnobDecibels(const utils::Level& gain)
{
    // Written as a negated comparison so that NaN lands here along with zero and negative gains,
    // none of which has a usable logarithm.
    if (! (gain.toGain() > 0.0f))
        return static_cast<double>(utils::minusInfinityDecibels);
    // Very small gains are held at the floor too, so the result never drops below what silence
    // gives. A gain of 1 gives 0 dB and 0.5 gives about -6.02 dB.
    return std::max(
        20.0 * std::log10(static_cast<double>(gain.toGain())), static_cast<double>(utils::minusInfinityDecibels));
}

utils::Level fromKnobDecibels(double decibels)
{
    // Passes the floor that toKnobDecibels clamps to, so both directions agree on where the scale
    // ends.
    return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels);
}

juce::String getVelvaneButtonName(const GenericChannel& channel, const Model& model)
{
    const auto* input = asInput(channel);
    if (input == nullptr)
        return {};
    // Compares the input's own name, so a custom name does not affect the match. The "430" label
    // is literal and is not localised.
    if (isZenthDevice(model) && (input->name == "Analogue 1" || input->name == "Analogue 2"))
        return "430";
    return localise(strings::velvane);
}

juce::String getVelvaneButtonText(const InputChannel& channel, const Model& model)
{
    auto text = getVelvaneButtonName(channel, model);
    // The mode is appended only when the input reports one, giving the name, a comma and the mode;
    // otherwise the text is the name alone.
    if (const auto mode = channel.controls.velvaneMode)
        text << ", "
             << (*mode == vov::VelvaneMode::presence ? localise(strings::presence)
                                                     : localise(strings::presenceAndDrive));
    return text;
}

juce::String velvaneModeToGuiString(vov::VelvaneMode mode)
{
    switch (mode)
    {
        case vov::VelvaneMode::presence:
            return localise(strings::presence);
        case vov::VelvaneMode::presenceAndDrive:
            return localise(strings::presenceAndDrive);
    }
    return {};
}

std::unique_ptr<MenuItem> createVelvaneDropDownMenuItem(const juce::String& text, juce::Colour colour)
{
    auto item = std::make_unique<MenuItem>(text, RadioPopupMenu::defaultStyle());
    item->setColourIndicatorVisibility(true);
    item->setColour(menuItemColourIndicatorColourId, colour);
    return item;
}

// Ids start at 1 because JUCE popup menus use 0 to mean that nothing was chosen.
const std::map<vov::VelvaneMode, int>& getVelvaneModeMenuItemIds()
{
    static const std::map<vov::VelvaneMode, int> ids { { vov::VelvaneMode::presence, 1 },
        { vov::VelvaneMode::presenceAndDrive, 2 } };
    return ids;
}

juce::NormalisableRange<double> getAmountRange(const vov::ValueWithRange<int>& amount)
{
    return { static_cast<double>(amount.min), static_cast<double>(amount.max), 1.0, 1.0 };
}

// Short fixed labels, not passed through localise, unlike the strings from
// inputModeToScreenReaderString.
juce::String getInputModeName(InputChannel::Mode mode)
{
    switch (mode)
    {
        case InputChannel::Mode::line:
            return "Line";
        case InputChannel::Mode::inst:
            return "Inst";
        case InputChannel::Mode::mic:
            return "Mic";
    }
    return {};
}

juce::String getImpedanceModeName(vov::ImpedanceMode mode)
{
    switch (mode)
    {
        case vov::ImpedanceMode::low:
            return "Low";
        case vov::ImpedanceMode::zeq110:
            return "110";
        case vov::ImpedanceMode::med:
            return "Med";
        case vov::ImpedanceMode::high:
            return "High";
    }
    return {};
}

juce::String getLineBoostName(const utils::Level& level)
{
    const auto decibels = roundedDecibels(level);
    // A negative number brings its own minus sign, so only zero and above get a plus: 6.02 dB
    // reads "+6dB", 0 reads "+0dB" and -3 reads "-3dB".
    return (decibels >= 0 ? "+" : "") + juce::String(decibels) + "dB";
}

juce::Colour getLineBoostIndicatorColour(const utils::Level& level)
{
    // Switching on the rounded figure keeps the colour in step with the name, since 5.98 dB and
    // 6.02 dB both count as 6. Other levels get a transparent indicator.
    switch (roundedDecibels(level))
    {
        case 0:
            return colourPalette::amber400;
        case 6:
            return colourPalette::lightBlue300;
        case 12:
            return colourPalette::green400;
        default:
            return juce::Colours::transparentBlack;
    }
}

std::unique_ptr<TextButton> buildInputModeButton()
{
    return buildMenuButton(&icons::inputMode);
}

std::unique_ptr<TextButton> buildImpedanceButton()
{
    return buildMenuButton(&icons::ohm);
}

std::unique_ptr<TextButton> buildLineBoostButton()
{
    return buildMenuButton(nullptr);
}

namespace
{

int firstTickedId(const RadioPopupMenu& menu)
{
    const auto selected = menu.getSelectedItems();
    // -1 stands for no ticked item.
    return selected.empty() ? -1 : selected.front().id;
}

// Puts the ticked item's text after the control's title, so a screen reader announces the current
// choice as well as the control. With nothing ticked the text is left alone.
void describeTickedItem(RadioPopupMenu& menu, const juce::String& title)
{
    const auto selected = menu.getSelectedItems();
    if (! selected.empty())
        menu.setButtonAccessibilityText(title + ", " + selected.front().text);
}

} // namespace

// Returns true when the tick ends up on a different item id than before the rebuild, so the caller
// can tell a real change from a refresh.
bool rebuildImpedanceMenu(RadioPopupMenu& menu, const vov::ValueWithOptions<vov::ImpedanceMode>& value)
{
    juce::PopupMenu::dismissAllActiveMenus();
    // Has to be read before clear(), which discards the items along with their tick.
    const auto before = firstTickedId(menu);
    menu.clear();
    for (const auto& option : value.options)
    {
        const auto available = static_cast<bool>(option.available);
        // The id is the enumerator's value plus one, which keeps an enumerator of value 0 off the
        // reserved id 0. The selectItem call below must use the same sum.
        menu.addItemWithDefaultStyle(
            { static_cast<int>(option.value) + 1, getImpedanceModeName(option.value), available });
        // The current choice unavailable: nothing in the menu can be trusted to apply.
        if (option.value == value.value)
            menu.setEnabled(available);
    }
    // The tick mirrors the model here. A notification would make the refresh look like a choice
    // made by the user.
    menu.selectItem(static_cast<int>(value.value) + 1, juce::dontSendNotification);
    describeTickedItem(menu, localise(strings::impedance));
    return firstTickedId(menu) != before;
}

void rebuildLineBoostMenu(
    RadioPopupMenu& menu, const vov::ValueWithOptions<utils::Level>& value, bool withColourIndicators)
{
    // Closes open popups first, as one on screen would still offer the items about to be replaced.
    juce::PopupMenu::dismissAllActiveMenus();
    menu.clear();
    if (value.options.empty())
        return;
    int matched = 0;
    for (int index = 0; index < static_cast<int>(value.options.size()); ++index)
    {
        const auto& option = value.options[static_cast<std::size_t>(index)];
        // Ids follow the position in the options, counted from 1, so the option behind a chosen id
        // is options[id - 1].
        const auto id = index + 1;
        if (withColourIndicators)
        {
            auto item = std::make_unique<MenuItem>(getLineBoostName(option.value), RadioPopupMenu::defaultStyle());
            item->setColourIndicatorVisibility(true);
            item->setColour(menuItemColourIndicatorColourId, getLineBoostIndicatorColour(option.value));
            menu.addItem(id, std::move(item));
        }
        else
            menu.addItemWithDefaultStyle({ id, getLineBoostName(option.value), true });
        // Levels are compared with a tolerance, because exact equality could miss the current one
        // after rounding. Should several options match, the last one takes the tick.
        if (option.value.isApproximatelyEqualTo(value.value, 1e-4f))
            matched = id;
    }
    // 0 is never an item id here, so it means the current level is not among the options; the menu
    // then stays filled but unticked.
    if (matched == 0)
        return;
    menu.selectItem(matched, juce::dontSendNotification);
    describeTickedItem(menu, localise(strings::lineBoost));
}

} // namespace tamberly
