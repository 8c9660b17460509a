// Any stream bytes are decrypted record by record or refused, in whatever pieces they arrive.
// Forged records cannot authenticate, so half of the inputs are first made into a well-formed
// stream under the fuzzer's fixed key (the rest of the input then cut into chunks and records),
// which drives the record reader past authentication; the other half go in as they are.
#include "aes70/SecretStream.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || sodium_init() < 0)
        return 0;
    aes70::secretstream::key key;
    key.fill(0x42);
    const std::size_t piece = data[1] == 0 ? size : data[1];
    std::vector<std::uint8_t> stream;
    if (data[0] % 2 == 1)
    {
        aes70::secretstream::Push push(key);
        // Each byte of the rest is a chunk's length (at least 1), its content the bytes behind it.
        for (std::size_t at = 2; at < size;)
        {
            const std::size_t chunk = std::min<std::size_t>(std::max<std::size_t>(data[at], 1), size - at);
            const auto start = stream.size();
            stream.resize(start + push.sealed_size(chunk));
            if (! push.seal(data + at, chunk, stream.data() + start))
                std::abort();
            at += chunk;
        }
    }
    else
        stream.assign(data + 2, data + size);
    aes70::secretstream::Pull pull(key);
    std::size_t delivered = 0;
    const auto deliver = [&](const std::uint8_t* first, const std::uint8_t* last)
    {
        if (last < first || static_cast<std::size_t>(last - first) > aes70::secretstream::largest_chunk)
            std::abort();
        delivered += static_cast<std::size_t>(last - first);
        return true;
    };
    bool open = true;
    for (std::size_t at = 0; open && at < stream.size(); at += piece)
        open = pull(stream.data() + at, stream.data() + std::min(stream.size(), at + piece), deliver);
    // A stream the fuzzer made itself is read whole.
    if (data[0] % 2 == 1 && (! open || delivered != size - 2))
        std::abort();
    return 0;
}
