/*
 * Prints MIDI events as text, such as "CC 7 = 100 (ch 1)" or "NRPN 1/8 = 64 (ch 1)"; the fields go
 * out as `int` so that they read as numbers, not characters.
 */
#include "app/midi/MidiEvent.h"

namespace tamberly::midi
{

std::ostream& operator<<(std::ostream& stream, const ControlEvent& event)
{
    return stream << "CC " << int { event.cc } << " = " << int { event.value } << " (ch " << int { event.channel }
                  << ")";
}

std::ostream& operator<<(std::ostream& stream, const NrpnEvent& event)
{
    return stream << "NRPN " << int { event.parameterMsb } << "/" << int { event.parameterLsb } << " = "
                  << int { event.value } << " (ch " << int { event.channel } << ")";
}

} // namespace tamberly::midi
