#pragma once

// How device values are stored in the application's state tree, and so in its settings and
// preset files. No converter throws: text that names no value reads as a fixed default, and
// a value without a name writes a void var or a fallback text.

#include "vov/ControlValues.h"
#include "vov/Identifiers.h"
#include "vov/MonitorGroup.h"
#include "vov/StoredNames.h"
#include "vov/StoredNumber.h"

#include <juce_core/juce_core.h>

namespace vov::stateTree
{

// Writes the value's stored name, or a void var for a number without one; reads the text
// back by exact comparison, and text that names no value as `readFallback`.
template <typename Enum, const auto& names, Enum readFallback>
struct StoredNameConverter
{
    static juce::var toVar(Enum value)
    {
        const auto name = findName(names, value);
        if (! name)
            return {};
        return juce::String(name->data(), name->size());
    }

    static Enum fromVar(const juce::var& v)
    {
        return findValue(names, std::string_view(v.toString().toRawUTF8())).value_or(readFallback);
    }
};

// The same, except that a number without a name is written as the fallback's name.
template <typename Enum, const auto& names, Enum fallback>
struct FixedChoiceConverter : StoredNameConverter<Enum, names, fallback>
{
    static juce::var toVar(Enum value)
    {
        return StoredNameConverter<Enum, names, fallback>::toVar(findName(names, value) ? value : fallback);
    }
};

// An unset identifier is stored as the text "-", a set one as its number. Any other text
// reads as a number, so text that is not one (or a number beyond int) reads as the set
// identifier 0.
template <typename Id>
struct IdentifierConverter
{
    static juce::var toVar(const Id& id)
    {
        if (! id.isValid())
            return "-";
        return id.value();
    }

    static Id fromVar(const juce::var& v)
    {
        if (v.toString() == "-")
            return Id::invalid;
        return Id { storedNumber::toIntOr(v, 0) };
    }
};

} // namespace vov::stateTree

namespace juce
{

template <>
struct VariantConverter<vov::VelvaneMode>
    : vov::stateTree::StoredNameConverter<vov::VelvaneMode, vov::storedNames::velvaneMode, vov::VelvaneMode::presence>
{
};

// `med` is stored as "med"; a stored "medium" reads back as `low`.
template <>
struct VariantConverter<vov::ImpedanceMode>
    : vov::stateTree::StoredNameConverter<vov::ImpedanceMode, vov::storedNames::impedanceMode, vov::ImpedanceMode::low>
{
};

template <>
struct VariantConverter<vov::DigitalIoMode> : vov::stateTree::StoredNameConverter<vov::DigitalIoMode,
                                                  vov::storedNames::digitalIoMode, vov::DigitalIoMode::coaxialSpdif>
{
};

// Text that names no brightness reads as high, the brightness a device without a setting shows.
template <>
struct VariantConverter<vov::LedBrightness>
    : vov::stateTree::StoredNameConverter<vov::LedBrightness, vov::storedNames::ledBrightness, vov::LedBrightness::high>
{
};

template <>
struct VariantConverter<vov::MultiAutoGainState>
    : vov::stateTree::StoredNameConverter<vov::MultiAutoGainState, vov::storedNames::multiAutoGainState,
          vov::MultiAutoGainState::idle>
{
};

template <>
struct VariantConverter<vov::MonitorGroup>
    : vov::stateTree::StoredNameConverter<vov::MonitorGroup, vov::storedNames::monitorGroup, vov::MonitorGroup::main>
{
};

template <>
struct VariantConverter<vov::InterfaceModeType> : vov::stateTree::FixedChoiceConverter<vov::InterfaceModeType,
                                                      vov::storedNames::interfaceModeType, vov::InterfaceModeType::main>
{
};

template <>
struct VariantConverter<vov::StreamingMode>
    : vov::stateTree::FixedChoiceConverter<vov::StreamingMode, vov::storedNames::streamingMode, vov::StreamingMode::off>
{
};

// A mode without a name is written as empty text; text that names no mode reads as mono.
template <>
struct VariantConverter<vov::DirectMonitorMode>
{
    static var toVar(vov::DirectMonitorMode mode)
    {
        const auto name = vov::findName(vov::directMonitorMode::directMonitorModeStringMap, mode);
        return name ? String(name->data(), name->size()) : String();
    }

    static vov::DirectMonitorMode fromVar(const var& v)
    {
        return vov::directMonitorMode::fromString(v.toString().toStdString()).value_or(vov::DirectMonitorMode::mono);
    }
};

template <>
struct VariantConverter<vov::Enabled>
{
    static var toVar(vov::Enabled enabled) { return static_cast<bool>(enabled); }
    static vov::Enabled fromVar(const var& v) { return vov::Enabled { vov::storedNumber::toBoolOr(v, false) }; }
};

template <>
struct VariantConverter<vov::MixId>
{
    static var toVar(vov::MixId id) { return id.value(); }
    static vov::MixId fromVar(const var& v) { return vov::MixId { vov::storedNumber::toIntOr(v, 0) }; }
};

template <>
struct VariantConverter<vov::SourceId> : vov::stateTree::IdentifierConverter<vov::SourceId>
{
};

template <>
struct VariantConverter<vov::DestinationId> : vov::stateTree::IdentifierConverter<vov::DestinationId>
{
};

} // namespace juce
