#pragma once

// The AES70 device behind one endpoint: it stores and numbers the objects, dispatches commands
// to them and fans their notifications out to the connections that subscribed. Managers have
// fixed numbers 1 to 13, the root block is 100 and objects added at run time are numbered from
// 4096 on. Used on the server's event-loop thread only; nothing here locks.

#include "aes70/Device.h"
#include "aes70/DeviceConnection.h"
#include "aes70/DynamicBlock.h"
#include "aes70/Object.h"
#include "aes70/SubscriptionManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace aes70::dynamic_device
{

// Connections, cork and uncork, and the notification fan-out.
class device_base : public aes70::device::device
{
public:
    std::uint8_t* allocate_notifications(
        const OcaEvent& event, std::size_t data_length, std::uint8_t parameter_count) override;
    void send_notifications(const OcaEvent& event, std::size_t data_length, std::uint8_t parameter_count) override;
    void send_property_changes(const aes70::device::property_change_batch& batch) override;
    bool add_connection(aes70::device::connection& connection) override;
    void remove_connection(aes70::device::connection& connection) override;
    aes70::device::connection* find_connection(std::uint64_t id) const override;
    aes70::device::connection* first_connection() const override;
    void close() override;
    void uncork() override;
    void cork() override;

    // Hears each connection that leaves, by the id it had, once it has left; null hears none. One
    // listener at a time: a later call replaces it. Connections forgotten as the device goes are
    // not heard of.
    void on_connection_left(std::function<void(std::uint64_t)> listener);

protected:
    // Closes every connection, then forgets those that did not leave.
    void close_connections() noexcept;

private:
    template <class F>
    void for_each_connection(F&& f);

    struct pending_notification
    {
        std::uint8_t* data = nullptr;
        std::uint64_t connection_id = 0;
    };

    std::map<std::uint64_t, aes70::device::connection*> connections;
    std::uint64_t next_connection_id = 0;
    std::optional<pending_notification> pending;
    std::vector<std::uint64_t> notified;
    std::function<void(std::uint64_t)> connection_left;
};

struct object_entry
{
    aes70::device::object* object = nullptr;
    OcaONo parent = object_numbers::none;
};

class generic_device_storage
{
public:
    // The counter's value unless an object holds it; the counter runs on to 4294967295 and
    // starts again at 4096, so numbers of removed objects are not reused before it wraps.
    // 0 only when every number is taken.
    OcaONo get_next_free_object_number();

    // Tests set the counter near its wrap.
    void set_next_object_number(OcaONo number) noexcept { next_number = number; }

    std::unordered_map<OcaONo, object_entry> objects;
    std::map<OcaONo, std::shared_ptr<aes70::device::object>> managers;

private:
    OcaONo next_number = object_numbers::first_dynamic;
};

using root_block = dynamic_block;

class device_impl : public device_base
{
public:
    device_impl();
    ~device_impl() override;

    OcaONo get_parent_ono(OcaONo ono) const override;
    bool has_event(const OcaEvent& event) const override;
    bool call_in(OcaONo target, OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end,
        std::uint8_t parameter_count, aes70::device::response_generator& response) override;
    OcaONo add_object(aes70::device::object& object, OcaONo parent) override;
    bool remove_object(aes70::device::object& object) override;

    // The block (number 100, Role "") to which the model adds its top-level blocks.
    root_block& get_root_block() const noexcept { return *root; }
    aes70::device::object* find_object(OcaONo ono) const;
    generic_device_storage& get_storage() noexcept { return storage; }
    // Counts the objects added and removed so far: a holder of object numbers read earlier
    // knows from it whether they may have gone.
    std::uint64_t get_object_changes() const noexcept { return object_changes; }

    // Builds a manager of class 1.3.N and stores it at number N, replacing (and de-initialising)
    // any manager there.
    template <class Manager, class... Args>
    std::shared_ptr<Manager> create_manager(Args&&... args)
    {
        auto manager = std::make_shared<Manager>(std::forward<Args>(args)...);
        const auto fields = manager->get_classid().fields;
        if (fields.size() != 3 || fields[0] != 1 || fields[1] != 3 || fields[2] < 1
            || fields[2] > object_numbers::last_manager || fields[2] == object_numbers::root_block)
            throw std::invalid_argument("a manager's class ID is 1.3.N with N from 1 to 13");
        store_manager(fields[2], manager);
        return manager;
    }

private:
    void store_manager(OcaONo number, std::shared_ptr<aes70::device::object> manager);
    bool answer_get_managers(aes70::device::response_generator& response) const;

    generic_device_storage storage;
    std::shared_ptr<root_block> root;
    std::uint64_t object_changes = 0;
};

} // namespace aes70::dynamic_device
