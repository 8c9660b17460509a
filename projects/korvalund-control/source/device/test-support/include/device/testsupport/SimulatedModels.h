/*
 * Lists the simulated interfaces in one constant table, each a name paired with the function that
 * makes its options, so that a parameterised test can run over them all.
 */
#pragma once

// Every simulated interface the application offers, for the tests that go through them all.

#include "device/VirtualDevice.h"
#include "device/models/VirtualBrask4thGen.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualNarvo2ndGen.h"
#include "device/models/VirtualPimo4thGen.h"
#include "device/models/VirtualQuarn4thGen.h"
#include "device/models/VirtualVesk2ndGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualVorstenOstvo.h"
#include "device/models/VirtualZeqZenth.h"

#include <ostream>

namespace mediationkit
{

struct SimulatedModel
{
    // Letters and digits only, so that it can name a parameterised test.
    const char* name;
    // A plain function pointer: nothing is built until a test calls it with the initial state it
    // wants.
    tamberly::VirtualDevice::Options (*make)(tamberly::VirtualDevice::InitialState);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SimulatedModel. Without it, a failing test would show the raw bytes of the struct.
inline void PrintTo(const SimulatedModel& model, std::ostream* out)
{
    *out << model.name;
}

// Names must be unique, because GoogleTest rejects duplicate names in a parameterised suite.
inline constexpr SimulatedModel simulatedModels[] = {
    { "Pimo", tamberly::getTamberlyPimo4thGenOptions },
    { "Duon", tamberly::getTamberlyDuon4thGenOptions },
    { "DuonFF", tamberly::getTamberlyDuonFF4thGenOptions },
    { "Quarn", tamberly::getTamberlyQuarn4thGenOptions },
    { "Hexor", tamberly::getTamberlyHexor4thGenOptions },
    { "Brask", tamberly::getTamberlyBrask4thGenOptions },
    { "Vesk4thGen", tamberly::getTamberlyVesk4thGenOptions },
    { "Vesk3rdGen", tamberly::getTamberlyVesk3rdGenOptions },
    { "Vesk2ndGen", tamberly::getTamberlyVesk2ndGenOptions },
    { "Narvo2ndGen", tamberly::getTamberlyNarvo2ndGenOptions },
    { "VorstenPlusOstvo", tamberly::getVorstenPlusOstvoOptions },
    { "VorstenUsbOstvo", tamberly::getVorstenUsbOstvoOptions },
    { "Zenth", tamberly::getZeqZenthOptions },
};

} // namespace mediationkit
