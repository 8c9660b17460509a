/*
 * Declares the actions for window commands, device switching, connection errors and the older
 * control software as one list, which the macro at the end turns into classes. A sender constructs
 * an action with its whole payload, and handlers read the const fields. The list stays defined
 * after the classes are made, because the action catalogue expands it again for code that walks
 * every action. Payloads use optional where a value may be absent, such as the previous window
 * size or the product of a device that failed to connect.
 */
#pragma once

// The application's windows and commands, the shown device and the older control software.

#include "model/actions/ActionDeclaration.h"
#include "model/actions/SerialValidity.h"

#include "model/DeviceViewSettings.h"
#include "model/Page.h"
#include "utils/Hertz.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <string>

// A device that failed to connect is described by its product and the grade of its serial
// number; the serial number itself is an identifier of one person's device and stays out.
#define TAMBERLY_APPLICATION_ACTIONS(X)                                                                                \
    X(ShowAbout)                                                                                                       \
    X(ShowPreferences)                                                                                                 \
    X(MinimizeWindow)                                                                                                  \
    X(BringAllWindowsToFront)                                                                                          \
    X(CenterApplicationWindow)                                                                                         \
    X(CheckForUpdates)                                                                                                 \
    X(NotifyApplicationWindowMoved, (juce::Point<int>, centre))                                                        \
    X(NotifyApplicationWindowResized, (juce::Rectangle<int>, bounds), (std::optional<DeviceWindowSize>, previousSize)) \
    X(SetActiveWindow, (std::optional<Window>, window))                                                                \
    X(SwitchDevice, (juce::String, serialNumber))                                                                      \
    X(NotifyDeviceSwitched, (juce::String, previousSku), (utils::Hertz, previousSampleRate),                           \
        (std::string, currentSku), (utils::Hertz, currentSampleRate))                                                  \
    X(NotifyDeviceConnectionError, (std::optional<std::uint32_t>, productId),                                          \
        (std::optional<std::string>, productName), (SerialValidity, serialValidity), (std::uint64_t, serialLength),    \
        (bool, firmwareUpdateInProgress))                                                                              \
    X(RestartVov)                                                                                                      \
    X(TerminateNetworkThread, (std::string, reason))                                                                   \
    X(OfferKD1Uninstall)                                                                                               \
    X(TriggerKD1Uninstall)

namespace tamberly::actions
{
// SwitchDevice, for example, becomes a final class with an explicit constructor taking a
// juce::String and a public const serialNumber. Arguments follow the list order, so swapping the
// two sample rates of NotifyDeviceSwitched in the list would still compile at every sender and
// exchange their meaning. A specialisation of ActionTypes for a class here must come before this
// line, where the class derives from it.
TAMBERLY_APPLICATION_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
