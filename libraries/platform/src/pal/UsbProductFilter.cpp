#include "pal/UsbProductFilter.h"

#include <unordered_set>

namespace Pal
{

bool productIdIsSupported(unsigned int productId)
{
    static const std::unordered_set<unsigned int> supported { 0x4C02, 0x4C04, 0x4C06, 0x4C08, 0x4C0A, 0x4C0C, 0x4C0E,
        0x4C12, 0x4C14, 0x4C16, 0x4C1C };
    return supported.contains(productId);
}

} // namespace Pal
