#pragma once

// The whole action catalogue. Senders and handlers include the family they need; this header is
// for code that walks every action.

#include "model/actions/AnalyticsActions.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MidiActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "model/actions/SimulatedDeviceActions.h"

// Every family list with the namespace its classes live in. The simulated-device actions that
// carry options are templates (see SimulatedDeviceActions.h) and are not listed here.
#define TAMBERLY_ACTION_FAMILIES(F)                                                                                    \
    F(tamberly::actions, TAMBERLY_INPUT_ACTIONS)                                                                       \
    F(tamberly::actions, TAMBERLY_METER_ACTIONS)                                                                       \
    F(tamberly::actions, TAMBERLY_AUTO_GAIN_ACTIONS)                                                                   \
    F(tamberly::oca::actions, TAMBERLY_REMOTE_AUTO_GAIN_ACTIONS)                                                       \
    F(tamberly::actions::deviceRestart, TAMBERLY_DEVICE_RESTART_ACTIONS)                                               \
    F(tamberly::actions, TAMBERLY_RESTART_CONFIRMATION_ACTIONS)                                                        \
    F(tamberly::actions::factoryReset, TAMBERLY_FACTORY_RESET_ACTIONS)                                                 \
    F(tamberly::actions, TAMBERLY_OUTPUT_ACTIONS)                                                                      \
    F(tamberly::actions, TAMBERLY_ROUTING_ACTIONS)                                                                     \
    F(korvalund::oca::actions, KORVALUND_REMOTE_OUTPUT_ACTIONS)                                                        \
    F(tamberly::actions, TAMBERLY_MIXER_ACTIONS)                                                                       \
    F(tamberly::actions, TAMBERLY_CUSTOM_NAME_ACTIONS)                                                                 \
    F(tamberly::actions, TAMBERLY_DEVICE_SETTINGS_ACTIONS)                                                             \
    F(tamberly::actions, TAMBERLY_PRESET_ACTIONS)                                                                      \
    F(tamberly::actions, TAMBERLY_MIDI_ACTIONS)                                                                        \
    F(tamberly::actions, TAMBERLY_APPLICATION_ACTIONS)                                                                 \
    F(tamberly::actions, TAMBERLY_PAGE_ACTIONS)                                                                        \
    F(tamberly::actions, TAMBERLY_FIRMWARE_UPDATE_ACTIONS)                                                             \
    F(tamberly::actions, TAMBERLY_REMOTE_DEVICE_ACTIONS)                                                               \
    F(tamberly::actions::removeRemoteDevice, TAMBERLY_REMOVE_REMOTE_DEVICE_ACTIONS)                                    \
    F(tamberly::oca::actions, TAMBERLY_REMOTE_PAIRING_ACTIONS)                                                         \
    F(tamberly::actions, TAMBERLY_SIMULATED_DEVICE_ACTIONS)                                                            \
    F(tamberly::actions::analytics, TAMBERLY_ANALYTICS_EVENT_ACTIONS)                                                  \
    F(tamberly::actions, TAMBERLY_ANALYTICS_CONSENT_ACTIONS)
