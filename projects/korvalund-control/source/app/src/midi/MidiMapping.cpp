/*
 * Builds two lookup tables that lead from MIDI numbers to a Mapping: one keyed by controller
 * number, the other by parameter MSB and then LSB. Both expand lists of groups into one entry per
 * channel or bus parameter. The map() functions build their table on the first call and hand out
 * the same constant object afterwards. An empty channel type or mix index in a Mapping means the
 * action has none.
 */
#include "app/midi/MidiMapping.h"

namespace tamberly::midi
{

namespace
{
constexpr int mixesPerChannel = 8;
constexpr int parametersPerMix = 4;

// A preamp's own controls after its mixer parameters, from this LSB on, in this order.
constexpr int firstPreampControlLsb = 32;
constexpr std::array preampControls { MidiAction::preampSafe, MidiAction::preampHpf, MidiAction::preampConsoleDrive,
    MidiAction::preampConsoleDriveAmount, MidiAction::preampInsert, MidiAction::preampImpedance,
    MidiAction::preampVelvaneMode };

// The LSB is 4 * mix + control, so mute (2) on mix 2 is LSB 10. The eight mixes fill 0 to 31, and
// a preamp's own seven controls follow at 32 to 38, without a mix index.
std::map<int, Mapping> buildChannelParameters(int channelIndex, InputChannel::Type type)
{
    constexpr std::array mixerControls { MidiAction::mixerLevel, MidiAction::mixerPan, MidiAction::mixerMute,
        MidiAction::mixerSolo };
    std::map<int, Mapping> parameters;
    for (int mix = 0; mix < mixesPerChannel; ++mix)
        for (int control = 0; control < parametersPerMix; ++control)
            parameters[parametersPerMix * mix + control]
                = { mixerControls[static_cast<std::size_t>(control)], type, channelIndex, mix };
    if (type == InputChannel::Type::preamp)
        for (std::size_t control = 0; control < preampControls.size(); ++control)
            parameters[firstPreampControlLsb + static_cast<int>(control)]
                = { preampControls[control], type, channelIndex, std::nullopt };
    return parameters;
}

// Level and mute keep the offsets 0 and 2 they have for channels, so mix 3 uses LSBs 12 and 14.
// The pan and solo slots stay absent from the map.
std::map<int, Mapping> buildMixBusParameters()
{
    std::map<int, Mapping> parameters;
    for (int mix = 0; mix < mixesPerChannel; ++mix)
    {
        parameters[parametersPerMix * mix] = { MidiAction::mixLevel, std::nullopt, 0, mix };
        parameters[parametersPerMix * mix + 2] = { MidiAction::mixMute, std::nullopt, 0, mix };
    }
    return parameters;
}
} // namespace

std::ostream& operator<<(std::ostream& stream, const Mapping& mapping)
{
    stream << "{action " << static_cast<int>(mapping.action) << ", type ";
    if (mapping.channelType)
        stream << static_cast<int>(*mapping.channelType);
    else
        stream << "none";
    stream << ", index " << mapping.channelIndex << ", mix ";
    if (mapping.mixIndex)
        stream << *mapping.mixIndex;
    else
        stream << "none";
    return stream << "}";
}

namespace cc
{
Map buildMap()
{
    Map result;
    for (const auto& group : groups)
        for (int i = 0; i < group.count; ++i)
            result[group.firstController + i] = { group.action, group.channelType, i, group.mixIndex };
    return result;
}

const Map& map()
{
    // A local static is initialised once, even when several threads make the first call together.
    static const Map built = buildMap();
    return built;
}
} // namespace cc

namespace nrpn
{
Map buildMap()
{
    Map result;
    for (const auto& group : channelGroups)
        for (int i = 0; i < group.count; ++i)
            result[group.firstParameterMsb + i]
                = group.channelType ? buildChannelParameters(i, *group.channelType) : buildMixBusParameters();
    return result;
}

const Map& map()
{
    static const Map built = buildMap();
    return built;
}
} // namespace nrpn

} // namespace tamberly::midi
