// Bytes from a MIDI input: whatever a controller sends, the parser gives only events within MIDI's
// ranges, every event finds its mapping or none, and the value conversions stay within their
// ranges for any range a device reports.
#include "app/midi/MidiMapping.h"
#include "app/midi/MidiParser.h"

#include "midi/MidiValueConversions.h"

#include "testsupport/FuzzMessageThread.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// Aborting ends the process in every build, whereas an assert vanishes under NDEBUG, so the fuzzer
// always sees a broken rule as a crash.
void check(bool condition)
{
    if (! condition)
        std::abort();
}

void checkEvent(const tamberly::midi::Event& event)
{
    if (const auto* control = std::get_if<tamberly::midi::ControlEvent>(&event))
    {
        check(control->channel >= 1 && control->channel <= 16 && control->cc < 128 && control->value < 128);
        // Controllers that make up an NRPN sequence must come out as an NrpnEvent, never as a
        // plain control change.
        check(! tamberly::isNrpnController(control->cc));
        // The result is dropped because a controller without a mapping is allowed; only the lookup
        // itself is exercised.
        tamberly::midi::cc::map().find(control->cc);
        return;
    }
    const auto& nrpn = std::get<tamberly::midi::NrpnEvent>(event);
    check(nrpn.channel >= 1 && nrpn.channel <= 16 && nrpn.parameterMsb < 128 && nrpn.parameterLsb < 128
        && nrpn.value < 128);
    // The map is nested, most significant byte first, so the end check must come before the inner
    // map is touched.
    if (const auto parameters = tamberly::midi::nrpn::map().find(nrpn.parameterMsb);
        parameters != tamberly::midi::nrpn::map().end())
        parameters->second.find(nrpn.parameterLsb);
}

int readInt(const std::uint8_t* data)
{
    std::int32_t value;
    // Copied rather than cast, since the offsets used, such as data + 1, need not be aligned for
    // an int.
    std::memcpy(&value, data, sizeof value);
    return value;
}

float readFloat(const std::uint8_t* data)
{
    // Any bit pattern can arrive here, NaN and the infinities included.
    float value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void checkConversions(const std::uint8_t* data, std::size_t size)
{
    using namespace tamberly::midi::conversions;
    // One value byte, three ints at 1, 5 and 9 and three floats at 13, 17 and 21 take 25 bytes,
    // the last being data[24].
    if (size < 25)
        return;
    const auto value = data[0];
    const vov::ValueWithRange<int> amount { readInt(data + 1), readInt(data + 5), readInt(data + 9) };
    const auto converted = toAmount(amount, value);
    // The range's ends come from the input and may be reversed: with min 10 and max -5, results
    // from -5 to 10 pass.
    check(converted >= std::min(amount.min, amount.max) && converted <= std::max(amount.min, amount.max));
    check(fromAmount(amount) <= 127);

    const vov::GainRange range { utils::Level { readFloat(data + 13) }, utils::Level { readFloat(data + 17) } };
    const utils::Level gain { readFloat(data + 21) };
    check(fromPreampGain(range, gain) <= 127);
    // A NaN gain is accepted only when the range's minimum is itself NaN.
    check(! std::isnan(toPreampGain(range, value).toGain()) || std::isnan(range.minimum.toGain()));
    check(fromMixerLevel(gain) <= 127 && fromOutputLevel(gain) <= 127);
    check(std::abs(toPan(value).value()) <= 1.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::becomeMessageThread();
    checkConversions(data, size);

    tamberly::MidiParser parser;
    parser.onEvent = checkEvent;
    // Running status: in 90 3C 40 3E 40 the first message uses three bytes and the second two,
    // taking 0x90 from here.
    std::uint8_t lastStatus = 0;
    auto remaining = static_cast<int>(size);
    while (remaining > 0)
    {
        // On a live input 0xFF is a one-byte reset, not a file's meta event, and data bytes
        // before any status byte mean nothing.
        if (*data == 0xFF || (*data < 0x80 && lastStatus == 0))
        {
            ++data;
            --remaining;
            continue;
        }
        int used = 0;
        const juce::MidiMessage message(data, remaining, used, lastStatus, 0.0, false);
        // Without this exit, a message that uses no bytes would leave remaining unchanged and the
        // loop would never end.
        if (used <= 0)
            break;
        // Statuses from 0xF0 up are not remembered, so after a clock byte 0xF8 data bytes still
        // continue the earlier channel message.
        if (message.getRawDataSize() > 0 && message.getRawData()[0] < 0xF0)
            lastStatus = message.getRawData()[0];
        parser.parseMessage(message);
        data += used;
        remaining -= used;
    }
    return 0;
}
