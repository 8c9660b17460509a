#pragma once

// Look-ups in a metadata document by object key. Names from the document go in as keys, never
// as JSON pointer text, so no name can address another node or fail to parse as a pointer.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string_view>
#include <type_traits>

namespace kdp::metadata
{

// The value under the key, or null when the value is no object or has no such key.
template <typename Json>
requires std::is_same_v<std::remove_const_t<Json>, nlohmann::json> Json* findKey(Json& object, std::string_view key)
{
    if (! object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The value under a chain of keys, each through an object.
template <typename Json>
requires std::is_same_v<std::remove_const_t<Json>, nlohmann::json> Json* findPath(
    Json& root, std::initializer_list<std::string_view> keys)
{
    Json* node = &root;
    for (const auto key : keys)
        if (node = findKey(*node, key); node == nullptr)
            return nullptr;
    return node;
}

} // namespace kdp::metadata
