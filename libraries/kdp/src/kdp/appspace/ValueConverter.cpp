/*
 * Turns generic Values into key sets, levels and number lists, and levels and number lists back
 * into Values. Levels travel as whole decibels through one pair of helpers, which the list
 * conversions reach by way of the single-level ones. A value of an unexpected kind gets a
 * fallback: an empty set or list, or a level of 1.0f.
 */
#include "kdp/appspace/ValueConverter.h"

#include "kdp/AppSpace.h"

namespace kdp::appspace
{

EnumKeys ValueConverter<EnumKeys>::fromValue(const Value& value)
{
    EnumKeys keys;
    if (const auto* key = std::get_if<EnumKey>(&value.variant()))
        keys.insert(*key);
    else if (const auto* array = std::get_if<ArrayValue>(&value.variant()))
        for (const auto& element : array->elements)
            if (const auto* elementKey = std::get_if<EnumKey>(&element.value.variant()))
                keys.insert(*elementKey);
    return keys;
}

utils::Level levelFromWholeDecibels(std::int32_t decibels)
{
    return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels);
}

// The fraction of a decibel is lost here, so a level written and read back need not be the same.
std::int32_t wholeDecibelsFromLevel(const utils::Level& level)
{
    return detail::roundToInt32(level.toDecibels());
}

utils::Level ValueConverter<utils::Level>::fromValue(const Value& value)
{
    const auto decibels = value.to<std::int32_t>();
    // The test is on the optional and not on the number, so a value of 0 decibels is converted and
    // does not take the fallback.
    return decibels ? levelFromWholeDecibels(*decibels) : utils::Level(1.0f);
}

Value ValueConverter<utils::Level>::toValue(const utils::Level& level)
{
    return wholeDecibelsFromLevel(level);
}

std::vector<utils::Level> ValueConverter<std::vector<utils::Level>>::fromValue(const Value& value)
{
    std::vector<utils::Level> levels;
    // An element that gives no integer still adds its fallback level, so positions in the list
    // match those in the array.
    if (const auto* array = std::get_if<ArrayValue>(&value.variant()))
        for (const auto& element : array->elements)
            levels.push_back(ValueConverter<utils::Level>::fromValue(element.value));
    return levels;
}

Value ValueConverter<std::vector<utils::Level>>::toValue(const std::vector<utils::Level>& levels)
{
    ArrayValue array;
    for (const auto& level : levels)
        addElement(array, ValueConverter<utils::Level>::toValue(level));
    return array;
}

std::vector<int> ValueConverter<std::vector<int>>::fromValue(const Value& value)
{
    const auto* array = std::get_if<ArrayValue>(&value.variant());
    if (array == nullptr)
        return {};
    std::vector<int> numbers;
    for (const auto& element : array->elements)
    {
        const auto number = element.value.to<std::int32_t>();
        // One unreadable element discards the whole list: 1, "x", 3 gives an empty list, not 1, 3
        // with shifted positions.
        if (! number)
            return {};
        numbers.push_back(*number);
    }
    return numbers;
}

Value ValueConverter<std::vector<int>>::toValue(const std::vector<int>& numbers)
{
    ArrayValue array;
    for (const auto number : numbers)
        addElement(array, std::int32_t(number));
    return array;
}

} // namespace kdp::appspace
