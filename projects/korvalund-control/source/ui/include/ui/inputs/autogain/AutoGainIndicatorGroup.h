#pragma once

// The round indicators of a run's inputs, one pair per stereo pair, two pairs to a row; the
// in-progress and the results dialogs each show one. Message thread only.

#include "ui/look/Icons.h"
#include "ui/inputs/autogain/AutoGainDialog.h"

#include "korvalund/widgets/Icon.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tamberly
{

// A stereo pair's two indicators, one kind for each dialog (made from its channel), with the link
// icon between them while the pair is linked.
template <typename Indicator>
class AutoGainIndicatorPair : public juce::Component, public Model::Listener
{
public:
    ~AutoGainIndicatorPair() override { model.removeListener(*this); }

    void updateLinkedState()
    {
        if (const auto linked = autoGainDialog::findLinkState(model, pair); linked.has_value())
            linkedIcon.setVisible(*linked);
    }

    float getMinimumWidth() const
    {
        return static_cast<float>(
            linkedIcon.getNaturalWidth() + autoGainDialog::indicatorToIcon + autoGainDialog::indicatorWidth);
    }

    const Indicator& getLeft() const noexcept { return leftIndicator; }
    const Indicator& getRight() const noexcept { return rightIndicator; }
    const korvalund::Icon& getLinkedIcon() const noexcept { return linkedIcon; }

    void onModelChannelLinkChanged(const InputChannel& channel) override
    {
        if (channel.id == pair.left.id)
            updateLinkedState();
    }

protected:
    AutoGainIndicatorPair(const InputChannel& left, const InputChannel& right, const Model& modelToUse)
        : pair { left, right }
        , leftIndicator(left)
        , rightIndicator(right)
        , linkedIcon(icons::linked)
        , model(modelToUse)
    {
        addAndMakeVisible(leftIndicator);
        addAndMakeVisible(rightIndicator);
        addChildComponent(linkedIcon);
        updateLinkedState();
        model.addListener(*this, true);
    }

    // The indicators at the area's sides; returns the space between them.
    juce::Rectangle<int> placeIndicators(juce::Rectangle<int> area)
    {
        leftIndicator.setBounds(area.removeFromLeft(std::min(autoGainDialog::indicatorWidth, area.getWidth())));
        rightIndicator.setBounds(area.removeFromRight(std::min(autoGainDialog::indicatorWidth, area.getWidth())));
        return area;
    }

    StereoInputPair pair;
    Indicator leftIndicator;
    Indicator rightIndicator;
    korvalund::Icon linkedIcon;
    Model model;
};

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
