// Any frames from a client are read, answered or refused by closing the connection, in whatever
// pieces they arrive; nothing is read out of bounds and nothing leaks.
#include "FuzzSocket.h"

#include "aes70/DeviceImpl.h"
#include "websocket/WebSocketConnection.h"

namespace
{

struct no_protocol : libuv::tcp::stream_handler
{
    bool on_received(const std::uint8_t*, const std::uint8_t*) override { return false; }
    void on_deadline() override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSocket::socket_pair pair;
    aes70::dynamic_device::device_impl device;
    device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("Channels");
    {
        no_protocol handler;
        libuv::tcp::connection http(pair.loop, handler);
        http.adopt(pair.take_server_end(), pair.take_slot());
        auto upgraded = websocket::connection::upgrade<websocket::connection>(http, nullptr, nullptr, device);
        if (upgraded)
            fuzzSocket::deliver_in_pieces(data, size,
                [&](const std::uint8_t* first, const std::uint8_t* last)
                {
                    upgraded->get_tcp().deliver(first, last);
                    return upgraded->is_open();
                });
    }
    pair.finish();
    return 0;
}
