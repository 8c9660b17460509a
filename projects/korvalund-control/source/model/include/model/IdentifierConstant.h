#pragma once

// Names of the state tree as constants that any translation unit may use at any time, static
// initialisation of another unit included.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace tamberly
{

// A string literal carried as a template argument.
template <std::size_t size>
struct IdentifierName
{
    constexpr IdentifierName(const char (&text)[size]) noexcept { std::copy_n(text, size, characters); }

    char characters[size];
};

// A fixed name, built on first use. The constant itself is an empty constexpr object, so it has
// no construction order; the value behind it is a function-local static, built once even when
// several threads ask at the same time, and shared by every translation unit.
template <typename Value, IdentifierName text>
class NamedConstant
{
public:
    static const Value& get()
    {
        static const Value value(text.characters);
        return value;
    }

    operator const Value&() const { return get(); }

    juce::String toString() const
    {
        if constexpr (std::is_same_v<Value, juce::Identifier>)
            return get().toString();
        else
            return get();
    }
};

// A tree name: interning it needs the framework's string pool, which another translation unit
// may reach before this one is initialised.
template <IdentifierName name>
using IdentifierConstant = NamedConstant<juce::Identifier, name>;

template <IdentifierName text>
using StringConstant = NamedConstant<juce::String, text>;

} // namespace tamberly
