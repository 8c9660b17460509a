#pragma once

// A request to show a modal dialog, and the kinds of dialog that the model's current dialog takes.

#include "model/IdentifierConstant.h"
#include "model/StoredNames.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>

namespace juce
{
class Component;
} // namespace juce

// Each kind with its stored name, in value order. One stored name is not the kind's own.
#define TAMBERLY_MODAL_DIALOGS(X)                                                                                      \
    X(connectMobileApp, "connectMobileApp")                                                                            \
    X(connectVirtualDevice, "connectVirtualDevice")                                                                    \
    X(mixDestinations, "mixDestinations")                                                                              \
    X(loadPreset, "loadPreset")                                                                                        \
    X(savePreset, "savePreset")                                                                                        \
    X(renamePreset, "renamePreset")                                                                                    \
    X(gettingStartedWithPresets, "gettingStartedWithPresets")                                                          \
    X(presetImportFailure, "presetImportFailure")                                                                      \
    X(scanQrCode, "scanQrCode")                                                                                        \
    X(factoryResetConfirmation, "factoryResetConfirmation")                                                            \
    X(presetConfirmation, "presetConfirmation")                                                                        \
    X(selectAutoGainChannels, "selectAutoGainChannels")                                                                \
    X(autoGainCountIn, "autoGainCountIn")                                                                              \
    X(autoGainInProgress, "autoGainInProgress")                                                                        \
    X(autoGainResults, "autoGainResults")                                                                              \
    X(removeRemoteDeviceConfirmation, "removeRemoteDeviceConfirmation")                                                \
    X(deviceRestartConfirmation, "deviceRestartConfirmation")                                                          \
    X(deviceRestartInProgress, "digitalRestartInProgress")                                                             \
    X(editMainMonitorGroup, "editMainMonitorGroup")                                                                    \
    X(editAltMonitorGroup, "editAltMonitorGroup")                                                                      \
    X(editAlt2MonitorGroup, "editAlt2MonitorGroup")                                                                    \
    X(mixerChannelVisibility, "mixerChannelVisibility")                                                                \
    X(mixerChannelRouting, "mixerChannelRouting")                                                                      \
    X(preampLinks, "preampLinks")                                                                                      \
    X(autoGainCountInSettings, "autoGainCountInSettings")                                                              \
    X(presetWriteFailure, "presetWriteFailure")                                                                        \
    X(settingsNotSaved, "settingsNotSaved")

namespace tamberly
{

namespace modalDialogStrings
{
#define TAMBERLY_MODAL_DIALOG_STRING(kind, stored) inline constexpr StringConstant<stored> kind {};
TAMBERLY_MODAL_DIALOGS(TAMBERLY_MODAL_DIALOG_STRING)
#undef TAMBERLY_MODAL_DIALOG_STRING
} // namespace modalDialogStrings

// A plain copyable record: the modal host decides from it how to show the dialog.
struct Modal
{
    enum class Dialog : std::int32_t
    {
#define TAMBERLY_MODAL_DIALOG_KIND(kind, stored) kind,
        TAMBERLY_MODAL_DIALOGS(TAMBERLY_MODAL_DIALOG_KIND)
#undef TAMBERLY_MODAL_DIALOG_KIND
    };

    enum class Backdrop : std::int32_t
    {
        opaque = 0,
        transparent = 1,
    };

    enum class Dismissal : std::int32_t
    {
        // The user closes it (Escape, a click outside, the close button), and so does a
        // CloseModalDialog of its kind.
        dismissible = 0,
        // Only a CloseModalDialog of its kind closes it: its own buttons or the code that opened it.
        nonDismissible = 1,
    };

    enum class Arrival : std::int32_t
    {
        // The user's click or key asked for it.
        asked = 0,
        // It comes by itself: a phone's request, a failure told, a step of something under way.
        byItself = 1,
    };

    // Where the dialog hangs from: its top-left corner at the component's bottom-left corner,
    // moved by the offset.
    struct Anchor
    {
        // Weak, because the anchoring component (a page header, a tool bar) may be deleted while
        // the request waits behind an overlay page; a dialog whose anchor is gone is not placed.
        juce::WeakReference<juce::Component> component;
        juce::Point<float> offset;
    };

    Dialog dialog = Dialog::connectMobileApp;
    Backdrop backdrop = Backdrop::opaque;
    // Empty: the dialog is centred in its host.
    std::optional<Anchor> anchor;
    Dismissal dismissal = Dismissal::dismissible;
    // The keys and presses on their way to the control the user was using as a dialog comes by
    // itself are not its answer.
    Arrival arrival = Arrival::asked;

    // Whether the kind tells of work that was lost (settings or a preset not written, preset files
    // not imported): only the user closes it. Nothing the program does takes it away: another
    // dialog shown meanwhile covers it until that one closes, and one asked for while another
    // dialog shows waits for it.
    static bool tellsOfLostWork(Dialog dialog);

    // The stored name; empty text for a value outside the kinds.
    static juce::String toString(const Dialog& dialog);
    // The kind whose stored name equals the text exactly.
    static std::optional<Dialog> fromString(const juce::String& text);
};

namespace storedNames
{

inline constexpr std::array modalDialog {
#define TAMBERLY_MODAL_DIALOG_NAME(kind, stored) vov::NamedValue<Modal::Dialog> { Modal::Dialog::kind, stored },
    TAMBERLY_MODAL_DIALOGS(TAMBERLY_MODAL_DIALOG_NAME)
#undef TAMBERLY_MODAL_DIALOG_NAME
};

} // namespace storedNames

} // namespace tamberly
