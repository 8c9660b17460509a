// Device data on the USB DCP channel: the global info record, then response fragments as the
// device sends them. Nothing may be read beyond what arrived or written beyond the capacity.

#include "pal/usb/DcpResponseAssembler.h"
#include "pal/usb/GlobalInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 27)
        return 0;
    Pal::usb::GlobalInfo info;
    try
    {
        info = Pal::usb::GlobalInfo::parse({ data, 24 });
    }
    catch (const std::runtime_error&)
    {
        return 0;
    }
    data += 24;
    size -= 24;

    // Then: the capacity (u16), the expected sequence (u8), and fragments each led by a u16 length.
    const std::size_t capacity = data[0] | (std::size_t(data[1]) << 8);
    const std::uint16_t sequence = data[2];
    data += 3;
    size -= 3;
    std::vector<std::uint8_t> response(capacity);
    Pal::usb::DcpResponseAssembler assembler(0x00800001, sequence, info.fragmentSize(), response.data(), capacity);
    try
    {
        while (size >= 2)
        {
            const std::size_t asked = assembler.nextReadLength();
            std::size_t length = data[0] | (std::size_t(data[1]) << 8);
            data += 2;
            size -= 2;
            length = std::min({ length, size, asked });
            // Like a control transfer, a fragment is exactly as long as what arrived.
            std::vector<std::uint8_t> fragment(data, data + length);
            data += length;
            size -= length;
            if (assembler.add(fragment) != Pal::usb::DcpResponseAssembler::Progress::needMore)
                break;
        }
    }
    catch (const std::runtime_error&)
    {
    }
    if (assembler.bytesReceived() > capacity)
        __builtin_trap();
    return 0;
}
