/*
 * Lists the stereo input pairs that can be linked, one check box row per pair, and keeps the ticks
 * equal to the model's link state. A click dispatches a request, and the tick moves only when the
 * model reports the change. Rows find their channel through leftInputs, so that vector and the
 * items must be rebuilt together.
 */
#include "ui/inputs/PreampLinksDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/InputActions.h"

namespace tamberly
{

juce::String getStereoInputPairName(const StereoInputPair& pair)
{
    // A left name of "Analogue 1" and a right short name of "2" give "Analogue 1 - 2".
    return pair.left.name + " - " + pair.right.shortName;
}

PreampLinksDialog::PreampLinksDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MenuDialog(Modal::Dialog::preampLinks, localise(strings::preampLinking), dispatcherToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    onItemClicked = [this](int row)
    {
        if (row < 0 || static_cast<std::size_t>(row) >= leftInputs.size())
            return;
        const auto left = leftInputs[static_cast<std::size_t>(row)];
        // An unknown link state counts as unlinked, so the click then asks for a link.
        dispatcher.dispatch<actions::SetChannelLink>(left, ! model.isLinked(left).value_or(false));
    };
    rebuildItems();
    model.addListener(*this, true);
}

PreampLinksDialog::~PreampLinksDialog()
{
    model.removeListener(*this);
}

void PreampLinksDialog::rebuildItems()
{
    // Only the left channel is examined: a pair is listed when its left input reports a link
    // state, whether on or off.
    const auto pairs = model.getStereoInputPairs(
        [](const InputChannel& left, const InputChannel&) { return left.controls.linked.has_value(); });
    leftInputs.clear();
    std::vector<Item> rows;
    for (const auto& pair : pairs)
    {
        auto item = std::make_unique<MenuItem>(getStereoInputPairName(pair), MenuItem::CheckBoxStyle {});
        // The tick is the model's to set: a click only asks for the link.
        item->setClickingTogglesState(false);
        // The item's value is its index in leftInputs, taken before the id is pushed, so the first
        // row gets 0.
        rows.push_back({ static_cast<int>(leftInputs.size()), std::move(item) });
        leftInputs.push_back(pair.left.id);
    }
    // leftInputs is complete by now, which updateTicks relies on when it indexes by item value.
    setItems(std::move(rows));
    updateTicks();
}

void PreampLinksDialog::updateTicks()
{
    for (const auto& entry : getItems())
    {
        const auto ticked = model.isLinked(leftInputs[static_cast<std::size_t>(entry.value)]).value_or(false);
        // The row reads its tick back from the toggle state whenever its look changes.
        entry.item->setToggleState(ticked, juce::dontSendNotification);
        entry.item->setToggled(ticked);
    }
}

void PreampLinksDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildItems();
}

void PreampLinksDialog::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    rebuildItems();
}

// Which channel changed does not matter, since the ticks are read again for the whole list.
void PreampLinksDialog::onModelChannelLinkChanged(const InputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateTicks();
}

} // namespace tamberly
