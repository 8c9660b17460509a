/*
 * Shows an output as one stereo row or as two mono rows, and keeps that choice in step with the
 * model. The user's toggle is dispatched as an action, while onModelSplitToMonoChanged brings the
 * model's state back to the row. Source and trim choices from the inner rows are forwarded through
 * this row's own callbacks, together with the channel they were made for.
 */
#include "ui/routing/SplittableOutputRow.h"

#include "model/actions/OutputActions.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

SplittableOutputRow::SplittableOutputRow(
    const MonoOutputChannel& mono, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : StereoMonoRow<OutputRow>(std::make_unique<OutputRow>(mono, modelToUse, dispatcherToUse))
    , output(mono)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    finishConstruction();
}

SplittableOutputRow::SplittableOutputRow(
    const StereoOutputChannel& pair, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : StereoMonoRow<OutputRow>(std::make_unique<OutputRow>(pair, modelToUse, dispatcherToUse),
        std::make_unique<OutputRow>(pair.left, modelToUse, dispatcherToUse),
        std::make_unique<OutputRow>(pair.right, modelToUse, dispatcherToUse))
    , output(pair)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    // A missing split setting counts as not split. The starting state is applied without
    // animation, and before the handler below is set, so it dispatches nothing through it.
    if (const auto split = pair.controls.isSplitToMono.value_or(false); split != isSplit)
    {
        isSplit = split;
        updateSplitStateWithoutTransition();
    }
    // Copied out because the handler outlives the pair reference passed to the constructor.
    const auto mainId = pair.left.id;
    onSplitStateChanged = [this, mainId](bool split)
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::SetSplitToMono>(mainId, split);
    };
    finishConstruction();
}

SplittableOutputRow::~SplittableOutputRow()
{
    model.removeListener(*this);
    onSourceSelected = nullptr;
    onTrimChanged = nullptr;
    // The inner rows belong to the base class, which is destroyed after this part, and their
    // handlers capture this.
    for (auto* row : { stereoRow.get(), leftRow.get(), rightRow.get() })
    {
        if (row == nullptr)
            continue;
        row->onSourceSelected = nullptr;
        row->onTrimChanged = nullptr;
    }
}

void SplittableOutputRow::finishConstruction()
{
    const auto name = getChannelName(output);
    setComponentID(routingRow::makeRowComponentId(ChildComponentIds::rowPrefix, name));
    setTitle(name);
    // A mono output has just the first of these rows; the other two are null.
    for (auto* row : { stereoRow.get(), leftRow.get(), rightRow.get() })
        if (row != nullptr)
            forwardChoices(*row);
    // Comes last, so the row is named and wired before the model can notify it.
    model.addListener(*this);
}

void SplittableOutputRow::forwardChoices(OutputRow& row)
{
    row.onSourceSelected = [this](const OutputChannel& chosenFor, const std::optional<RoutingSource>& source)
    {
        if (const auto callback = onSourceSelected)
            callback(chosenFor, source);
    };
    row.onTrimChanged = [this](const OutputChannel& chosenFor, const utils::Level& level)
    {
        if (const auto callback = onTrimChanged)
            callback(chosenFor, level);
    };
}

void SplittableOutputRow::onModelSplitToMonoChanged(const StereoOutputChannel& pair)
{
    KC_ASSERT_MESSAGE_THREAD();
    auto* shown = std::get_if<StereoOutputChannel>(&output);
    // The model reports changes for other pairs too, and a mono output holds no pair at all; both
    // are ignored.
    if (shown == nullptr || shown->left.id != pair.left.id || shown->right.id != pair.right.id)
        return;
    // Stored before the split state is compared, so output has the latest controls even if the
    // row's layout stays as it is.
    shown->controls = pair.controls;
    // The user's own toggle has already put the row in this state: no second animation.
    if (const auto split = pair.controls.isSplitToMono.value_or(false); canSplit() && split != isSplit)
    {
        isSplit = split;
        updateSplitState();
    }
}

} // namespace tamberly
