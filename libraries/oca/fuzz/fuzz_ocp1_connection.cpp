// Any byte stream from a peer either closes the connection or is answered; whatever the
// connection writes is a sequence of whole, well-formed PDUs, and it never holds more than one
// PDU's worth of unparsed input. The first byte splits the stream into two reads, the second of
// them delivered byte by byte, so that every partial header and command is kept across reads.
#include "aes70/DeviceImpl.h"
#include "aes70/Encoding.h"
#include "aes70/testing/MemoryConnection.h"
#include "aes70/testing/PduCheck.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace
{

void check_pdus(const std::vector<std::uint8_t>& written)
{
    if (! aes70::testing::are_whole_pdus(written))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    aes70::dynamic_device::device_impl device;
    auto channels = device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("Channels");
    channels->create_child<aes70::dynamic_device::dynamic_block>("1");
    channels->create_child<aes70::dynamic_device::dynamic_block>("2");

    aes70::testing::manual_clock clock;
    aes70::testing::memory_connection connection(device, clock);
    aes70::testing::memory_connection listener(device, clock);

    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    const auto split = std::min<std::size_t>(data[0] * 4u, stream.size());
    bool open = connection.read(stream.first(split));
    for (std::size_t i = split; open && i < stream.size(); ++i)
    {
        open = connection.read(stream.subspan(i, 1));
        if (connection.get_buffered_input_size() > aes70::parser_impl::largest_pdu)
            std::abort();
    }
    clock.set(clock.now() + 1);
    connection.advance(10'000);

    check_pdus(connection.take_written());
    check_pdus(listener.take_written());
    return 0;
}
