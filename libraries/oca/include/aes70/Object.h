#pragma once

// The base of every object served on an AES70 device. Used on the server's event-loop thread
// only.

#include "aes70/ResponseGenerator.h"
#include "aes70/Types.h"

#include <cstdint>

namespace aes70::device
{

class device;
class connection;

class object
{
public:
    object() = default;
    object(const object&) = delete;
    object& operator=(const object&) = delete;

    virtual ~object() = default;
    virtual OcaClassID get_classid() const = 0;
    virtual std::uint16_t get_class_version() const { return 2; }
    virtual void init(device& device, OcaONo ono)
    {
        owner = &device;
        number = ono;
    }
    virtual void deinit()
    {
        owner = nullptr;
        number = object_numbers::none;
    }
    virtual bool is_locked(const connection&) const { return false; }
    // Decodes, acts and answers; false only when the connection cannot take the answer.
    virtual bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end,
        std::uint8_t parameter_count, response_generator& response)
        = 0;
    // 0 for PropertyChanged, -1 for an event the object does not emit.
    virtual int get_event_index(OcaEventID event) const { return event == property_changed_event ? 0 : -1; }

    device* get_device() const noexcept { return owner; }
    OcaONo get_ono() const noexcept { return number; }

private:
    device* owner = nullptr;
    OcaONo number = object_numbers::none;
};

} // namespace aes70::device
