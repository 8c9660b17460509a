// Any bytes from a peer are answered, upgrade the connection or close it, in whatever pieces
// they arrive; nothing is read out of bounds and nothing leaks.
#include "FuzzSocket.h"

#include "aes70/DeviceImpl.h"
#include "static_http/WebSocketUpgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSocket::socket_pair pair;
    aes70::dynamic_device::device_impl device;
    {
        static_http::limits limits;
        limits.largest_head = 1024;
        auto http = static_http::connection::start(pair.loop, std::make_shared<static_http::websocket_upgrade>(device),
            limits, pair.take_server_end(), pair.take_slot());
        fuzzSocket::deliver_in_pieces(data, size,
            [&](const std::uint8_t* first, const std::uint8_t* last)
            {
                http->deliver(first, last);
                return http->is_open();
            });
    }
    pair.finish();
    return 0;
}
