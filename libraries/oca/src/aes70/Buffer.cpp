/*
 * Keeps unread bytes in one heap block, between begin and end of allocated bytes. Appending goes
 * through reserve, which first uses the room behind end, then moves the bytes to the front, and
 * only then allocates. Consuming advances begin or copies the rest into a smaller block, so
 * pointers into the storage last only until the next call that changes it.
 */
#include "aes70/Buffer.h"

#include <cstring>
#include <limits>
#include <new>

namespace aes70
{

buffer::buffer(buffer&& other) noexcept
    : storage(std::move(other.storage))
    , begin(other.begin)
    , end(other.end)
    , allocated(other.allocated)
{
    // The moved-from buffer has lost its storage; zero offsets make it a valid empty buffer that
    // can be filled again.
    other.begin = other.end = other.allocated = 0;
}

buffer& buffer::operator=(buffer&& other) noexcept
{
    if (this != &other)
    {
        storage = std::move(other.storage);
        begin = other.begin;
        end = other.end;
        allocated = other.allocated;
        other.begin = other.end = other.allocated = 0;
    }
    return *this;
}

bool buffer::reserve(std::size_t extra)
{
    const auto unread = size();
    if (allocated - end >= extra)
        return true;
    // Keeps unread + extra from wrapping round to a small number that would seem to fit.
    if (extra > std::numeric_limits<std::size_t>::max() - unread)
        return false;
    const auto needed = unread + extra;
    if (needed <= allocated)
    {
        std::memmove(storage.get(), storage.get() + begin, unread);
        begin = 0;
        end = unread;
        return true;
    }
    // Grows by half until it fits: from 8000 allocated, when that is above smallest_capacity, a
    // need of 13000 gives 12000, then 18000. On failure the old bytes stay as they were.
    auto grown = allocated < smallest_capacity + 1 ? smallest_capacity : allocated;
    while (grown < needed)
    {
        if (grown > std::numeric_limits<std::size_t>::max() - grown / 2)
            return false;
        grown += grown / 2;
    }
    std::unique_ptr<std::uint8_t[]> fresh(new (std::nothrow) std::uint8_t[grown]);
    if (! fresh)
        return false;
    if (unread > 0)
        std::memcpy(fresh.get(), storage.get() + begin, unread);
    storage = std::move(fresh);
    begin = 0;
    end = unread;
    allocated = grown;
    return true;
}

// The bytes must not lie in this buffer, as reserve may move or free them before the copy.
bool buffer::append(const std::uint8_t* first, const std::uint8_t* last)
{
    const auto count = static_cast<std::size_t>(last - first);
    if (count == 0)
        return true;
    if (! reserve(count))
        return false;
    std::memcpy(storage.get() + end, first, count);
    end += count;
    return true;
}

std::optional<buffer::allocation> buffer::allocate_append(std::size_t extend, std::size_t back, std::size_t fresh)
{
    const bool extending = size() >= back;
    if (! reserve(extending ? extend : fresh))
        return std::nullopt;
    if (extending)
    {
        // Taken after reserve, which may have moved the bytes. With 10 unread, back 4 and extend
        // 6, it points at the seventh unread byte and the size becomes 16.
        auto* const pointer = storage.get() + end - back;
        end += extend;
        return allocation { pointer, true };
    }
    auto* const pointer = storage.get() + end;
    end += fresh;
    return allocation { pointer, false };
}

void buffer::consume(std::size_t count)
{
    if (count == 0)
        return;
    if (count >= size())
    {
        clear();
        return;
    }
    const auto remaining = size() - count;
    auto target = allocated;
    // Shrinks by thirds while the rest still fits: 9000 allocated with 3000 remaining goes to
    // 6000, then 4000, and stops because 2666 is too small.
    while (target > remaining && target / 3 * 2 >= remaining)
        target = target / 3 * 2;
    if (target < smallest_capacity + 1)
        target = smallest_capacity;
    if (target == allocated)
    {
        begin += count;
        return;
    }
    std::unique_ptr<std::uint8_t[]> shrunk(new (std::nothrow) std::uint8_t[target]);
    if (! shrunk)
    {
        // Keeping the larger storage is always safe.
        begin += count;
        return;
    }
    std::memcpy(shrunk.get(), storage.get() + begin + count, remaining);
    storage = std::move(shrunk);
    begin = 0;
    end = remaining;
    allocated = target;
}

void buffer::clear() noexcept
{
    storage.reset();
    begin = end = allocated = 0;
}

void buffer::clear_keeping(std::size_t largest_kept) noexcept
{
    if (allocated > largest_kept)
    {
        clear();
        return;
    }
    begin = end = 0;
}

} // namespace aes70
