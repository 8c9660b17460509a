#pragma once

// The growable byte buffer of every OCP.1 connection and of the transport layers below it: the
// unread bytes are [begin, end) of owned storage. Storage grows by half its size at a time from
// 21 bytes, and shrinks towards two thirds after bytes were consumed, so that a connection that
// once received a large message does not keep its storage.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace aes70
{

class buffer
{
public:
    static constexpr std::size_t smallest_capacity = 21;

    buffer() = default;
    buffer(buffer&& other) noexcept;
    buffer& operator=(buffer&& other) noexcept;
    buffer(const buffer&) = delete;
    buffer& operator=(const buffer&) = delete;

    const std::uint8_t* data() const noexcept { return storage.get() + begin; }
    std::uint8_t* data() noexcept { return storage.get() + begin; }
    std::size_t size() const noexcept { return end - begin; }
    bool empty() const noexcept { return begin == end; }
    std::size_t capacity() const noexcept { return allocated; }

    // Appends the bytes; false, with the buffer unchanged, when the size would overflow or
    // memory runs out.
    bool append(const std::uint8_t* first, const std::uint8_t* last);

    struct allocation
    {
        std::uint8_t* pointer = nullptr;
        bool extended = false;
    };

    // When at least `back` unread bytes are held, grows them by `extend` bytes and points at
    // the start of those last `back` bytes (extended). Otherwise appends `fresh` bytes and
    // points at them. None when the size would overflow or memory runs out.
    std::optional<allocation> allocate_append(std::size_t extend, std::size_t back, std::size_t fresh);

    // The consume step after a parse: the first `count` unread bytes are done with.
    void consume(std::size_t count);

    void clear() noexcept;
    // Forgets the bytes; keeps storage of at most `largest_kept` bytes, for a writer that fills
    // the buffer again at once and would otherwise grow it from the smallest size each time.
    void clear_keeping(std::size_t largest_kept) noexcept;

private:
    // Room for `extra` more bytes after the unread ones.
    bool reserve(std::size_t extra);

    std::unique_ptr<std::uint8_t[]> storage;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t allocated = 0;
};

} // namespace aes70
