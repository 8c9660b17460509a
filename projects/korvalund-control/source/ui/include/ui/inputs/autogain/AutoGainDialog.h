#pragma once

// What the dialogs of a multi-channel auto-gain run share: one frame style and one least size, so
// that moving from one dialog to the next does not make the window jump. Message thread only.

#include "ui/modal/ModalDialog.h"

#include "model/AutoGain.h"

namespace tamberly::autoGainDialog
{

constexpr float minimumWidth = 400.0f;
constexpr float minimumHeight = 272.0f;
constexpr int titleFontId = 8270;
// Between the title and the close button.
constexpr float titleToCloseButton = 8.0f;

// The session the dialogs follow, or null for a single-trigger session or none.
const MultiSelectAutoGain* findMultiSelectSession(const std::optional<AutoGainSession>& session);

ModalDialog::Style getStyle();
// Content padding top 2, the frame's other sides.
void applyContentPadding(ModalDialog& dialog);
// The larger of the least width and what the title and the close button need.
float getMinimumWidth(const ModalDialog& dialog);
// Moves keyboard focus to the label so that a screen reader starts reading there.
void focusLabel(juce::Component& label);

} // namespace tamberly::autoGainDialog
