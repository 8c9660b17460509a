#pragma once

// A stereo pair shown either as one stereo line or as its two mono lines (left above right), with
// the stereo/mono button at its left edge. Switching animates the height between the joined and
// the split height while the left line fades in over, or out from, the stereo line. The row never
// sizes itself: it publishes the height it wants and calls onHeightChanged, and its owner lays it
// out again. Built with one line it shows a mono item and cannot split. Message thread only.
//
// The line type T is a juce::Component with float getMinimumHeight() and getMinimumWidth() const.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Canvas.h"

#include <cmath>
#include <functional>
#include <memory>

namespace tamberly
{

namespace stereoMonoRow
{

inline constexpr float joinedHeight = 32.0f;
// Two mono lines and the divider between them.
inline constexpr float splitHeight = 65.0f;
inline constexpr int buttonGap = 8;

std::unique_ptr<korvalund::EasingTransition> createSplitTransition();
// The button of either form: stereo icon, margin; the single-row form then shows it as mono.
void setUpButton(IconButton& button);
void showButtonState(IconButton& button, bool isSplit);
void showSingleRowButton(IconButton& button);
// The faint line between two neighbouring rows or two mono lines.
void setUpDivider(korvalund::Canvas& divider);

} // namespace stereoMonoRow

template <typename T>
class StereoMonoRow : public juce::Component
{
public:
    using ChildComponentIds = componentIds::StereoMonoRowIds;

    // The single-row form: one mono item, the button disabled.
    explicit StereoMonoRow(std::unique_ptr<T> row)
        : stereoRow(std::move(row))
        , splitAnimation(stereoMonoRow::createSplitTransition())
    {
        stereoMonoRow::setUpButton(stereoMonoButton);
        stereoMonoRow::showSingleRowButton(stereoMonoButton);
        setFocusContainerType(FocusContainerType::focusContainer);
        addAndMakeVisible(stereoMonoButton);
        addAndMakeVisible(*stereoRow);
    }

    StereoMonoRow(std::unique_ptr<T> stereo, std::unique_ptr<T> left, std::unique_ptr<T> right)
        : stereoRow(std::move(stereo))
        , leftRow(std::move(left))
        , rightRow(std::move(right))
        , splitAnimation(stereoMonoRow::createSplitTransition())
    {
        jassert(leftRow != nullptr && rightRow != nullptr);
        stereoMonoRow::setUpButton(stereoMonoButton);
        stereoMonoRow::setUpDivider(divider);
        splitAnimation.onStart = [this] { animationStarted(); };
        splitAnimation.onUpdate = [this](double phase) { animationUpdated(phase); };
        splitAnimation.onFinish = [this] { animationFinished(); };
        setFocusContainerType(FocusContainerType::focusContainer);
        stereoMonoButton.setComponentID(ChildComponentIds::stereoMonoButton);
        stereoMonoButton.onClick = [this]
        {
            KC_ASSERT_MESSAGE_THREAD();
            isSplit = ! isSplit;
            updateSplitState();
            if (const auto callback = onSplitStateChanged)
                callback(isSplit);
        };
        // Last on top: the left line fades in over the stereo line.
        addAndMakeVisible(stereoMonoButton);
        addAndMakeVisible(*rightRow);
        addAndMakeVisible(divider);
        addAndMakeVisible(*stereoRow);
        addAndMakeVisible(*leftRow);
        updateSplitStateWithoutTransition();
    }

    ~StereoMonoRow() override
    {
        onHeightChanged = nullptr;
        onSplitStateChanged = nullptr;
        stereoMonoButton.onClick = nullptr;
        splitAnimation.onStart = nullptr;
        splitAnimation.onUpdate = nullptr;
        splitAnimation.onFinish = nullptr;
    }

    StereoMonoRow(const StereoMonoRow&) = delete;
    StereoMonoRow& operator=(const StereoMonoRow&) = delete;

    // Called whenever currentHeight changed: each animation step, its end, an immediate update.
    std::function<void()> onHeightChanged;
    // The user pressed the button; called with the new isSplit after the view has changed.
    std::function<void(bool)> onSplitStateChanged;

    const std::unique_ptr<T> stereoRow;
    const std::unique_ptr<T> leftRow;
    const std::unique_ptr<T> rightRow;
    IconButton stereoMonoButton;
    korvalund::Canvas divider;
    korvalund::Animation splitAnimation;
    bool isSplit = false;
    float startHeight = 0.0f;
    float targetHeight = 0.0f;
    float currentHeight = 0.0f;

    bool canSplit() const noexcept { return leftRow != nullptr && rightRow != nullptr; }

    // After the owner or the button changed isSplit: the button shows the new state at once and
    // the view moves there over the split animation.
    void updateSplitState()
    {
        if (! canSplit())
            return;
        stereoMonoRow::showButtonState(stereoMonoButton, isSplit);
        splitAnimation.start();
    }

    // Puts the row in the end state for isSplit at once.
    void updateSplitStateWithoutTransition()
    {
        if (! canSplit())
            return;
        leftRow->setAlpha(isSplit ? 1.0f : 0.0f);
        currentHeight = isSplit ? stereoMonoRow::splitHeight : stereoMonoRow::joinedHeight;
        notifyHeightChanged();
        showEndState();
        stereoMonoRow::showButtonState(stereoMonoButton, isSplit);
    }

    float getMinimumWidth() const
    {
        auto widest = stereoRow->getMinimumWidth();
        for (const auto* row : { leftRow.get(), rightRow.get() })
            if (row != nullptr)
                widest = std::max(widest, row->getMinimumWidth());
        return stereoMonoButton.getMinimumWidth() + static_cast<float>(stereoMonoRow::buttonGap) + widest;
    }

    // The height the owner gives the row: never below the button's own.
    float getRowHeight() const { return std::ceil(std::max(currentHeight, stereoMonoButton.getMinimumHeight())); }

    // Tests drive the split animation from their own clock.
    korvalund::EasingTransition& getSplitTransition() const
    {
        return dynamic_cast<korvalund::EasingTransition&>(*splitAnimation.getTransition());
    }

    void resized() override
    {
        if (getWidth() <= 0 || getHeight() <= 0)
            return;
        juce::FlexBox box;
        box.flexDirection = juce::FlexBox::Direction::row;
        box.items.add(juce::FlexItem(stereoMonoButton)
                          .withMinWidth(stereoMonoButton.getMinimumWidth())
                          .withMinHeight(stereoMonoButton.getMinimumHeight())
                          .withMargin({ 0.0f, static_cast<float>(stereoMonoRow::buttonGap), 0.0f, 0.0f }));
        box.items.add(juce::FlexItem().withFlex(1.0f));
        box.performLayout(getLocalBounds().toFloat());
        const auto area = box.items.getReference(1).currentBounds;
        const auto x = juce::roundToInt(area.getX());
        const auto y = juce::roundToInt(area.getY());
        const auto w = juce::roundToInt(area.getWidth());
        const auto h = juce::roundToInt(area.getHeight());

        const auto lineHeight = [](const T& row) { return std::max(juce::roundToInt(row.getMinimumHeight()), 0); };
        stereoRow->setBounds(x, y, w, lineHeight(*stereoRow));
        if (! canSplit())
            return;
        leftRow->setBounds(x, y, w, lineHeight(*leftRow));
        divider.setBounds(x, stereoRow->getBottom(), w, 1);
        // Anchored to the bottom edge, so it comes into view as the row grows.
        const auto rightHeight = std::min(h, lineHeight(*rightRow));
        rightRow->setBounds(x, y + h - rightHeight, w, rightHeight);
    }

private:
    void notifyHeightChanged()
    {
        if (const auto callback = onHeightChanged)
            callback();
    }

    void animationStarted()
    {
        startHeight = static_cast<float>(getHeight());
        currentHeight = startHeight;
        targetHeight = isSplit ? stereoMonoRow::splitHeight : stereoMonoRow::joinedHeight;
        leftRow->setVisible(true);
        rightRow->setVisible(true);
        divider.setVisible(true);
        stereoRow->setAccessible(! isSplit);
        leftRow->setAccessible(isSplit);
        rightRow->setAccessible(isSplit);
    }

    void animationUpdated(double phase)
    {
        const auto progress = static_cast<float>(phase);
        leftRow->setAlpha(isSplit ? progress : 1.0f - progress);
        currentHeight = startHeight + (targetHeight - startHeight) * progress;
        notifyHeightChanged();
    }

    void animationFinished()
    {
        leftRow->setAlpha(isSplit ? 1.0f : 0.0f);
        currentHeight = targetHeight;
        notifyHeightChanged();
        showEndState();
    }

    void showEndState()
    {
        leftRow->setVisible(isSplit);
        rightRow->setVisible(isSplit);
        divider.setVisible(isSplit);
        stereoRow->setVisible(! isSplit);
    }
};

} // namespace tamberly
