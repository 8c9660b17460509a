#include "pal/SystemDelegate.h"

#include "pal/UsbProductFilter.h"

namespace Pal
{

bool SystemDelegate::supportsUsbDevice(std::uint32_t productId)
{
    return productIdIsSupported(productId) || (productId & 0xFE00) >= 0x4E00;
}

} // namespace Pal
