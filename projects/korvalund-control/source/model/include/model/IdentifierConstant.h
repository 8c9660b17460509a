#pragma once

// Names of the state tree as constants that any translation unit may use at any time, static
// initialisation of another unit included.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>

namespace tamberly
{

// A string literal carried as a template argument.
template <std::size_t size>
struct IdentifierName
{
    constexpr IdentifierName(const char (&text)[size]) noexcept { std::copy_n(text, size, characters); }

    char characters[size];
};

// A tree name, interned on first use. The constant itself is an empty constexpr object, so it
// has no construction order; the identifier behind it is a function-local static, built once
// even when several threads ask at the same time, and shared by every translation unit.
template <IdentifierName name>
class IdentifierConstant
{
public:
    static const juce::Identifier& get()
    {
        static const juce::Identifier identifier(name.characters);
        return identifier;
    }

    operator const juce::Identifier&() const { return get(); }

    juce::String toString() const { return get().toString(); }
};

} // namespace tamberly
