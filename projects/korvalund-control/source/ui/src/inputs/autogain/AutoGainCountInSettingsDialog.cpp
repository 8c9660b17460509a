/*
 * Offers the count-in lengths as radio rows and ticks the one the model holds. The countInRows
 * table supplies each row's value, component id and text, and the component id is what ties a
 * setting to its row. A click only dispatches the new value; the tick follows once the model
 * reports it.
 */
#include "ui/inputs/autogain/AutoGainCountInSettingsDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"

#include <array>

namespace tamberly
{

namespace
{

struct CountInRow
{
    AutoGainCountIn value;
    const char* componentId;
    // The number of seconds; none for Off.
    const char* seconds;
};

// The order here is the order on screen. The first row also serves as the fallback in
// getButtonIdFor, so Off should stay at the front.
constexpr std::array<CountInRow, 5> countInRows { {
    { AutoGainCountIn::off, "autoGainCountInOff", nullptr },
    { AutoGainCountIn::fiveSeconds, "autoGainCountIn5s", "5" },
    { AutoGainCountIn::tenSeconds, "autoGainCountIn10s", "10" },
    { AutoGainCountIn::twentySeconds, "autoGainCountIn20s", "20" },
    { AutoGainCountIn::thirtySeconds, "autoGainCountIn30s", "30" },
} };

} // namespace

AutoGainCountInSettingsDialog::AutoGainCountInSettingsDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MenuDialog(Modal::Dialog::autoGainCountInSettings, localise(strings::autoGainCountIn), dispatcherToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    // The item's value is the enumerator cast to int in rebuildMenuItems, so casting back restores
    // the setting.
    onItemClicked
        = [this](int value) { dispatcher.dispatch<actions::SetAutoGainCountIn>(static_cast<AutoGainCountIn>(value)); };
    rebuildMenuItems();
    updateSelectedButton();
    model.addListener(*this, true);
}

AutoGainCountInSettingsDialog::~AutoGainCountInSettingsDialog()
{
    model.removeListener(*this);
}

juce::String AutoGainCountInSettingsDialog::getButtonIdFor(AutoGainCountIn value)
{
    for (const auto& row : countInRows)
        if (row.value == value)
            return row.componentId;
    // A value missing from the table is shown as the first row, Off.
    return countInRows.front().componentId;
}

void AutoGainCountInSettingsDialog::rebuildMenuItems()
{
    std::vector<Item> rows;
    for (const auto& row : countInRows)
    {
        // The seconds text replaces the placeholder in the localised string, so "5" lands wherever
        // the language puts the number. A null marks the row that reads Off.
        auto item = std::make_unique<MenuItem>(row.seconds == nullptr
                ? localise(strings::off)
                : localise(strings::durationInSeconds).replace("{numSeconds}", row.seconds),
            MenuItem::RadioStyle {});
        item->setComponentID(row.componentId);
        // The tick is the model's to set: a click only asks for the value.
        item->setClickingTogglesState(false);
        rows.push_back({ static_cast<int>(row.value), std::move(item) });
    }
    setItems(std::move(rows));
}

void AutoGainCountInSettingsDialog::updateSelectedButton()
{
    const auto setting = model.getAutoGainCountIn();
    // With no setting known, the ticks stay as they are.
    if (! setting.has_value())
        return;
    const auto selected = getButtonIdFor(*setting);
    for (const auto& entry : getItems())
    {
        // The row reads its tick back from the toggle state whenever its look changes.
        const auto ticked = entry.item->getComponentID() == selected;
        entry.item->setToggleState(ticked, juce::dontSendNotification);
        entry.item->setToggled(ticked);
    }
}

void AutoGainCountInSettingsDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildMenuItems();
    // The rebuild made new rows without ticks, so this has to come after it.
    updateSelectedButton();
}

void AutoGainCountInSettingsDialog::onModelAutoGainCountInChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSelectedButton();
}

} // namespace tamberly
