#pragma once

#include <cstdint>

namespace Pal
{

// The maker's USB vendor ID.
inline constexpr std::uint16_t korvalundVendorId = 0x2F1A;

// Whether the product is one of the older interfaces that the built-in filter names one by one;
// newer products are recognised by their range (see SystemDelegate::supportsUsbDevice).
bool productIdIsSupported(unsigned int productId);

} // namespace Pal
