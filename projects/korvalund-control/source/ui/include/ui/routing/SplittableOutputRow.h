#pragma once

// An output row in the stereo/mono row: a pair shows one stereo line or its two mono lines, and
// the user's toggle asks the device to split or join the pair. A mono output keeps one line that
// cannot split. The lines' choices are forwarded with the output of the line the user used.
// Message thread only.

#include "ui/routing/OutputRow.h"
#include "ui/routing/StereoMonoRow.h"

namespace tamberly
{

class SplittableOutputRow : public StereoMonoRow<OutputRow>, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::SplittableOutputRowIds;

    SplittableOutputRow(
        const MonoOutputChannel& output, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    SplittableOutputRow(
        const StereoOutputChannel& output, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~SplittableOutputRow() override;

    std::function<void(const OutputChannel&, const std::optional<RoutingSource>&)> onSourceSelected;
    std::function<void(const OutputChannel&, const utils::Level&)> onTrimChanged;

    OutputChannel getOutput() const { return output; }

    void onModelSplitToMonoChanged(const StereoOutputChannel& pair) override;

private:
    void forwardChoices(OutputRow& row);
    void finishConstruction();

    OutputChannel output;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
