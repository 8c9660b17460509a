#pragma once

// The geometry that keeps the channel strips of the inputs page lined up: every strip sizes its
// fixed rows from what the whole device has, so knobs, meters and toggle rows share their lines
// whatever one channel lacks. Pure functions of sizes; the components feed them their own
// measured minimums.

#include <juce_graphics/juce_graphics.h>

#include <span>
#include <vector>

namespace tamberly::channelStripLayout
{

inline constexpr int dropDownWidth = 48;
inline constexpr int dropDownHeight = 24;
inline constexpr int toggleWidth = 48;
inline constexpr int toggleHeight = 25;
inline constexpr int controlGap = 2;
inline constexpr int emptyToggleRowHeight = 27;
inline constexpr int stripGap = 2;
inline constexpr int minimumStripWidthWithPreampControls = 114;
inline constexpr int minimumStripWidthWithoutPreampControls = 108;

int getMinimumStripWidth(bool hasPreampControls) noexcept;

// One row each for Console and Drive, then the two-abreast toggles, an odd one alone.
int getNumPreampToggleRows(bool hasConsole, bool hasDrive, int numTwoAbreastToggles) noexcept;

// Rows of 25 with gaps of 2 between them; nothing for no rows.
int getToggleRowsHeight(int numRows) noexcept;

// The empty 27-high rows that put this channel's toggle rows on the device's lines.
int getNumEmptyToggleRows(int numDeviceRows, int numChannelRows) noexcept;

// The height those empty rows take. A 27-high row is a toggle row and the gap below it; with no
// row of its own below them (an output, a channel without toggles) the last gap would make the
// meter 2 points shorter than its neighbours', so it is left out.
int getEmptyToggleRowsHeight(int numDeviceRows, int numChannelRows) noexcept;

// Indices into a toggle list of the given length, row by row from the top: two per row in list
// order, the last row full and, for an odd count, the first toggle alone on the top row.
std::vector<std::vector<int>> arrangeTogglesInRows(int numToggles);

// What the whole device has, and the measured minimums of this strip's fixed controls.
struct FixedHeightParts
{
    int nameHeight = 0;
    int defaultNameHeight = 0;
    int knobHeightWithoutShadow = 0;
    int numberLabelHeight = 0;
    bool deviceHasPreampDropDowns = false;
    bool deviceHasGainSlotControl = false;
    bool deviceHasPreampGainControl = false;
    bool meterVisible = false;
    int numDevicePreampToggleRows = 0;
};

// The height of everything but the meter's own bar.
int getHeightOfFixedSizeControls(const FixedHeightParts& parts) noexcept;

int getMinimumControlsHeight(int fixedHeight, int meterMinimumHeight, bool meterVisible) noexcept;
int getMaximumControlsHeight(int fixedHeight, int meterMaximumHeight) noexcept;

// 400 inside [minimum, maximum]; the minimum wins when it is above 400.
int getIdealStripHeight(int minimumHeight, int maximumHeight) noexcept;

inline constexpr int safeAreaSideMargin = 8;

// The bounds less 8 left and right, 4 at the top and 8 at the bottom, never negative.
juce::Rectangle<int> getSafeArea(juce::Rectangle<int> bounds) noexcept;

// The top and bottom margin that centres the 24-high line-boost menu where the knob would be.
float getLineBoostMenuVerticalMargin(int knobHeightWithoutShadow) noexcept;

// The width of the strips whose index i < x with a gap for every i < x - 1: 2.2 counts three
// strips and two gaps, as does 3.
int getRequiredWidthToDisplayNumChannels(std::span<const int> stripWidths, float x) noexcept;

// All strips and the gaps between them; 0 without strips.
int getRequiredWidthToDisplayAllChannels(std::span<const int> stripWidths) noexcept;

// The inputs panel's widths for n channels in the analogue group: the ideal shows n + 0.2 strips,
// the minimum 3.2 when n > 3, else n; both add the panel's 16.
float getInputsPanelIdealWidth(std::span<const int> stripWidths, int numAnalogueChannels) noexcept;
float getInputsPanelMinimumWidth(std::span<const int> stripWidths, int numAnalogueChannels) noexcept;

inline constexpr float inputsPanelPadding = 16.0f;
inline constexpr float inputsPageMargin = 32.0f;

// The panel centred in the page's safe area with a 16 margin, never wider than the safe area less
// 32; an odd leftover point goes to the right.
juce::Rectangle<int> getCentredPanelBounds(juce::Rectangle<int> safeArea, int wantedWidth) noexcept;

} // namespace tamberly::channelStripLayout
