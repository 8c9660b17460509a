#pragma once

// What the dialogs of a multi-channel auto-gain run share: one frame style and one least size, so
// that moving from one dialog to the next does not make the window jump. Message thread only.

#include "ui/buttons/TextButtonStyles.h"
#include "ui/modal/ModalDialog.h"

#include "model/Model.h"

#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Label.h"

#include "model/AutoGain.h"
#include "model/InputChannel.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace tamberly::autoGainDialog
{

constexpr float minimumWidth = 400.0f;
constexpr float minimumHeight = 272.0f;
constexpr int titleFontId = 8270;
// Between the title and the close button.
constexpr float titleToCloseButton = 8.0f;
constexpr int descriptionFontId = 8266;

// The count-in and the in-progress dialogs' Cancel button, one ID for both: a click cancels the run.
inline const juce::String cancelButtonId { "autoGainInProgressDialogCancelButton" };
void setUpCancelButton(SecondaryButtonCompact& button, const korvalund::ActionDispatcher& dispatcher);

// The session the dialogs follow, or null for a single-trigger session or none.
const MultiSelectAutoGain* findMultiSelectSession(const std::optional<AutoGainSession>& session);

ModalDialog::Style getStyle();
// Content padding top 2, the frame's other sides.
void applyContentPadding(ModalDialog& dialog);
// The larger of the least width and what the title and the close button need.
float getMinimumWidth(const ModalDialog& dialog);
// Moves keyboard focus to the label so that a screen reader starts reading there.
void focusLabel(juce::Component& label);

// The tallest of the descriptions the run's dialogs show, wrapped at the width: each dialog gives
// its description this height, so the text area keeps its size from one dialog to the next. The
// texts are measured in the dialog's look and feel, whose fonts the ids name.
float getMaxDescriptionHeight(const juce::Component& dialog, int width, int fontId);

// The least height, or more where the frame, the description and what is below it need more: a
// device with many inputs gets every row of its pairs.
float getMinimumHeight(const ModalDialog& dialog, float frameHeight, float width, int descriptionFontId, float below);

korvalund::ColourState makeColourState(std::initializer_list<korvalund::ColourWithId> entries);
// Sets the colours on the component, for its children to find, and repaints it.
void applyColourState(juce::Component& component, const korvalund::ColourState& state);

// The description at the top of the dialog's content, as tall as the tallest of the run's
// descriptions (see getMaxDescriptionHeight); returns the area below it.
juce::Rectangle<int> placeDescription(ModalDialog& dialog, korvalund::Label& description);

// The group of pairs centred at its size at the top of the area, then the further items in the
// same column, the last at the bottom.
void layOutColumn(juce::Rectangle<int> area, juce::Component& group, int groupWidth, int groupHeight,
    std::initializer_list<juce::FlexItem> below = {});

// Places the button at its least size in the bottom right corner of the area and returns what is
// left above it, less the content padding's bottom as a gap.
juce::Rectangle<int> placeBottomRightButton(
    const ModalDialog& dialog, juce::Component& button, juce::Rectangle<int> area, float minWidth, float minHeight);

// The rows of channel pairs the run's dialogs show, two pairs to a row, each at its size with its
// margins; both are given per pair.
struct PairLayout
{
    juce::Component* pair;
    float width;
    float height;
};
void layOutPairRows(juce::Rectangle<int> bounds, const std::vector<PairLayout>& pairs);
constexpr int pairMarginVertical = 8;
constexpr int pairMarginHorizontal = 12;

// Whether the pair is linked: both channels are known and the left one's link is on. A pair
// whose channels are missing counts as unlinked.
std::optional<bool> findLinkState(const Model& model, const StereoInputPair& pair);

// A pair's indicators in the progress and results dialogs: each indicator's width, and the
// space from an indicator to the link icon between them.
constexpr int indicatorWidth = 32;
constexpr int indicatorToIcon = 36 + 4;

// The stereo pairs of which both channels take auto gain, in the model's order.
std::vector<StereoInputPair> getAutoGainPairs(const Model& model);

} // namespace tamberly::autoGainDialog
