#pragma once

// The round indicators of a run's inputs, one pair per stereo pair, two pairs to a row; the
// in-progress and the results dialogs each show one. Message thread only.

#include "ui/inputs/autogain/AutoGainDialog.h"

#include <memory>
#include <vector>

namespace tamberly
{

template <typename Pair>
class AutoGainIndicatorGroup : public juce::Component
{
public:
    void setChannels(const std::vector<StereoInputPair>& newPairs, const Model& model)
    {
        pairs.clear();
        for (const auto& each : newPairs)
        {
            pairs.push_back(std::make_unique<Pair>(each.left, each.right, model));
            addAndMakeVisible(*pairs.back());
        }
        layOutIfSized();
    }

    void clearChannels()
    {
        pairs.clear();
        layOutIfSized();
    }

    int getGroupWidth() const
    {
        if (pairs.empty())
            return 0;
        return 2 * (static_cast<int>(pairs.front()->getMinimumWidth()) + 2 * autoGainDialog::pairMarginHorizontal);
    }

    int getGroupHeight() const
    {
        if (pairs.empty())
            return 0;
        const auto rows = static_cast<int>((pairs.size() + 1) / 2);
        return rows * (static_cast<int>(pairs.front()->getMinimumHeight()) + 2 * autoGainDialog::pairMarginVertical);
    }

    const std::vector<std::unique_ptr<Pair>>& getPairs() const noexcept { return pairs; }

    void resized() override
    {
        std::vector<autoGainDialog::PairLayout> layout;
        for (const auto& pair : pairs)
            layout.push_back({ pair.get(), pair->getMinimumWidth(), pair->getMinimumHeight() });
        autoGainDialog::layOutPairRows(getLocalBounds(), layout);
    }

private:
    void layOutIfSized()
    {
        if (! getLocalBounds().isEmpty())
            resized();
    }

    std::vector<std::unique_ptr<Pair>> pairs;
};

} // namespace tamberly
