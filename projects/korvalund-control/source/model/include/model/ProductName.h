#pragma once

// A device's product name split into its range, model and generation, so that it can be shown
// whole or without its generation.

#include <juce_core/juce_core.h>

#include <optional>

namespace tamberly
{

struct ProductName
{
    ProductName() = default;
    // Splits at every space, tab, carriage return and line feed: the first token is the range,
    // the second the model, the rest the generation. Two separators in a row make an empty
    // token, so "Tamberly  Duon" has an empty model and the generation "Duon".
    explicit ProductName(const juce::String& text);

    // The parts joined by single spaces, leaving out empty model and generation.
    juce::String full() const;
    juce::String withoutGeneration() const;
    static std::optional<juce::String> withoutGeneration(const std::optional<ProductName>& name);

    friend bool operator==(const ProductName&, const ProductName&) = default;
    friend bool operator==(const ProductName& name, const juce::String& text) { return name.full() == text; }

    juce::String range;
    juce::String model;
    juce::String generation;
};

} // namespace tamberly
