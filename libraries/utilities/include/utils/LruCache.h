#pragma once

// A cache of at most `capacity` entries that drops the least recently used entry when full.
// No lock: owned by one thread.

#include <cstddef>
#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace utils
{

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache
{
public:
    // A capacity of 0 could not keep even the entry that get returns a reference to.
    explicit LruCache(std::size_t capacity)
        : capacity(capacity)
    {
        if (capacity == 0)
            throw std::invalid_argument("LruCache capacity must be at least 1");
    }

    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The key's value, now the most recently used. On a miss it is made by create(key) and the
    // least recently used entries are dropped while there are more than the capacity. The
    // reference stays valid until the entry is dropped. An empty create on a miss throws
    // std::bad_function_call.
    Value& get(const Key& key, std::function<Value(const Key&)>&& create)
    {
        if (const auto found = positions.find(key); found != positions.end())
        {
            entries.splice(entries.begin(), entries, found->second);
            return found->second->second;
        }

        entries.emplace_front(key, create(key));
        try
        {
            positions.emplace(key, entries.begin());
        }
        catch (...)
        {
            entries.pop_front();
            throw;
        }

        while (entries.size() > capacity)
        {
            positions.erase(entries.back().first);
            entries.pop_back();
        }
        return entries.front().second;
    }

    std::size_t size() const noexcept { return entries.size(); }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    std::size_t capacity;
    Entries entries; // most recently used first
    std::unordered_map<Key, typename Entries::iterator, Hash> positions;
};

} // namespace utils
