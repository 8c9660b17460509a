#pragma once

// Byte streams over memory that the caller owns: a writer over a fixed buffer and a reader over
// fixed bytes, each with a position. Neither ever reads or writes outside its bytes: an operation
// that would is refused whole and leaves the stream as it was.

#include "utils/Expected.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <variant>

namespace utils
{

// A write that needs more bytes than remain before the end of the buffer.
struct NotEnoughSpaceInBuffer
{
    friend constexpr bool operator==(NotEnoughSpaceInBuffer, NotEnoughSpaceInBuffer) noexcept { return true; }
};

// A read that needs more bytes than remain before the end of the input.
struct StreamExhausted
{
    friend constexpr bool operator==(StreamExhausted, StreamExhausted) noexcept { return true; }
};

using WriteError = std::variant<NotEnoughSpaceInBuffer>;

class MemoryOutputStream
{
public:
    explicit MemoryOutputStream(std::span<std::byte> buffer) noexcept
        : buffer(buffer)
    {
    }

    // All the bytes at the position, then the position moves past them; or nothing at all.
    expected<void, WriteError> write(std::span<const std::byte> bytes) noexcept
    {
        if (bytes.size() > buffer.size() - position)
            return unexpected(WriteError(NotEnoughSpaceInBuffer {}));
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(position));
        position += bytes.size();
        return {};
    }

    std::size_t getPosition() const noexcept { return position; }
    // Never beyond the end of the buffer.
    void setPosition(std::size_t newPosition) noexcept { position = std::min(newPosition, buffer.size()); }
    std::size_t size() const noexcept { return buffer.size(); }
    // The bytes from the position to the end, for writes that do not move the position.
    std::span<std::byte> remaining() const noexcept { return buffer.subspan(position); }

private:
    std::span<std::byte> buffer;
    std::size_t position = 0;
};

class MemoryInputStream
{
public:
    explicit MemoryInputStream(std::span<const std::byte> input) noexcept
        : input(input)
    {
    }

    // Fills the destination from the position, then the position moves past the bytes read; or
    // reads nothing at all.
    expected<void, StreamExhausted> read(std::span<std::byte> destination) noexcept
    {
        if (destination.size() > input.size() - position)
            return unexpected(StreamExhausted {});
        const auto first = input.begin() + static_cast<std::ptrdiff_t>(position);
        std::copy(first, first + static_cast<std::ptrdiff_t>(destination.size()), destination.begin());
        position += destination.size();
        return {};
    }

    std::size_t getPosition() const noexcept { return position; }
    // Never beyond the end of the input.
    void setPosition(std::size_t newPosition) noexcept { position = std::min(newPosition, input.size()); }
    std::size_t size() const noexcept { return input.size(); }
    // The bytes from the position to the end, for reads that do not move the position.
    std::span<const std::byte> remaining() const noexcept { return input.subspan(position); }

private:
    std::span<const std::byte> input;
    std::size_t position = 0;
};

} // namespace utils
