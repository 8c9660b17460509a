// What a Pellmuth device holds is read back without trust: its environment text gives a count
// or 0, and any words in its compressor, filter and coefficient records read as parameters of
// the host's types, never as a crash, a wrapped value or a coefficient record that is not
// refused when it is short.
#include "vov/families/pellmuth/PowerCycleCounter.h"
#include "vov/families/pellmuth/ProcessorRecords.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{

using kdp::appspace::ArrayValue;
using kdp::appspace::ObjectValue;
using kdp::appspace::Value;

void require(bool condition)
{
    if (! condition)
        std::abort();
}

std::vector<std::int32_t> wordsOf(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::int32_t> words(size / 4);
    if (! words.empty())
        std::memcpy(words.data(), data, words.size() * 4);
    return words;
}

std::int32_t wordAt(const std::vector<std::int32_t>& words, std::size_t i)
{
    return i < words.size() ? words[i] : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)vov::getIntValue(text);

    const auto words = wordsOf(data, size);
    ObjectValue compressor;
    for (const auto* name : { "enable", "threshold", "ratio", "width", "attackMs", "releaseMs", "makeUpGain" })
        addField(compressor, name, Value(wordAt(words, compressor.size())));
    const auto parameters = vov::pellmuth::transform(
        kdp::appspace::ValueConverter<vov::pellmuth::CompressorRecord>::fromValue(compressor));
    require(parameters.role == 0);
    // Written back, the read values stay inside the format.
    (void)vov::pellmuth::transform(parameters);

    const ObjectValue filterRecord { { "type", Value(wordAt(words, 0)) },
        { "frequency", Value(static_cast<std::uint32_t>(wordAt(words, 1))) },
        { "q", Value(static_cast<std::uint32_t>(wordAt(words, 2))) },
        { "gain", Value(static_cast<std::uint32_t>(wordAt(words, 3))) } };
    const auto filter = kdp::appspace::ValueConverter<vov::filters::Filter>::fromValue(filterRecord);
    (void)kdp::appspace::ValueConverter<vov::filters::Filter>::toValue(filter);
    (void)vov::pellmuth::calculateCoefficients(filter, 48000.0);

    ArrayValue coefficients;
    for (const auto word : words)
        addElement(coefficients, Value(word));
    const auto record = kdp::appspace::ValueConverter<vov::pellmuth::CoefficientRecord<3>>::fromValue(
        ObjectValue { { "filterCoefficients", Value(coefficients) } });
    require(record.has_value() == (words.size() >= 15));
    return 0;
}
