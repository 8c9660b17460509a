/*
 * Routes commands to objects by number and carries events to the subscribed connections.
 * Connections, root, managers and dynamic objects are looked up by number, and the connections and
 * dynamic objects are held as plain pointers, so they must be removed before they are destroyed.
 * An event is sent in two steps: allocate_notifications finds space in a first subscriber's output
 * for the caller to fill, then send_notifications copies it to the others and flushes. Flushing
 * can close connections, so the code works from ids and looks them up again.
 */
#include "aes70/DeviceImpl.h"

#include "aes70/Encoding.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace aes70::dynamic_device
{

// Ids count up and are not handed out again, so a stale id finds nothing rather than a newer
// connection. Connections added during the walk are not visited.
template <class F>
void device_base::for_each_connection(F&& f)
{
    // A connection may close and leave the device while it is called (a failed flush), so the
    // ids are taken first and each is looked up again.
    std::vector<std::uint64_t> ids;
    ids.reserve(connections.size());
    for (const auto& entry : connections)
        ids.push_back(entry.first);
    for (const auto id : ids)
        if (auto* const connection = find_connection(id))
            f(*connection);
}

// Returns where the caller must write data_length bytes before it calls send_notifications with
// the same arguments. Null means that no subscriber took the event, so there is nothing to encode.
std::uint8_t* device_base::allocate_notifications(
    const OcaEvent& event, std::size_t data_length, std::uint8_t parameter_count)
{
    pending.reset();
    for (const auto& [id, connection] : connections)
    {
        const auto subscriber = connection->find_subscription(event);
        if (! subscriber)
            continue;
        if (auto* const data = connection->allocate_notification(event, *subscriber, data_length, parameter_count))
        {
            // The pointer leads into that connection's output, so nothing else may be written to
            // it until send_notifications has copied the data.
            pending = pending_notification { data, id };
            return data;
        }
    }
    return nullptr;
}

void device_base::send_notifications(const OcaEvent& event, std::size_t data_length, std::uint8_t parameter_count)
{
    if (! pending)
        return;
    // Cleared before anything is sent, so an event raised by a flush can set its own pending
    // notification.
    const auto first = *std::exchange(pending, std::nullopt);
    // The storage is kept between events, a meter batch sends hundreds of them; taken out while in
    // use, as a connection that fails its flush may lead to another event.
    auto receivers = std::move(notified);
    receivers.clear();
    // Smaller ids were already passed over by allocate_notifications. With connections 3, 5 and 9,
    // where 3 has no subscription and 5 holds the data, the loop starts at 9.
    for (auto entry = connections.upper_bound(first.connection_id); entry != connections.end(); ++entry)
    {
        auto* const connection = entry->second;
        const auto subscriber = connection->find_subscription(event);
        if (! subscriber)
            continue;
        // A subscriber whose output refuses misses the event; the others get it.
        if (auto* const data = connection->allocate_notification(event, *subscriber, data_length, parameter_count))
        {
            std::memcpy(data, first.data, data_length);
            receivers.push_back(entry->first);
        }
    }
    receivers.push_back(first.connection_id);
    // Sending starts only when the copies are done, because a flush may release the output that
    // first.data points into. Each id is looked up again, as an earlier send may have removed its
    // connection.
    for (const auto id : receivers)
        if (auto* const connection = find_connection(id))
            connection->send();
    notified = std::move(receivers);
}

void device_base::send_property_changes(const aes70::device::property_change_batch& batch)
{
    if (batch.empty())
        return;
    // Connection by connection rather than change by change: each connection's subscriptions and
    // output stay in the processor's cache for the whole batch, and its output is handed on once.
    for_each_connection(
        [&batch](aes70::device::connection& connection)
        {
            bool written = false;
            std::size_t place = 0;
            for (const auto& change : batch.get_changes())
            {
                const auto subscriber = connection.find_property_changed_subscription(change.event.emitter, place);
                if (! subscriber)
                    continue;
                // A connection whose output refuses misses the change; the others get it.
                if (auto* const data = connection.allocate_notification(
                        change.event, *subscriber, change.length, property_changed_parameter_count))
                {
                    std::memcpy(data, batch.data_of(change), change.length);
                    written = true;
                }
            }
            if (written)
                connection.send();
        });
}

bool device_base::add_connection(aes70::device::connection& connection)
{
    // A connection that already has an id belongs to a device and must be removed there first.
    if (connection.get_connection_id())
        return false;
    const auto id = next_connection_id++;
    connections.emplace(id, &connection);
    connection.set_connection_id(id);
    return true;
}

void device_base::remove_connection(aes70::device::connection& connection)
{
    const auto id = connection.get_connection_id();
    if (! id)
        return;
    // The pointer is compared too, so a connection whose id came from another device cannot remove
    // the one registered here under the same number.
    if (const auto found = connections.find(*id); found != connections.end() && found->second == &connection)
        connections.erase(found);
    connection.set_connection_id(std::nullopt);
    // The pending data lies in the output of the connection that leaves; a later
    // send_notifications would read it after it is gone.
    if (pending && pending->connection_id == *id)
        pending.reset();
    // Called last, when the connection is no longer found by its id.
    if (connection_left)
        connection_left(*id);
}

void device_base::on_connection_left(std::function<void(std::uint64_t)> listener)
{
    connection_left = std::move(listener);
}

aes70::device::connection* device_base::find_connection(std::uint64_t id) const
{
    const auto found = connections.find(id);
    return found != connections.end() ? found->second : nullptr;
}

aes70::device::connection* device_base::first_connection() const
{
    return connections.empty() ? nullptr : connections.begin()->second;
}

void device_base::close()
{
    for_each_connection([](aes70::device::connection& connection) { connection.close(); });
}

void device_base::uncork()
{
    for_each_connection([](aes70::device::connection& connection) { connection.uncork(); });
}

void device_base::cork()
{
    for_each_connection([](aes70::device::connection& connection) { connection.cork(); });
}

void device_base::close_connections() noexcept
{
    close();
    // Connections still registered after close() lose their id, so a later remove_connection
    // returns at once and does not report them to the listener.
    for (auto& [id, connection] : connections)
        connection->set_connection_id(std::nullopt);
    connections.clear();
}

// Hands out numbers in a circle, so a freed number comes back only after the rest of the range has
// been passed. Returns none when the range is full.
OcaONo generic_device_storage::get_next_free_object_number()
{
    constexpr std::uint64_t numbers = 0x1'0000'0000 - object_numbers::first_dynamic;
    // Guarantees that the loop below ends, as at least one number is free.
    if (objects.size() >= numbers)
        return object_numbers::none;
    for (;;)
    {
        const auto candidate = next_number;
        // After 0xFFFFFFFF the search goes on at first_dynamic, which keeps the numbers of the
        // root and the managers out of reach.
        next_number = next_number == 0xFFFFFFFF ? object_numbers::first_dynamic : next_number + 1;
        if (candidate >= object_numbers::first_dynamic && ! objects.contains(candidate))
            return candidate;
    }
}

device_impl::device_impl()
    : root(std::make_shared<root_block>(""))
{
    root->init(*this, object_numbers::root_block);
    store_manager(object_numbers::subscription_manager, std::make_shared<aes70::device::subscription_manager>());
}

device_impl::~device_impl()
{
    // The objects are still initialised while the connections close, since closing may run the
    // listener.
    close_connections();
    // Objects that others still hold must not keep a link to a device that is gone.
    root->deinit();
    for (auto& [number, manager] : storage.managers)
        manager->deinit();
}

// The manager must not be null. One already stored under the number is unlinked from the device
// before it is replaced, as others may still hold it.
void device_impl::store_manager(OcaONo number, std::shared_ptr<aes70::device::object> manager)
{
    auto& slot = storage.managers[number];
    if (slot)
        slot->deinit();
    slot = std::move(manager);
    slot->init(*this, number);
}

// The root is held apart from both maps; numbers from first_dynamic up are looked up among the
// added objects and lower ones among the managers. Null when nothing has the number.
aes70::device::object* device_impl::find_object(OcaONo ono) const
{
    if (ono == object_numbers::root_block)
        return root.get();
    if (ono >= object_numbers::first_dynamic)
    {
        const auto found = storage.objects.find(ono);
        return found != storage.objects.end() ? found->second.object : nullptr;
    }
    const auto found = storage.managers.find(ono);
    return found != storage.managers.end() ? found->second.get() : nullptr;
}

// None for the root, for managers and for unknown numbers, so none alone does not tell that an
// object exists.
OcaONo device_impl::get_parent_ono(OcaONo ono) const
{
    if (ono < object_numbers::first_dynamic)
        return object_numbers::none;
    const auto found = storage.objects.find(ono);
    return found != storage.objects.end() ? found->second.parent : object_numbers::none;
}

bool device_impl::has_event(const OcaEvent& event) const
{
    const auto* const object = find_object(event.emitter);
    return object != nullptr && object->get_event_index(event.id) != -1;
}

bool device_impl::call_in(OcaONo target, OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end,
    std::uint8_t parameter_count, aes70::device::response_generator& response)
{
    // GetManagers is the device's own answer, whatever object is stored at 1.
    if (target == object_numbers::device_manager && method == OcaMethodID { 3, 19 })
        return answer_get_managers(response);
    auto* const object = find_object(target);
    if (object == nullptr)
        return response.send_status(OcaStatus::BadONo);
    // The lock is checked against the calling connection, before the method is looked at.
    // GetManagers is answered above and so is not held up by a lock.
    if (object->is_locked(response.get_connection()))
        return response.send_status(OcaStatus::Locked);
    return object->call(method, begin, end, parameter_count, response);
}

namespace
{

struct manager_descriptor
{
    OcaONo number;
    std::string_view name;
    OcaClassID classid;
    std::uint16_t version;
};

// Indexed by object number, hence the empty first entry: number 4 reads "SubscriptionManager".
// last_manager must stay within the table.
constexpr std::array<std::string_view, 14> manager_names { "", "DeviceManager", "SecurityManager", "FirmwareManager",
    "SubscriptionManager", "PowerManager", "NetworkManager", "MediaClockManager", "LibraryManager",
    "AudioProcessingManager", "DeviceTimeManager", "TaskManager", "CodingManager", "DiagnosticManager" };

constexpr std::array<std::uint16_t, 3> device_manager_class { 1, 3, 1 };

} // namespace

bool device_impl::answer_get_managers(aes70::device::response_generator& response) const
{
    // The device manager is listed first even when no object is stored for it; the loop starts
    // above its number so that it does not appear twice.
    std::vector<manager_descriptor> descriptors { { object_numbers::device_manager, manager_names[1],
        { device_manager_class }, 2 } };
    for (const auto& [number, manager] : storage.managers)
        if (number > object_numbers::device_manager && number <= object_numbers::last_manager)
            descriptors.push_back(
                { number, manager_names[number], manager->get_classid(), manager->get_class_version() });
    // Two bytes for the count, then per manager four for the number, its name, its class and two
    // for the version. This must match what the writer below puts out, as the space is reserved
    // from it.
    std::size_t size = 2;
    for (const auto& d : descriptors)
        size += 4 + ocp1::encoded_size(d.name) + ocp1::encoded_size(d.classid) + 2;
    return response.send_success_with(1, size,
        [&](std::uint8_t* p)
        {
            p = ocp1::write_u16(p, static_cast<std::uint16_t>(descriptors.size()));
            for (const auto& d : descriptors)
            {
                p = ocp1::write_u32(p, d.number);
                p = ocp1::write(p, d.name);
                p = ocp1::write(p, d.classid);
                p = ocp1::write_u16(p, d.version);
            }
            return p;
        });
}

// Stores a pointer without owning the object. None when the object already has a number or no
// number is free; the parent is recorded as given, without a check.
OcaONo device_impl::add_object(aes70::device::object& object, OcaONo parent)
{
    if (object.get_ono() != object_numbers::none)
        return object_numbers::none;
    const auto number = storage.get_next_free_object_number();
    if (number == object_numbers::none)
        return object_numbers::none;
    storage.objects.emplace(number, object_entry { &object, parent });
    ++object_changes;
    // Runs once the entry is stored, so the object can already be found by its number.
    object.init(*this, number);
    return number;
}

bool device_impl::remove_object(aes70::device::object& object)
{
    const auto found = storage.objects.find(object.get_ono());
    // An object that has no number, or whose number belongs to another device's object, is refused
    // and left untouched.
    if (found == storage.objects.end() || found->second.object != &object)
        return false;
    storage.objects.erase(found);
    ++object_changes;
    object.deinit();
    return true;
}

} // namespace aes70::dynamic_device
