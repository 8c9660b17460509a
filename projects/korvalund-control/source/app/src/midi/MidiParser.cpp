/*
 * Turns controller messages into events for the onEvent callback: an NRPN event when a data-entry
 * MSB completes a selected parameter, or a plain control event. The selected parameter is
 * remembered per MIDI channel, so interleaved channels do not disturb each other. Messages must
 * come in order, on the message thread.
 */
#include "app/midi/MidiParser.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

namespace
{
enum Controller
{
    dataEntryMsb = 6,
    dataEntryLsb = 38,
    nrpnParameterLsb = 98,
    nrpnParameterMsb = 99,
    rpnParameterLsb = 100,
    rpnParameterMsb = 101,
};
} // namespace

// RPN controllers 100 and 101 are left out, so parseMessage passes them on as plain control events
// after detect has noted them.
bool isNrpnController(int controller)
{
    return controller == dataEntryMsb || controller == dataEntryLsb || controller == nrpnParameterLsb
        || controller == nrpnParameterMsb;
}

void MidiParser::parseMessage(const juce::MidiMessage& message)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! message.isController())
        return;

    const auto channel = message.getChannel();
    const auto controller = message.getControllerNumber();
    const auto value = message.getControllerValue();
    // A status byte where a data byte belongs (a torn stream) makes no control change.
    if (controller > 127 || value > 127)
        return;

    std::optional<midi::Event> event;
    if (auto nrpn = detect(channel, controller, value))
        event = *nrpn;
    else if (! isNrpnController(controller))
        event = midi::ControlEvent { static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(controller),
            static_cast<std::uint8_t>(value) };

    if (event && onEvent)
        onEvent(*event);
}

std::optional<midi::NrpnEvent> MidiParser::detect(int channel, int controller, int value)
{
    auto& state = channels[static_cast<std::size_t>(channel - 1)];
    switch (controller)
    {
        case nrpnParameterMsb:
        case rpnParameterMsb:
            state.parameterMsb = value;
            // An RPN selection clears the flag, so data entry that follows it is not taken for an
            // NRPN value.
            state.isNrpn = controller == nrpnParameterMsb;
            return std::nullopt;
        case nrpnParameterLsb:
        case rpnParameterLsb:
            state.parameterLsb = value;
            state.isNrpn = controller == nrpnParameterLsb;
            return std::nullopt;
        case dataEntryMsb:
            if (! state.isNrpn || ! state.parameterMsb || ! state.parameterLsb)
                return std::nullopt;
            // The selection stays in place, so further data entries give further events.
            // Controllers 99 = 3, 98 = 10, 6 = 64 give parameter 3/10 with value 64; a following 6
            // = 65 needs no new selection.
            return midi::NrpnEvent { static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(*state.parameterMsb),
                static_cast<std::uint8_t>(*state.parameterLsb), static_cast<std::uint8_t>(value) };
        default:
            // The data-entry LSB would only refine a 14-bit value; the mapper takes 7 bits.
            return std::nullopt;
    }
}

} // namespace tamberly
