#pragma once

// Values computed per key on first use and kept until erased. No lock: owned by one thread.

#include <functional>
#include <map>
#include <utility>

namespace utils
{

template <typename Key, typename Value, typename... Args>
class LazyMap
{
public:
    explicit LazyMap(std::function<Value(const Key&, Args...)> compute)
        : compute(std::move(compute))
    {
    }

    // A copy of the key's value, computed from the key and the arguments and kept when the key
    // has none yet. An empty function throws std::bad_function_call.
    Value get(const Key& key, Args... args) const
    {
        auto found = values.find(key);
        if (found == values.end())
            found = values.emplace(key, compute(key, std::forward<Args>(args)...)).first;
        return found->second;
    }

    // Drops the key's value, so that the next get of the key computes it again.
    void erase(const Key& key) { values.erase(key); }

private:
    std::function<Value(const Key&, Args...)> compute;
    mutable std::map<Key, Value> values;
};

} // namespace utils
