/*
 * Splits a product name into range, model and generation by word position, and joins the parts
 * again with or without the generation. Parts that the text lacks stay empty and add no space when
 * joined.
 */
#include "model/ProductName.h"

namespace tamberly
{

namespace
{

juce::StringArray splitAtWhitespace(const juce::String& text)
{
    juce::StringArray tokens;
    if (text.isEmpty())
        return tokens;
    auto start = text.getCharPointer();
    // The terminating null also ends a token, so the last word is added before the loop returns.
    // Two separators in a row give an empty token.
    for (auto p = start;; ++p)
    {
        const auto c = *p;
        if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            tokens.add(juce::String(start, p));
            if (c == 0)
                return tokens;
            start = p + 1;
        }
    }
}

} // namespace

ProductName::ProductName(const juce::String& text)
{
    const auto tokens = splitAtWhitespace(text);
    if (tokens.size() > 0)
        range = tokens[0];
    if (tokens.size() > 1)
        model = tokens[1];
    // Everything from the third word on belongs to the generation: "A B 3rd Gen" gives "3rd Gen".
    if (tokens.size() > 2)
        generation = tokens.joinIntoString(" ", 2);
}

juce::String ProductName::full() const
{
    auto text = withoutGeneration();
    if (generation.isNotEmpty())
        text << " " << generation;
    return text;
}

juce::String ProductName::withoutGeneration() const
{
    auto text = range;
    if (model.isNotEmpty())
        text << " " << model;
    return text;
}

std::optional<juce::String> ProductName::withoutGeneration(const std::optional<ProductName>& name)
{
    if (! name)
        return std::nullopt;
    return name->withoutGeneration();
}

} // namespace tamberly
