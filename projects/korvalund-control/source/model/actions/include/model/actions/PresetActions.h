#pragma once

// The user's presets. A preset's name is the user's text and stays data here: whoever turns it
// into a file name makes it safe there.

#include "model/actions/ActionDeclaration.h"

#include "model/DeviceState.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tamberly::actions
{

class ImportPresets;
class NotifyPresetImportFailed;
class NotifyPresetWritten;
class ShowPresetConfirmationModal;

template <>
struct ActionTypes<ImportPresets>
{
    enum class Method : std::int32_t
    {
        loadPresetDialog = 0,
        gettingStartedWithPresetsDialog = 1,
        // Files handed to the application when it is launched again.
        secondLaunch = 2,
    };
};

template <>
struct ActionTypes<NotifyPresetImportFailed>
{
    enum class FailReason : std::int32_t
    {
        notAReadablePreset = 0,
        otherProduct = 1,
        // The preset was read, but its copy in the product's folder could not be written.
        notWritten = 2,
    };
};

template <>
struct ActionTypes<NotifyPresetWritten>
{
    enum class Write : std::int32_t
    {
        save = 0,
        overwrite = 1,
        rename = 2,
        exportToFile = 3,
    };
};

template <>
struct ActionTypes<ShowPresetConfirmationModal>
{
    enum class Kind : std::int32_t
    {
        deletePreset = 0,
        overwritePreset = 1,
    };
};

} // namespace tamberly::actions

#define TAMBERLY_PRESET_ACTIONS(X)                                                                                     \
    X(SavePreset, (juce::String, name))                                                                                \
    X(LoadPreset, (juce::String, name))                                                                                \
    /* Its follow-up actions, while the state is applied, carry the replay origin. */                                  \
    X(SetPresetDeviceState, (DeviceState, state))                                                                      \
    X(OverwritePreset, (juce::String, name))                                                                           \
    X(DeletePreset, (juce::String, name))                                                                              \
    X(RenamePreset, (juce::String, oldName), (juce::String, newName))                                                  \
    X(ExportPreset, (juce::String, name), (juce::File, file))                                                          \
    X(ImportPresets, (std::vector<juce::File>, files), (ImportPresets::Method, method))                                \
    /* The reason is that of the last file that failed; the details name each file that failed with its reason. */    \
    X(NotifyPresetImportFailed, (NotifyPresetImportFailed::FailReason, reason), (ImportPresets::Method, method),       \
        (juce::String, details))                                                                                       \
    /* A save, overwrite, rename or export that reached the disk; the name is the one the request gave (a rename's */  \
    /* old name). */                                                                                                   \
    X(NotifyPresetWritten, (NotifyPresetWritten::Write, write), (juce::String, name))                                  \
    /* One that did not: the message says, for the user, what was not written and why. */                              \
    X(NotifyPresetWriteFailed, (NotifyPresetWritten::Write, write), (juce::String, name), (juce::String, message))     \
    /* onConfirm runs when the user confirms. */                                                                       \
    X(ShowPresetConfirmationModal, (ShowPresetConfirmationModal::Kind, kind), (juce::String, name),                    \
        (std::function<void()>, onConfirm))                                                                            \
    X(ShowRenamePresetModal, (juce::String, name))

namespace tamberly::actions
{
TAMBERLY_PRESET_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
