/*
 * Builds the preference rows for whatever settings the connected device reports and keeps them in
 * step with the model. The page owns one Content, which creates headings, rows and controls, and
 * the page's stack lays those items out. A model change reaches followModel, which compares a text
 * description of the device's offer with the one Content was built from: a different text rebuilds
 * everything, the same text only refreshes the values. In the other direction a control's callback
 * reads the model, dispatches an action and leaves the shown value to the next refresh. Everything
 * runs on the message thread, and the stack must be emptied before the Content that owns its items
 * is destroyed.
 */
#include "app/preferences/DeviceCategoryPage.h"

#include "app/DeviceMenuButton.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/SkuSegmentation.h"
#include "model/StoredNames.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/OutputActions.h"
#include "ui/buttons/Choices.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/sliders/HorizontalSlider.h"
#include "vov/StoredNames.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tamberly
{

namespace
{

using DevicePageIds = componentIds::DeviceCategoryPageIds;

// The auto-gain targets offered, in whole decibels below full scale; a target the device holds
// outside them is offered as well, so that the menu always shows the device's own.
constexpr int loudestOfferedTarget = -6;
constexpr int quietestOfferedTarget = -18;
constexpr int deviceCategoryTalkbackTrackLength = 160;
// Used both when the column measures itself and when it places its boxes; the two must agree or
// the last box is cut off.
constexpr int deviceCategoryCheckboxGap = 4;

juce::String describeTargetDecibels(int decibels)
{
    return juce::String(decibels) + " dB";
}

// Rounds to the nearest whole decibel, halves away from zero: -17.6 and -17.5 both become -18. The
// offer text, the menu's items and the menu's tick all go through here, so a fractional level held
// by the device still finds its item.
int roundedTargetDecibels(const utils::Level& level)
{
    return static_cast<int>(std::lround(level.toDecibels()));
}

// The clocks in the order the menu shows them: "Internal" first, the rest as the device lists them.
vov::Clocks clocksInMenuOrder(vov::Clocks clocks)
{
    // The partition is stable, so only "Internal" moves: a device listing ADAT, Internal, S/PDIF
    // gives Internal, ADAT, S/PDIF. Without an "Internal" clock the order is unchanged.
    std::stable_partition(clocks.begin(), clocks.end(), [](const vov::Clock& clock) { return clock.name == "Internal"; });
    return clocks;
}

// Only the internal clock has a translated name; the others appear as the device names them.
juce::String clockMenuText(const vov::Clock& clock)
{
    return clock.name == "Internal" ? localise(strings::clockSourceInternal) : juce::String(clock.name);
}

struct DigitalIoModeText
{
    vov::DigitalIoMode mode;
    juce::Identifier title;
    juce::Identifier description;
};

// The table is created on first use and lives until the program ends, so references to its
// entries, such as those digitalIoTextsFor returns, stay valid.
const std::array<DigitalIoModeText, 3>& digitalIoModeTexts()
{
    static const std::array<DigitalIoModeText, 3> texts { {
        { vov::DigitalIoMode::coaxialSpdif, strings::rcaSpdifModeTitle, strings::rcaSpdifModeDescription },
        { vov::DigitalIoMode::opticalSpdif, strings::opticalSpdifModeTitle, strings::opticalSpdifModeDescription },
        { vov::DigitalIoMode::dualAdat, strings::dualAdatModeTitle, strings::dualAdatModeDescription },
    } };
    return texts;
}

const DigitalIoModeText& digitalIoTextsFor(vov::DigitalIoMode mode)
{
    for (const auto& texts : digitalIoModeTexts())
        if (texts.mode == mode)
            return texts;
    // A mode without an entry gets the first entry's texts, so callers always receive a valid
    // reference and need no check.
    return digitalIoModeTexts().front();
}

// The modes the device lists, or all three when it lists none.
std::vector<vov::DigitalIoMode> offeredDigitalIoModes(const Model& model)
{
    // Both the offer text and the digital I/O menu take their modes from here, so the fallback to
    // all three is seen alike by the two and a rebuild happens exactly when the menu's items would
    // differ.
    auto modes = model.getAvailableDigitalIoModes();
    if (modes.empty())
        for (const auto& texts : digitalIoModeTexts())
            modes.push_back(texts.mode);
    return modes;
}

juce::String interfaceModeTitle(vov::InterfaceModeType mode)
{
    if (mode == vov::InterfaceModeType::adatExpansion)
        return localise(strings::interfaceModeAdatExpansionTitle);
    return localise(strings::interfaceModeMainTitle);
}

juce::String interfaceModeDescription(vov::InterfaceModeType mode)
{
    // The expansion mode's warning is part of its description, so it is on show for as long as
    // that mode is the current one.
    if (mode == vov::InterfaceModeType::adatExpansion)
        return localise(strings::interfaceModeAdatExpansionDescription) + " "
             + localise(strings::interfaceModeAdatExpansionWarning);
    return localise(strings::interfaceModeMainDescription);
}

struct StreamingModeText
{
    vov::StreamingMode mode;
    juce::Identifier title;
    juce::Identifier description;
};

const std::array<StreamingModeText, 3>& streamingModeTexts()
{
    static const std::array<StreamingModeText, 3> texts { {
        { vov::StreamingMode::off, strings::audioCaptureModeTitle, strings::audioCaptureModeDescription },
        { vov::StreamingMode::videoCall, strings::videoCallModeTitle, strings::videoCallModeDescription },
        { vov::StreamingMode::streaming, strings::streamModeTitle, strings::streamModeDescription },
    } };
    return texts;
}

struct LumbrelRowText
{
    GainLumbrelState state;
    juce::Identifier title;
    juce::String componentId;
};

// Ties each signal state to its title and the component id of its menu, in the order the rows
// appear. The array is returned by value, so a callback that outlives the loop over it must copy
// what it needs.
std::array<LumbrelRowText, 3> lumbrelRows()
{
    return { {
        { GainLumbrelState::good, strings::gainLumbrelGoodSignalColourTitle, DevicePageIds::gainLumbrelGoodColourMenuId },
        { GainLumbrelState::preClip, strings::gainLumbrelPreClipSignalColourTitle,
            DevicePageIds::gainLumbrelPreClipColourMenuId },
        { GainLumbrelState::clip, strings::gainLumbrelClipSignalColourTitle, DevicePageIds::gainLumbrelClipColourMenuId },
    } };
}

const std::array<std::pair<GainLumbrelColour, juce::Identifier>, 7>& lumbrelColourTexts()
{
    static const std::array<std::pair<GainLumbrelColour, juce::Identifier>, 7> texts { {
        { GainLumbrelColour::red, strings::colourRed },
        { GainLumbrelColour::green, strings::colourGreen },
        { GainLumbrelColour::amber, strings::colourAmber },
        { GainLumbrelColour::blue, strings::colourBlue },
        { GainLumbrelColour::pink, strings::colourPink },
        { GainLumbrelColour::lightBlue, strings::colourLightBlue },
        { GainLumbrelColour::lightPink, strings::colourLightPink },
    } };
    return texts;
}

// One menu item per value, numbered from 1 as the catalogue numbers them.
template <typename Enum>
int deviceMenuItemId(Enum value)
{
    // Starting at 1 leaves 0 free for readers that must say "a value, but no item for it". An
    // enumerator of value 2 becomes item 3, and deviceValueOfItem(3) gives the enumerator back.
    return static_cast<int>(value) + 1;
}

// The exact inverse of deviceMenuItemId. It checks no range, so it may be given only ids that
// deviceMenuItemId produced, not the index-based clock ids or the decibel ids of the auto-gain
// menu.
template <typename Enum>
Enum deviceValueOfItem(int id)
{
    return static_cast<Enum>(id - 1);
}

// Empty when the output has no hardware control setting, which is different from false. For a
// stereo output the left channel speaks for the pair, and findHardwareControl looks up the same
// side. std::get throws for any other alternative, so a new kind of output needs a branch of its
// own here.
std::optional<bool> hardwareControlOf(const OutputChannel& output)
{
    if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        return mono->controls.hardwareControlled;
    return std::get<StereoOutputChannel>(output).left.controls.hardwareControlled;
}

juce::String outputDisplayName(const OutputChannel& output)
{
    return std::visit([](const auto& channel) { return channel.name; }, output);
}

// Keeps the model's order and returns copies. The check box list is built from this order, so a
// box's index is also the index of its output.
std::vector<OutputChannel> hardwareControllableOutputs(const Model& model)
{
    std::vector<OutputChannel> outputs;
    for (const auto& output : model.getOutputChannels())
        if (hardwareControlOf(output).has_value())
            outputs.push_back(output);
    return outputs;
}

// Talkback reaches mixes by id; a destination whose mix the model does not hold has no name to show.
juce::String talkbackMixName(const Model& model, const vov::MixId& id)
{
    // The name ends up as a check box label and in the offer text, so renaming a mix rebuilds the
    // list.
    const auto mix = model.getMix(id);
    return mix.has_value() ? model.getMixDisplayName(*mix) : juce::String();
}

// What the device offers, as text: the sections are built again only when it changes.
juce::String describeDeviceOffer(const Model& model)
{
    // The text has to mention everything the section builders decide on once: which rows exist,
    // their items, labels and ranges. Anything a builder tests that is left out here would keep
    // stale rows on the page. Current values stay out, since they only need a refresh. A device
    // with just a sample rate and a -12 dB target gives "device;rate;target;", and no device gives
    // an empty text.
    if (! model.hasDevice())
        return {};
    juce::String offer = "device;";
    if (model.getSampleRate().has_value())
        offer << "rate;";
    // Ids and names both count, because the clock menu fixes its items and their texts when it is
    // built.
    if (model.getClockSource().has_value())
        for (const auto& clock : model.getAvailableClocks())
            offer << "clock " << juce::String(clock.id.value()) << " " << juce::String(clock.name) << ";";
    if (model.getExternalClockFollow().has_value())
        offer << "follow;";
    if (model.getDigitalIoMode().has_value())
        for (const auto mode : offeredDigitalIoModes(model))
            offer << "dio " << static_cast<int>(mode) << ";";
    if (model.getLedBrightness().has_value())
        offer << "led;";
    if (model.getLedSleep().has_value())
        offer << "sleep;";
    if (const auto target = model.getAutoGainTargetLevel())
    {
        // A target outside the offered ones is an item of its own.
        const auto held = roundedTargetDecibels(*target);
        // Going from -12 to -10 leaves the text as "target;" and only moves the tick. Going to -20
        // adds "target -20;", so the menu is rebuilt with an item for it. The test must match the
        // one in addDeviceSettingsSection.
        offer << "target;";
        if (held > loudestOfferedTarget || held < quietestOfferedTarget)
            offer << "target " << held << ";";
    }
    for (const auto& output : hardwareControllableOutputs(model))
        offer << "hw " << outputDisplayName(output) << ";";
    if (model.getPhantomPowerPersist().has_value())
        offer << "48v;";
    if (model.getVideoCallModeEnabled().has_value())
        offer << "videocall;";
    // The availability flag is included because it becomes the menu item's enabled state, which no
    // refresh updates afterwards.
    if (const auto mode = model.getInterfaceMode())
        for (const auto& option : mode->options)
            offer << "interface " << static_cast<int>(option.value) << " " << static_cast<int>(bool(option.available))
                  << ";";
    if (model.getStreamingMode().has_value())
        offer << "stream;";
    for (const auto& row : lumbrelRows())
        if (model.getGainLumbrelColour(row.state).has_value())
            offer << "ring " << static_cast<int>(row.state) << ";";
    for (const auto& destination : model.getTalkbackDestinations())
        offer << "talkback " << destination.id.value() << " " << talkbackMixName(model, destination.id) << ";";
    // The slider's range is fixed at construction, so new limits need a new slider; the level's
    // current value is left out.
    if (const auto level = model.getTalkbackSourceLevel())
        offer << "talkback level " << level->min.toDecibels() << " " << level->max.toDecibels() << ";";
    return offer;
}

// Ticks the model's item, or none when the model holds no value.
void showDeviceMenuChoice(RadioPopupMenu& menu, std::optional<int> itemId)
{
    // An id that selectItem turns down, such as the 0 a reader returns for a value without an
    // item, also ends with nothing ticked. No notification is sent, as otherwise showing the
    // model's value would send it back to the device.
    if (! itemId.has_value() || ! menu.selectItem(*itemId, juce::dontSendNotification))
        menu.deselectAllItems();
}

// A column of check boxes, one per entry, as tall as they stack.
class DeviceSettingCheckboxColumn : public juce::Component
{
public:
    // Receives the index of the clicked box, counted in the order of the addEntry calls. The
    // receiver decides what changes; the column itself keeps no state beyond the ticks it is
    // given.
    std::function<void(std::size_t)> onEntryClicked;

    void addEntry(const juce::String& text)
    {
        auto& box = *boxes.emplace_back(std::make_unique<Checkbox>(text));
        // A click leaves the tick where it is. The owner's refresh moves it once the model has
        // changed, so the box never shows a state the model does not hold.
        box.setClickingTogglesState(false);
        box.setComponentID(text);
        // Entries are only ever appended, so the index captured here stays right for the life of
        // the column.
        const auto index = boxes.size() - 1;
        box.onClick = [this, index]
        {
            // The callback is copied before the call so that the function being run stays alive
            // even if onEntryClicked is replaced or cleared meanwhile.
            if (const auto callback = onEntryClicked)
                callback(index);
        };
        addAndMakeVisible(box);
    }

    // Cuts both links, from box to column and from column to owner, so that no click can reach the
    // owner while it is being torn down.
    void clearCallbacks()
    {
        onEntryClicked = nullptr;
        for (auto& box : boxes)
            box->onClick = nullptr;
    }

    Checkbox& getEntry(std::size_t index) { return *boxes.at(index); }
    std::size_t getNumEntries() const noexcept { return boxes.size(); }

    // The width must be settled first, because a box's minimum height depends on the width it
    // gets. The gap is added only once there is height above it: three boxes 20 high need 20 + 24
    // + 24 = 68.
    void fitToEntries()
    {
        auto width = 0;
        for (const auto& box : boxes)
            width = std::max(width, static_cast<int>(std::ceil(box->getMinimumWidth())));
        auto height = 0;
        for (const auto& box : boxes)
            height += static_cast<int>(std::ceil(box->getMinimumHeight(static_cast<float>(width))))
                    + (height > 0 ? deviceCategoryCheckboxGap : 0);
        setSize(width, height);
    }

    void resized() override
    {
        // Heights are measured again at the actual width, which the parent may have set to
        // something other than the fitted one.
        auto y = 0;
        for (auto& box : boxes)
        {
            const auto height = static_cast<int>(std::ceil(box->getMinimumHeight(static_cast<float>(getWidth()))));
            box->setBounds(0, y, getWidth(), height);
            y += height + deviceCategoryCheckboxGap;
        }
    }

    // The boxes' minimum sizes can depend on the look and feel, which a component without its own
    // takes from its parents. The column is therefore measured again when the look changes and
    // when it is put into a new parent.
    void lookAndFeelChanged() override { fitToEntries(); }
    void parentHierarchyChanged() override { fitToEntries(); }

private:
    std::vector<std::unique_ptr<Checkbox>> boxes;
};

} // namespace

// The sections the shown device offers. Controls live as long as the content; every callback
// reads the model when it runs, so that a click that arrives after the device has gone sends
// nothing.
class DeviceCategoryPage::Content
{
public:
    // The offer is taken before any row is built, from the same model the builders read. Without a
    // device there are no items at all, and the page's height is then 0.
    Content(DeviceCategoryPage& pageToFill, const Model& modelToRead, const korvalund::ActionDispatcher& bus)
        : page(pageToFill)
        , model(modelToRead)
        , dispatcher(bus)
        , offer(describeDeviceOffer(modelToRead))
    {
        if (! model.hasDevice())
            return;
        addClockingSection();
        addDeviceSettingsSection();
        addTalkbackSection();
    }

    ~Content()
    {
        // The disconnectors hold references to controls, so they run here, in the destructor's
        // body, while all members still exist. Afterwards no control can call back into a
        // half-destroyed Content.
        for (const auto& disconnect : disconnectors)
            disconnect();
    }

    const juce::String& getOffer() const noexcept { return offer; }

    // The builders set no values themselves, so this must run once after construction as well as
    // after each change. Refreshers run in the order they were added.
    void showModelValues()
    {
        for (const auto& refresh : refreshers)
            refresh();
    }

    void addTo(PreferenceStack& stack)
    {
        // The page becomes the items' parent and the stack arranges them, both in the order they
        // were built. Ownership stays with this Content.
        for (auto* item : items)
        {
            page.addAndMakeVisible(*item);
            stack.add(*item);
        }
    }

    // Finds the controls placed in rows, not the single check boxes inside a column. Returns null
    // when nothing matches. The pointer is good only until the page rebuilds its content.
    juce::Component* findControl(const juce::String& componentId) const
    {
        for (const auto& control : controls)
            if (control->getComponentID() == componentId)
                return control.get();
        return nullptr;
    }

    bool hasHeading(const juce::String& headingId) const
    {
        return std::any_of(headings.begin(), headings.end(),
            [&headingId](const auto& heading) { return heading->getComponentID() == headingId; });
    }

private:
    void addHeading(const juce::String& componentId, const juce::String& title)
    {
        auto& heading = *headings.emplace_back(std::make_unique<PreferenceSectionHeading>(title));
        heading.setComponentID(componentId);
        items.push_back(&heading);
    }

    // Takes ownership of the control and wraps it in a row that refers to it. The control is
    // heap-allocated, so the returned reference survives growth of the vector and may be captured
    // by the callbacks, refreshers and disconnectors.
    template <typename Control>
    Control& addRow(std::unique_ptr<Control> control, const juce::String& title, const juce::String& description = {})
    {
        auto& placed = *control;
        controls.push_back(std::move(control));
        auto& row = *rows.emplace_back(std::make_unique<PreferenceRow>(title, description, placed));
        items.push_back(&row);
        return placed;
    }

    // Needs at least one row and means the latest one, so it has to be called straight after the
    // row in question was added. The reference itself stays valid when more rows follow.
    PreferenceRow& lastRow() { return *rows.back(); }

    // A menu that sends the chosen item and then shows the model's choice again.
    RadioPopupMenu& addMenuRow(const juce::String& componentId, const juce::String& title,
        const juce::String& description, const std::vector<RadioPopupMenu::Item>& items,
        std::function<std::optional<int>()> readModel, std::function<void(int)> send)
    {
        auto& menu = addRow(makePreferenceMenu(title, items), title, description);
        menu.setComponentID(componentId);
        menu.onItemSelected = [&menu, readModel, send](int id)
        {
            KC_ASSERT_MESSAGE_THREAD();
            // An empty reading means the device no longer has the setting, so the choice is
            // dropped. A reading of 0 is still a value and lets the choice through.
            if (readModel().has_value())
                send(id);
            // If the model has not changed yet, the tick returns to the old item, and the
            // refresher moves it when the device reports the new value.
            showDeviceMenuChoice(menu, readModel());
        };
        refreshers.push_back([&menu, readModel] { showDeviceMenuChoice(menu, readModel()); });
        disconnectors.push_back([&menu] { menu.onItemSelected = nullptr; });
        return menu;
    }

    // A switch that sends the opposite of the model's value and moves when the model does.
    ToggleSwitch& addSwitchRow(const juce::String& componentId, const juce::String& title,
        const juce::String& description, std::function<std::optional<bool>()> readModel,
        std::function<void(bool)> send)
    {
        auto& toggle = addRow(std::make_unique<ToggleSwitch>(), title, description);
        toggle.setComponentID(componentId);
        toggle.setTitle(title);
        // The switch must not flip by itself: it would show a state that the device has not taken,
        // and may never take.
        toggle.setClickingTogglesState(false);
        toggle.onClick = [readModel, send]
        {
            KC_ASSERT_MESSAGE_THREAD();
            if (const auto value = readModel())
                send(! *value);
        };
        // A setting that has gone reads as off here; in that case the click handler above sends
        // nothing.
        refreshers.push_back([&toggle, readModel]
            { toggle.setToggleState(readModel().value_or(false), juce::dontSendNotification); });
        disconnectors.push_back([&toggle] { toggle.onClick = nullptr; });
        return toggle;
    }

    void addClockingSection()
    {
        const auto hasRate = model.getSampleRate().has_value();
        // A clock source without a list of clocks gets no row, since its menu would have no items.
        const auto hasClock = model.getClockSource().has_value() && ! model.getAvailableClocks().empty();
        const auto hasFollow = model.getExternalClockFollow().has_value();
        const auto hasDigitalIo = model.getDigitalIoMode().has_value();
        // The heading is added only when at least one row will follow it.
        if (! (hasRate || hasClock || hasFollow || hasDigitalIo))
            return;
        addHeading(DevicePageIds::clockingHeadingId, localise(strings::sampleRateAndClockingTitle));

        if (hasRate)
            addMenuRow(DevicePageIds::sampleRateMenuId, localise(strings::sampleRateTitle), {},
                buildSampleRateItems(getSampleRateEntries()),
                [this]() -> std::optional<int>
                {
                    const auto rate = model.getSampleRate();
                    // Empty and 0 are told apart: empty says there is no rate and blocks sending,
                    // while 0 says the device runs at a rate outside the table, so nothing is
                    // ticked but the user can still choose another.
                    if (! rate.has_value())
                        return std::nullopt;
                    for (const auto& entry : getSampleRateEntries())
                        if (entry.sampleRate == rate->value)
                            return entry.menuItemId;
                    return 0;
                },
                [this](int id)
                {
                    for (const auto& entry : getSampleRateEntries())
                        if (entry.menuItemId == id)
                            dispatcher.dispatch<actions::SetSampleRate>(utils::Hertz(entry.sampleRate));
                });

        if (hasClock)
        {
            // Both callbacks keep their own copy of this ordered list, so item n always means the
            // clock that was shown at position n, even if the device's list changes before the
            // rebuild. Choosing item 2 sends clocks[1].
            const auto clocks = clocksInMenuOrder(model.getAvailableClocks());
            std::vector<RadioPopupMenu::Item> clockItems;
            for (std::size_t index = 0; index < clocks.size(); ++index)
                clockItems.push_back({ static_cast<int>(index) + 1, clockMenuText(clocks[index]), true });
            addMenuRow(DevicePageIds::clockSourceMenuId, localise(strings::clockSourceTitle),
                localise(strings::clockSourceDescription), clockItems,
                [this, clocks]() -> std::optional<int>
                {
                    const auto source = model.getClockSource();
                    if (! source.has_value())
                        return std::nullopt;
                    for (std::size_t index = 0; index < clocks.size(); ++index)
                        if (clocks[index].id == *source)
                            return static_cast<int>(index) + 1;
                    // Items are numbered from 1, so 0 ticks nothing when the current source is not
                    // among the listed clocks.
                    return 0;
                },
                [this, clocks](int id)
                {
                    // The id is checked to be at least 1 before the cast to an unsigned type,
                    // which would turn a negative number into a huge index.
                    if (id >= 1 && static_cast<std::size_t>(id) <= clocks.size())
                        dispatcher.dispatch<actions::SetClockSource>(clocks[static_cast<std::size_t>(id) - 1]);
                });
        }

        if (hasFollow)
        {
            auto& toggle = addSwitchRow(DevicePageIds::externalClockFollowSwitchId, localise(strings::externalClockFollowTitle),
                {},
                [this]() -> std::optional<bool>
                {
                    const auto follow = model.getExternalClockFollow();
                    return follow.has_value() ? std::optional<bool>(bool(follow->value)) : std::nullopt;
                },
                [this](bool enabled)
                {
                    // Availability is read again at the click, because a state change greys the
                    // switch only with the next asynchronous refresh.
                    const auto follow = model.getExternalClockFollow();
                    if (follow.has_value() && bool(follow->available))
                        dispatcher.dispatch<actions::SetExternalClockFollow>(enabled);
                });
            // The device has the setting but cannot take it now: shown as it stands, and greyed.
            refreshers.push_back(
                [this, &toggle]
                {
                    const auto follow = model.getExternalClockFollow();
                    toggle.setEnabled(follow.has_value() && bool(follow->available));
                });
        }

        if (hasDigitalIo)
        {
            std::vector<RadioPopupMenu::Item> modeItems;
            // Ids come from the enum value and not from the position, so reading and sending need
            // no list of modes. A current mode that is not offered simply ticks nothing.
            for (const auto mode : offeredDigitalIoModes(model))
                modeItems.push_back({ deviceMenuItemId(mode), localise(digitalIoTextsFor(mode).title), true });
            addMenuRow(DevicePageIds::digitalIoModeMenuId, localise(strings::digitalPortMode), {}, modeItems,
                [this]() -> std::optional<int>
                {
                    const auto mode = model.getDigitalIoMode();
                    return mode.has_value() ? std::optional<int>(deviceMenuItemId(*mode)) : std::nullopt;
                },
                [this](int id) { dispatcher.dispatch<actions::SetDigitalIoMode>(deviceValueOfItem<vov::DigitalIoMode>(id)); });
            // Taken now, since later rows would change what lastRow returns.
            auto& row = lastRow();
            refreshers.push_back(
                [this, &row]
                {
                    // The description follows the current mode and is left as it was while the
                    // model holds none.
                    if (const auto mode = model.getDigitalIoMode())
                        row.setDescription(localise(digitalIoTextsFor(*mode).description));
                });
        }
    }

    void addDeviceSettingsSection()
    {
        // This heading needs no condition: with a device connected, the factory reset row always
        // follows it.
        addHeading(DevicePageIds::deviceSettingsHeadingId, localise(strings::deviceSettingsTitle));

        if (model.getLedBrightness().has_value())
            addMenuRow(DevicePageIds::ledBrightnessMenuId, localise(strings::ledBrightnessTitle),
                localise(strings::ledBrightnessDescription),
                { { deviceMenuItemId(vov::LedBrightness::low), localise(strings::ledBrightnessLow), true },
                    { deviceMenuItemId(vov::LedBrightness::medium), localise(strings::ledBrightnessMedium), true },
                    { deviceMenuItemId(vov::LedBrightness::high), localise(strings::ledBrightnessHigh), true } },
                [this]() -> std::optional<int>
                {
                    const auto brightness = model.getLedBrightness();
                    return brightness.has_value() ? std::optional<int>(deviceMenuItemId(*brightness)) : std::nullopt;
                },
                [this](int id)
                { dispatcher.dispatch<actions::SetLedBrightness>(deviceValueOfItem<vov::LedBrightness>(id)); });

        if (model.getLedSleep().has_value())
            addSwitchRow(DevicePageIds::ledSleepSwitchId, localise(strings::ledSleepTitle), localise(strings::ledSleepDescription),
                [this]() -> std::optional<bool>
                {
                    const auto sleep = model.getLedSleep();
                    return sleep.has_value() ? std::optional<bool>(bool(*sleep)) : std::nullopt;
                },
                [this](bool enabled) { dispatcher.dispatch<actions::SetLedSleep>(enabled); });

        if (const auto target = model.getAutoGainTargetLevel())
        {
            std::vector<RadioPopupMenu::Item> levels;
            // The id is the target with its sign turned, so -6 dB is item 6 and -18 dB is item 18,
            // thirteen items in all. The id carries the value itself, and no lookup table is
            // needed.
            for (auto decibels = loudestOfferedTarget; decibels >= quietestOfferedTarget; --decibels)
                levels.push_back({ -decibels, describeTargetDecibels(decibels), true });
            const auto held = roundedTargetDecibels(*target);
            // The device's own target goes to the end whichever side it lies on: a held -3 dB
            // appears below -18 dB as item 3, a held -20 dB as item 20.
            if (held > loudestOfferedTarget || held < quietestOfferedTarget)
                levels.push_back({ -held, describeTargetDecibels(held), true });
            addMenuRow(DevicePageIds::autoGainTargetLevelMenuId, localise(strings::autoGainTargetLevelTitle),
                localise(strings::autoGainTargetLevelDescription), levels,
                [this]() -> std::optional<int>
                {
                    const auto level = model.getAutoGainTargetLevel();
                    return level.has_value() ? std::optional<int>(-roundedTargetDecibels(*level)) : std::nullopt;
                },
                [this](int id)
                {
                    // Turns the sign back, so item 12 sends -12 dB.
                    dispatcher.dispatch<actions::SetAutoGainTargetLevel>(
                        utils::Level::fromDecibels(static_cast<double>(-id), utils::minusInfinityDecibels));
                });
        }

        addHardwareControlRow();

        if (model.getPhantomPowerPersist().has_value())
            addSwitchRow(DevicePageIds::phantomPowerPersistSwitchId, localise(strings::remember48VSettingsTitle),
                localise(strings::remember48VSettingsDescription), [this] { return model.getPhantomPowerPersist(); },
                [this](bool enabled) { dispatcher.dispatch<actions::SetPhantomPowerPersistEnabled>(enabled); });

        if (model.getVideoCallModeEnabled().has_value())
            addSwitchRow(DevicePageIds::videoCallModeSwitchId, localise(strings::videoCallModeTitle),
                localise(strings::videoCallModeDescription), [this] { return model.getVideoCallModeEnabled(); },
                [this](bool enabled) { dispatcher.dispatch<actions::SetVideoCallModeEnabled>(enabled); });

        if (const auto interfaceMode = model.getInterfaceMode(); interfaceMode.has_value() && ! interfaceMode->options.empty())
        {
            std::vector<RadioPopupMenu::Item> modes;
            // Unavailable modes are listed but disabled. The flag is read only here; a change of
            // it alters the offer text and so rebuilds the menu.
            for (const auto& option : interfaceMode->options)
                modes.push_back({ deviceMenuItemId(option.value), interfaceModeTitle(option.value), bool(option.available) });
            addMenuRow(DevicePageIds::interfaceModeMenuId, localise(strings::interfaceModeTitle), {}, modes,
                [this]() -> std::optional<int>
                {
                    const auto mode = model.getInterfaceMode();
                    return mode.has_value() ? std::optional<int>(deviceMenuItemId(mode->value)) : std::nullopt;
                },
                [this](int id)
                { dispatcher.dispatch<actions::SetInterfaceMode>(deviceValueOfItem<vov::InterfaceModeType>(id)); });
            auto& row = lastRow();
            refreshers.push_back(
                [this, &row]
                {
                    if (const auto mode = model.getInterfaceMode())
                        row.setDescription(interfaceModeDescription(mode->value));
                });
        }

        if (model.getStreamingMode().has_value())
        {
            std::vector<RadioPopupMenu::Item> modes;
            for (const auto& texts : streamingModeTexts())
                modes.push_back({ deviceMenuItemId(texts.mode), localise(texts.title), true });
            addMenuRow(DevicePageIds::streamingModeMenuId, localise(strings::loopbackModesTitle),
                localise(strings::loopbackModesDescription), modes,
                [this]() -> std::optional<int>
                {
                    const auto mode = model.getStreamingMode();
                    return mode.has_value() ? std::optional<int>(deviceMenuItemId(*mode)) : std::nullopt;
                },
                [this](int id) { sendStreamingMode(deviceValueOfItem<vov::StreamingMode>(id)); });
        }

        addLumbrelRows();
        addFactoryReset();
    }

    // Sends the mode first and then an analytics event for the same choice. The event reports what
    // the user asked for, not what the device confirmed, and takes the mode's name from the stored
    // names instead of the translated menu title, so the value does not vary with the language.
    void sendStreamingMode(vov::StreamingMode mode)
    {
        dispatcher.dispatch<actions::SetStreamingMode>(mode);
        korvalund::analytics::CountlyEvent event("loopback-mode-changed");
        event.addSegmentation(getSkuSegmentation(model));
        event.addSegmentation("changed-to", storedNames::toString(vov::storedNames::streamingMode, mode));
        dispatcher.dispatch<actions::analytics::SendEvent>(std::move(event));
    }

    // Adds one check box per output that has the setting, and no row when there is none. Box order
    // and the captured output list come from the same vector, so the index of a click picks the
    // right output.
    void addHardwareControlRow()
    {
        const auto outputs = hardwareControllableOutputs(model);
        if (outputs.empty())
            return;
        auto column = std::make_unique<DeviceSettingCheckboxColumn>();
        column->setComponentID(DevicePageIds::outputHardwareControlListId);
        for (const auto& output : outputs)
            column->addEntry(outputDisplayName(output));
        auto& list = addRow(std::move(column), localise(strings::mainOutputControlTitle),
            localise(strings::mainOutputControlDescription));
        list.onEntryClicked = [this, outputs](std::size_t index)
        {
            KC_ASSERT_MESSAGE_THREAD();
            const auto& output = outputs.at(index);
            // The captured outputs are a snapshot from when the row was built, so their own flag
            // may be old. The current state is asked from the model, and the opposite of that is
            // sent.
            const auto current = findHardwareControl(output);
            if (current.has_value())
                dispatcher.dispatch<actions::SetOutputHardwareControlled>(output, ! *current);
        };
        refreshers.push_back(
            [this, &list, outputs]
            {
                for (std::size_t index = 0; index < outputs.size(); ++index)
                    list.getEntry(index).setToggleState(
                        findHardwareControl(outputs[index]).value_or(false), juce::dontSendNotification);
            });
        disconnectors.push_back([&list] { list.clearCallbacks(); });
    }

    // Reads the live setting by channel id. A stereo output is looked up by its left channel, the
    // side hardwareControlOf reads when deciding whether the output is listed.
    std::optional<bool> findHardwareControl(const OutputChannel& output) const
    {
        const auto id = std::visit(
            [](const auto& channel)
            {
                // The choice has to be made at compile time, since the two channel types keep
                // their id in different places and the generic lambda is compiled for both.
                if constexpr (std::is_same_v<std::decay_t<decltype(channel)>, StereoOutputChannel>)
                    return channel.left.id;
                else
                    return channel.id;
            },
            output);
        return model.getOutputHardwareControlled(id);
    }

    void addLumbrelRows()
    {
        std::vector<RadioPopupMenu::Item> colours;
        for (const auto& [colour, text] : lumbrelColourTexts())
            colours.push_back({ deviceMenuItemId(colour), localise(text), true });
        for (const auto& row : lumbrelRows())
        {
            // A device may report a colour for only some of the states, and the others get no row.
            // The offer text uses the same test.
            if (! model.getGainLumbrelColour(row.state).has_value())
                continue;
            // Copied for the callbacks, because the row belongs to a temporary array that is gone
            // after the loop.
            const auto state = row.state;
            addMenuRow(row.componentId, localise(row.title), {}, colours,
                [this, state]() -> std::optional<int>
                {
                    const auto colour = model.getGainLumbrelColour(state);
                    return colour.has_value() ? std::optional<int>(deviceMenuItemId(*colour)) : std::nullopt;
                },
                [this, state](int id)
                { dispatcher.dispatch<actions::SetGainLumbrelColour>(state, deviceValueOfItem<GainLumbrelColour>(id)); });
        }
    }

    void addTalkbackSection()
    {
        const auto destinations = model.getTalkbackDestinations();
        const auto level = model.getTalkbackSourceLevel();
        // The level alone, or the destinations alone, is enough for the section to appear.
        if (destinations.empty() && ! level.has_value())
            return;
        // The product's own name for the feature; no message table holds a title for it.
        addHeading(DevicePageIds::talkbackHeadingId, "Talkback");

        if (! destinations.empty())
        {
            auto column = std::make_unique<DeviceSettingCheckboxColumn>();
            column->setComponentID(DevicePageIds::talkbackDestinationListId);
            // Runs parallel to the column's entries: mixes[n] is the mix behind box n.
            std::vector<vov::MixId> mixes;
            for (const auto& destination : destinations)
            {
                column->addEntry(talkbackMixName(model, destination.id));
                mixes.push_back(destination.id);
            }
            auto& list = addRow(std::move(column), localise(strings::destinations),
                localise(strings::talkbackDestinationsDescription));
            list.onEntryClicked = [this, mixes](std::size_t index)
            {
                KC_ASSERT_MESSAGE_THREAD();
                // The whole list goes to the device, the clicked mix turned over.
                auto current = model.getTalkbackDestinations();
                // Looked up by id and not by position, because the model's list may have changed
                // since the boxes were built. With mix 1 routed and mix 2 not, a click on the
                // second box sends both as routed.
                auto found = std::find_if(current.begin(), current.end(),
                    [&](const Talkback::Destination& destination) { return destination.id == mixes.at(index); });
                // The destination has gone since the row was built, so there is nothing to turn
                // over and nothing is sent.
                if (found == current.end())
                    return;
                found->isRouted = ! found->isRouted;
                dispatcher.dispatch<actions::SetTalkbackDestinations>(current);
            };
            refreshers.push_back(
                [this, &list, mixes]
                {
                    const auto current = model.getTalkbackDestinations();
                    for (std::size_t index = 0; index < mixes.size(); ++index)
                    {
                        const auto found = std::find_if(current.begin(), current.end(),
                            [&](const Talkback::Destination& destination) { return destination.id == mixes[index]; });
                        // A destination the model no longer lists shows as unticked until the
                        // rebuild removes its box.
                        list.getEntry(index).setToggleState(
                            found != current.end() && found->isRouted, juce::dontSendNotification);
                    }
                });
            disconnectors.push_back([&list] { list.clearCallbacks(); });
        }

        if (level.has_value())
        {
            // The limits come from the device, and the slider moves in steps of one decibel.
            const juce::NormalisableRange<double> range(level->min.toDecibels(), level->max.toDecibels(), 1.0);
            auto slider = std::make_unique<HorizontalSlider>(range);
            slider->setComponentID(DevicePageIds::talkbackLevelSliderId);
            slider->setSliderTitle(localise(strings::talkbackLevel));
            slider->setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);
            slider->setTrackLength(static_cast<float>(deviceCategoryTalkbackTrackLength));
            slider->setSize(static_cast<int>(slider->getMinimumWidth()), static_cast<int>(slider->getMinimumHeight()));
            auto& placed = addRow(std::move(slider), localise(strings::talkbackLevel));
            placed.onValueChange = [this](double decibels)
            {
                KC_ASSERT_MESSAGE_THREAD();
                if (model.getTalkbackSourceLevel().has_value())
                    dispatcher.dispatch<actions::SetTalkbackSourceLevel>(
                        utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels));
            };
            refreshers.push_back(
                [this, &placed]
                {
                    // Without a level the slider stays where it was, and its callback sends
                    // nothing.
                    if (const auto current = model.getTalkbackSourceLevel())
                        placed.setValue(current->value.toDecibels(), Slider::CalloutBehaviour::noCallout);
                });
            disconnectors.push_back([&placed] { placed.onValueChange = nullptr; });
        }
    }

    // The one row that needs no refresher, as it shows no model value. The device is checked at
    // the click, so a click after a disconnection starts nothing.
    void addFactoryReset()
    {
        auto& button = addRow(std::make_unique<SecondaryButton>(localise(strings::factoryResetButtonText)),
            localise(strings::deviceReset), localise(strings::factoryResetDescription));
        button.setComponentID(DevicePageIds::factoryResetButtonId);
        button.onClick = [this]
        {
            KC_ASSERT_MESSAGE_THREAD();
            if (model.hasDevice())
                dispatcher.dispatch<actions::factoryReset::Initiate>();
        };
        disconnectors.push_back([&button] { button.onClick = nullptr; });
    }

    DeviceCategoryPage& page;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    // The offer this Content was built from, never updated afterwards. followModel compares it
    // with a fresh description to decide between a rebuild and a refresh.
    juce::String offer;
    // Declared before the rows on purpose of lifetime: members are destroyed in reverse order, so
    // the rows go before the controls they refer to.
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<std::unique_ptr<PreferenceRow>> rows;
    std::vector<std::unique_ptr<PreferenceSectionHeading>> headings;
    // Non-owning pointers into rows and headings, in the order they appear on the page.
    std::vector<PreferenceItem*> items;
    // These hold references to controls and rows, so they may run only while this Content exists.
    std::vector<std::function<void()>> refreshers;
    std::vector<std::function<void()>> disconnectors;
};

DeviceCategoryPage::DeviceCategoryPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    KC_ASSERT_MESSAGE_THREAD();
    setComponentID(ChildComponentIds::pageId);
    // The content is built before the page starts listening, so the first report already finds
    // rows to refresh.
    followModel();
    model.addListener(*this);
}

DeviceCategoryPage::~DeviceCategoryPage()
{
    onContentHeightChanged = nullptr;
    // The order matters: the listener goes first so that no further report can trigger an update,
    // then a waiting update is cancelled, and last the stack lets go of the items before the
    // content deletes them.
    model.removeListener(*this);
    cancelPendingUpdate();
    stack.clear();
    content.reset();
}

void DeviceCategoryPage::followModel()
{
    KC_ASSERT_MESSAGE_THREAD();
    // -1 marks the first build, so that even an empty page of height 0 counts as a change of
    // height.
    const auto heightBefore = content != nullptr ? getContentHeight() : -1;
    if (content == nullptr || content->getOffer() != describeDeviceOffer(model))
    {
        // The stack refers to items the content owns, so it is emptied first. The old content is
        // then destroyed before the new one is created, and the two sets of controls never share
        // the page.
        stack.clear();
        content.reset();
        content = std::make_unique<Content>(*this, model, dispatcher);
        content->addTo(stack);
    }
    // Gives new rows their first values, and on the path without a rebuild it is the whole update.
    // Existing controls survive a mere change of value.
    content->showModelValues();
    // Called directly because the page's own size may be unchanged, in which case JUCE would not
    // call it, though rows or descriptions may have changed height.
    resized();
    // A mode's description can be longer than the last one's: the host sizes the page again.
    if (getContentHeight() != heightBefore)
        if (const auto callback = onContentHeightChanged)
            callback();
}

void DeviceCategoryPage::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // An update still waiting from before is harmless: it finds the offer unchanged and only
    // refreshes the values again.
    followModel();
}

void DeviceCategoryPage::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // At once: nothing of the device that has gone may stay clickable for a moment longer.
    cancelPendingUpdate();
    // Once the model has no device the offer text is empty, so the old rows are replaced by a
    // Content without items.
    followModel();
}

void DeviceCategoryPage::onDeviceStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // One report per written property: a device's burst of changes is followed once.
    triggerAsyncUpdate();
}

void DeviceCategoryPage::handleAsyncUpdate()
{
    followModel();
}

// The result is null when nothing matches, and a found pointer must not be kept across a model
// change, since a rebuild deletes the control.
juce::Component* DeviceCategoryPage::findControl(const juce::String& componentId) const
{
    return content != nullptr ? content->findControl(componentId) : nullptr;
}

bool DeviceCategoryPage::hasSection(const juce::String& headingId) const
{
    return content != nullptr && content->hasHeading(headingId);
}

int DeviceCategoryPage::getContentHeight() const
{
    return getHeightForWidth(getWidth());
}

int DeviceCategoryPage::getHeightForWidth(int width) const
{
    // A page without items takes no height at all, not even its padding.
    if (stack.getItems().empty())
        return 0;
    const auto padding = preferenceCategoryPadding;
    // A width smaller than the padding, such as 0 before the first layout, is measured as 0 and
    // not as a negative width.
    return padding.getTop() + stack.getHeightForWidth(std::max(0, width - padding.getLeftAndRight()))
         + padding.getBottom();
}

int DeviceCategoryPage::getMinimumWidth() const
{
    return stack.getMinimumWidth() + preferenceCategoryPadding.getLeftAndRight();
}

void DeviceCategoryPage::resized()
{
    // The same padding is counted in getHeightForWidth and getMinimumWidth, so a page given those
    // sizes has room for every row.
    stack.layOut(preferenceCategoryPadding.subtractedFrom(getLocalBounds()));
}

} // namespace tamberly
