#pragma once

// Files the user keeps (the settings, presets) are read only when they are what they claim to be:
// a regular file of a bounded size. They are opened without blocking and checked after opening,
// so that a FIFO or a device in their place neither hangs the thread nor feeds it without end,
// and nothing changes between the check and the read.

#include "utils/Expected.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

#include <sys/types.h>

namespace tamberly
{

struct UserFileReadFailure
{
    enum class Kind
    {
        // Nothing is there (a link to a file not made yet included).
        missing,
        // The path leads to no file: a loop of links, a chain longer than the system follows.
        unreachable,
        // Something is there that cannot be used: no regular file, too large, or unreadable.
        unusable,
    };

    Kind kind;
    // For the log and the user: why, without the file's name.
    std::string reason;
};

utils::expected<juce::MemoryBlock, UserFileReadFailure> readUserFile(const juce::File& file, std::size_t maximumSize);

// For the log and the user, why a file of this type (st_mode) is not used; nothing for a regular
// file. The writer says it in the reader's words.
std::optional<std::string> whyNotARegularFile(mode_t mode);

// Closes the descriptor however the caller's work ends.
struct FileDescriptor
{
    explicit FileDescriptor(int value);
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int value;
};

} // namespace tamberly
