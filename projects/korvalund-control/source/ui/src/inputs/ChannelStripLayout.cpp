/*
 * Computes sizes and positions for channel strips and the inputs panel from plain numbers, without
 * touching a component. Heights build up from toggle rows to the fixed-size controls and then to
 * the strip's minimum, maximum and ideal. Widths sum the strips to be shown and the gaps between
 * them.
 */
#include "ui/inputs/ChannelStripLayout.h"

#include <algorithm>
#include <cmath>

namespace tamberly::channelStripLayout
{

int getMinimumStripWidth(bool hasPreampControls) noexcept
{
    return hasPreampControls ? minimumStripWidthWithPreampControls : minimumStripWidthWithoutPreampControls;
}

int getNumPreampToggleRows(bool hasConsole, bool hasDrive, int numTwoAbreastToggles) noexcept
{
    // Console and drive take a row each, the rest share in pairs, rounded up: both plus three
    // toggles make 1 + 1 + 2 = 4.
    return (hasConsole ? 1 : 0) + (hasDrive ? 1 : 0) + (std::max(numTwoAbreastToggles, 0) + 1) / 2;
}

int getToggleRowsHeight(int numRows) noexcept
{
    // Three rows have two gaps between them; zero rows must not yield a negative gap.
    return numRows <= 0 ? 0 : toggleHeight * numRows + controlGap * (numRows - 1);
}

int getNumEmptyToggleRows(int numDeviceRows, int numChannelRows) noexcept
{
    return std::max(numDeviceRows - numChannelRows, 0);
}

int getEmptyToggleRowsHeight(int numDeviceRows, int numChannelRows) noexcept
{
    const auto numEmptyRows = getNumEmptyToggleRows(numDeviceRows, numChannelRows);
    if (numEmptyRows == 0)
        return 0;
    // A channel with no rows of its own has one gap fewer: 3 device rows and 0 channel rows give 3
    // empty heights less one controlGap, while 1 channel row gives 2 full heights.
    return numEmptyRows * emptyToggleRowHeight - (numChannelRows > 0 ? 0 : controlGap);
}

std::vector<std::vector<int>> arrangeTogglesInRows(int numToggles)
{
    std::vector<std::vector<int>> rows;
    if (numToggles <= 0)
        return rows;
    int next = 0;
    // An odd toggle stands alone in the first row, so 3 toggles become {0}, {1, 2}.
    if (numToggles % 2 != 0)
        rows.push_back({ next++ });
    while (next < numToggles)
    {
        rows.push_back({ next, next + 1 });
        next += 2;
    }
    return rows;
}

// Adds up all but the meter itself, of which only the margins count here.
int getHeightOfFixedSizeControls(const FixedHeightParts& parts) noexcept
{
    constexpr int dropDownRowHeight = 25;
    constexpr int knobSlotMarginTop = 13;
    constexpr int autoGainButtonWithMargin = 33;
    constexpr int meterMargins = 20;
    constexpr int footerMarginTop = 16;

    auto height = parts.nameHeight + parts.defaultNameHeight;
    if (parts.deviceHasPreampDropDowns)
        height += dropDownRowHeight;
    if (parts.deviceHasGainSlotControl)
        height += parts.knobHeightWithoutShadow + knobSlotMarginTop;
    if (parts.deviceHasPreampGainControl)
        height += autoGainButtonWithMargin;
    if (parts.meterVisible)
        height += meterMargins;
    height += getToggleRowsHeight(parts.numDevicePreampToggleRows);
    return height + footerMarginTop + parts.numberLabelHeight;
}

int getMinimumControlsHeight(int fixedHeight, int meterMinimumHeight, bool meterVisible) noexcept
{
    // The 4 above and 8 below are the 12 that getSafeArea takes off again.
    return fixedHeight + 4 + (meterVisible ? meterMinimumHeight : 0) + 8;
}

int getMaximumControlsHeight(int fixedHeight, int meterMaximumHeight) noexcept
{
    return fixedHeight + 4 + meterMaximumHeight + 8;
}

int getIdealStripHeight(int minimumHeight, int maximumHeight) noexcept
{
    // Aims at 400 within the limits, and the minimum wins: limits 300 and 350 give 350, 420 and
    // 600 give 420.
    return std::max(minimumHeight, std::min(400, maximumHeight));
}

juce::Rectangle<int> getSafeArea(juce::Rectangle<int> bounds) noexcept
{
    return { bounds.getX() + safeAreaSideMargin, bounds.getY() + 4,
        std::max(bounds.getWidth() - 2 * safeAreaSideMargin, 0), std::max(bounds.getHeight() - 12, 0) };
}

float getLineBoostMenuVerticalMargin(int knobHeightWithoutShadow) noexcept
{
    return static_cast<float>(std::max(knobHeightWithoutShadow - dropDownHeight, 0)) / 2.0f;
}

int getRequiredWidthToDisplayNumChannels(std::span<const int> stripWidths, float x) noexcept
{
    auto width = 0;
    for (std::size_t i = 0; i < stripWidths.size(); ++i)
    {
        const auto index = static_cast<float>(i);
        // A strip counts in full once x passes its index: with enough strips, 3.2 takes four and
        // three gaps, 3 takes three and two gaps.
        if (index < x)
            width += stripWidths[i];
        // Gaps stand only between neighbours: asking for more channels than there are strips must
        // not add one after the last strip.
        if (index < x - 1.0f && i + 1 < stripWidths.size())
            width += stripGap;
    }
    return width;
}

int getRequiredWidthToDisplayAllChannels(std::span<const int> stripWidths) noexcept
{
    return getRequiredWidthToDisplayNumChannels(stripWidths, static_cast<float>(stripWidths.size()));
}

float getInputsPanelIdealWidth(std::span<const int> stripWidths, int numAnalogueChannels) noexcept
{
    // The extra 0.2 brings in one more whole strip, if there is one.
    const auto x = static_cast<float>(numAnalogueChannels) + 0.2f;
    return static_cast<float>(getRequiredWidthToDisplayNumChannels(stripWidths, x)) + inputsPanelPadding;
}

float getInputsPanelMinimumWidth(std::span<const int> stripWidths, int numAnalogueChannels) noexcept
{
    // More than three channels ask for four strips; three or fewer ask for just their own number.
    const auto x = numAnalogueChannels > 3 ? 3.2f : static_cast<float>(numAnalogueChannels);
    return static_cast<float>(getRequiredWidthToDisplayNumChannels(stripWidths, x)) + inputsPanelPadding;
}

juce::Rectangle<int> getCentredPanelBounds(juce::Rectangle<int> safeArea, int wantedWidth) noexcept
{
    const auto margin = static_cast<int>(inputsPageMargin / 2.0f);
    const auto available = std::max(0, safeArea.getWidth() - 2 * margin);
    const auto height = std::max(0, safeArea.getHeight() - 2 * margin);
    // The available width is never negative, as std::clamp needs. With 800 available and 500
    // wanted, 150 stay free on each side.
    const auto width = std::clamp(wantedWidth, 0, available);
    return { safeArea.getX() + margin + (available - width) / 2, safeArea.getY() + margin, width, height };
}

} // namespace tamberly::channelStripLayout
