#pragma once

#include <cstdint>

namespace tamberly
{

// Who raised an action when it was not the user through the interface (those actions carry no
// origin). The application sets it; the action bus never looks at it.
enum class ActionOrigin : std::uint32_t
{
    application = 0, // replaying state: a device-state snapshot, a preset, a factory reset's clean-up
    remoteControl = 1, // the remote-control server acting for a paired phone
    midi = 2, // MIDI input: the mapper, and the messages the input passes on
};

} // namespace tamberly
