/*
 * Fills a Uuid with random bytes from libuuid; the assertion keeps the copy exactly as long as
 * both arrays.
 */
#include "utils/Uuid.h"

#include <uuid/uuid.h>

#include <cstring>

namespace utils
{

Uuid Uuid::get()
{
    uuid_t generated;
    uuid_generate_random(generated);
    Uuid uuid;
    static_assert(sizeof generated == sizeof uuid.bytes);
    std::memcpy(uuid.bytes.data(), generated, sizeof generated);
    return uuid;
}

} // namespace utils
