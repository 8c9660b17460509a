/*
 * Plays the device end of a command protocol: execute takes a category, a command and request
 * bytes and returns a Reply. An injected fault is picked first, then dispatch finds the handler,
 * and the built-in handlers read or change the shared device state; the outcome goes into the
 * journal. One mutex guards state, handlers, faults and journal, and handlers run while it is
 * held. Notification bits raised during an exchange are queued and reach the sink, with the lock
 * released, once no exchange is running.
 */
#include "deviceemulator/DeviceEmulator.h"

#include "pal/Crc32.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace deviceemulator
{
namespace
{

namespace dcp = Pal::dcp;
namespace le = Pal::littleEndian;

// Category in the high half, command in the low half, so that category 2 with command 1 becomes
// 0x00020001 and no two pairs share a key.
constexpr std::uint32_t key(std::uint16_t category, std::uint16_t command) noexcept
{
    return (std::uint32_t { category } << 16) | command;
}

// A refusal is still an acknowledged exchange: the transport worked, and the status tells the host
// what went wrong.
Reply refuse(std::uint32_t status)
{
    return Reply { status, {}, true };
}

Reply answer(std::vector<std::uint8_t> data)
{
    return Reply { deviceStatus::success, std::move(data), true };
}

// Does no bounds check of its own; a handler must compare the request size with its layout before
// it reads a field.
template <typename T>
T field(const Request& request, std::size_t offset)
{
    return le::read<T>(request.data.data() + offset);
}

// Subtracts instead of adding first and count, so large values cannot wrap around. With size 512,
// first 510 and count 2 pass and count 3 fails; an empty range right at the end, first 512 and
// count 0, passes too.
bool inRange(std::uint64_t first, std::uint64_t count, std::uint64_t size) noexcept
{
    return first <= size && count <= size - first;
}

} // namespace

DeviceEmulator::DeviceEmulator(DeviceState initialState)
    : state(std::move(initialState))
{
    installBuiltInHandlers();
}

// Fills the handler table with the standard commands. An entry without a method, such as flush or
// reset, answers with a default Reply and changes nothing.
void DeviceEmulator::installBuiltInHandlers()
{
    using Method = Reply (DeviceEmulator::*)(const Request&);
    struct BuiltIn
    {
        std::uint16_t category;
        std::uint16_t command;
        Method method;
    };
    const BuiltIn builtIns[] = {
        { dcp::category::system, dcp::systemCommand::flush, nullptr },
        { dcp::category::system, dcp::systemCommand::isCategorySupported, &DeviceEmulator::isCategorySupported },
        { dcp::category::system, dcp::systemCommand::info, &DeviceEmulator::systemInfo },
        { dcp::category::system, dcp::systemCommand::reset, nullptr },
        { dcp::category::peak, dcp::peakCommand::capabilities, &DeviceEmulator::peakCapabilities },
        { dcp::category::peak, dcp::peakCommand::read, &DeviceEmulator::readPeaks },
        { dcp::category::mixer, dcp::mixerCommand::capabilities, &DeviceEmulator::mixerCapabilities },
        { dcp::category::mixer, dcp::mixerCommand::read, &DeviceEmulator::readMixer },
        { dcp::category::mixer, dcp::mixerCommand::write, &DeviceEmulator::writeMixer },
        { dcp::category::router, dcp::routerCommand::capabilities, &DeviceEmulator::routerCapabilities },
        { dcp::category::router, dcp::routerCommand::read, &DeviceEmulator::readRoutes },
        { dcp::category::router, dcp::routerCommand::write, &DeviceEmulator::writeRoutes },
        { dcp::category::nvm, dcp::nvmCommand::capabilities, &DeviceEmulator::nvmCapabilities },
        { dcp::category::nvm, dcp::nvmCommand::segmentInfo, &DeviceEmulator::segmentInfo },
        { dcp::category::nvm, dcp::nvmCommand::erase, &DeviceEmulator::eraseSegment },
        { dcp::category::nvm, dcp::nvmCommand::eraseProgress, &DeviceEmulator::eraseProgress },
        { dcp::category::nvm, dcp::nvmCommand::program, &DeviceEmulator::programSegment },
        { dcp::category::nvm, dcp::nvmCommand::download, &DeviceEmulator::downloadSegment },
        { dcp::category::nvm, dcp::nvmCommand::crc, &DeviceEmulator::segmentCrc },
    };
    for (const auto& builtIn : builtIns)
    {
        const auto method = builtIn.method;
        // The handler keeps this, so the emulator must stay at the same address for as long as its
        // handlers can be called.
        handlers[key(builtIn.category, builtIn.command)] = [this, method](const Request& request)
        { return method != nullptr ? (this->*method)(request) : Reply {}; };
    }
}

// Replaces whatever handler the pair had, built-in ones included. The new handler runs with the
// mutex held, and for the queried categories dispatch still checks support before it gets there.
void DeviceEmulator::setCommandHandler(std::uint16_t category, std::uint16_t command, CommandHandler handler)
{
    std::lock_guard lock(mutex);
    handlers[key(category, command)] = std::move(handler);
}

void DeviceEmulator::injectFault(Fault fault)
{
    std::lock_guard lock(mutex);
    faults.push_back(std::move(fault));
}

void DeviceEmulator::clearFaults()
{
    std::lock_guard lock(mutex);
    faults.clear();
}

// Returns a snapshot; changing it has no effect on the device.
DeviceState DeviceEmulator::getState() const
{
    std::lock_guard lock(mutex);
    return state;
}

std::vector<Exchange> DeviceEmulator::getJournal() const
{
    std::lock_guard lock(mutex);
    return journal;
}

std::vector<Exchange> DeviceEmulator::getJournal(std::uint16_t category, std::uint16_t command) const
{
    std::lock_guard lock(mutex);
    std::vector<Exchange> matching;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(matching),
        [&](const auto& e) { return e.category == category && e.command == command; });
    return matching;
}

void DeviceEmulator::clearJournal()
{
    std::lock_guard lock(mutex);
    journal.clear();
}

// Picks the fault for one exchange and uses up one of its turns; the caller holds the mutex. Take
// fault A set to always and fault B set to after(1): the first exchange goes to A and lowers B's
// skip to 0, and the second goes to A again because it was injected first, while B keeps its full
// count.
std::optional<Fault> DeviceEmulator::takeFault(std::uint16_t category, std::uint16_t command)
{
    // Every matching fault sees the exchange, so that after(n) counts exchanges, not turns.
    std::optional<Fault> chosen;
    for (auto it = faults.begin(); it != faults.end();)
    {
        if (! it->matches(category, command))
        {
            ++it;
            continue;
        }
        if (it->skip > 0)
        {
            --it->skip;
            ++it;
            continue;
        }
        // A ready fault that comes second loses no turn, so it still applies in full once the
        // earlier one is used up.
        if (chosen)
        {
            ++it;
            continue;
        }
        // Copied out, because the entry may be erased in the next step. An empty remaining count
        // never runs down.
        chosen = *it;
        if (it->remaining && --*it->remaining == 0)
            it = faults.erase(it);
        else
            ++it;
    }
    return chosen;
}

void DeviceEmulator::setNotificationSink(NotificationSink sink)
{
    // The old sink may be called on another thread right now; its owner may go once this returns.
    std::unique_lock lock(mutex);
    const auto self = std::this_thread::get_id();
    // A sink that replaces itself from inside its own call is the deliverer; without the second
    // condition it would wait for itself for ever.
    deliveryEnded.wait(lock, [&] { return deliverer == std::thread::id() || deliverer == self; });
    notificationSink = std::move(sink);
}

// Queues the bits first and delivers them only when no exchange is running. Otherwise the thread
// that ends the last running exchange delivers them, so the host gets its reply processed by the
// device before the sink hears of the change.
void DeviceEmulator::raiseNotification(std::uint32_t bits)
{
    {
        std::lock_guard lock(mutex);
        pendingNotifications.push_back(bits);
        if (exchangesRunning > 0)
            return;
    }
    deliverNotifications();
}

// Two threads delivering at once could hand later bits to the sink first: the thread that
// raised them while an exchange ran delivers after the one that raised the next. So a thread
// that finds another delivering leaves its bits to it.
void DeviceEmulator::deliverNotifications()
{
    std::unique_lock lock(mutex);
    if (exchangesRunning > 0 || deliverer != std::thread::id())
        return;
    deliverer = std::this_thread::get_id();
    // Checked again after each batch, since the sink may have raised more bits or another exchange
    // may have started while the lock was released. In the latter case the rest stays queued for
    // the end of that exchange.
    while (exchangesRunning == 0 && ! pendingNotifications.empty())
    {
        std::vector<std::uint32_t> words;
        // Takes the whole queue in one step, which keeps the order in which the bits were raised.
        words.swap(pendingNotifications);
        // The copy keeps the callable alive and lets it run without the lock, so that the sink can
        // call back into the emulator. With no sink installed the batch is dropped.
        const auto sink = notificationSink;
        lock.unlock();
        if (sink)
            for (const auto bits : words)
                sink(bits);
        lock.lock();
    }
    deliverer = std::thread::id();
    lock.unlock();
    // Wakes a setNotificationSink that waits for the old sink to come to rest.
    deliveryEnded.notify_all();
}

Reply DeviceEmulator::execute(
    std::uint16_t category, std::uint16_t command, std::span<const std::uint8_t> data, std::size_t responseCapacity)
{
    // Counts the exchange for as long as it runs. The destructor takes it off again even when a
    // fault makes the transport throw; a count left behind would hold back notifications for good.
    struct RunningExchange
    {
        DeviceEmulator& emulator;
        explicit RunningExchange(DeviceEmulator& e)
            : emulator(e)
        {
            std::lock_guard lock(emulator.mutex);
            ++emulator.exchangesRunning;
        }
        ~RunningExchange()
        {
            std::lock_guard lock(emulator.mutex);
            --emulator.exchangesRunning;
        }
    };

    Reply reply;
    {
        // The scope must close before the delivery below, which returns at once while the count is
        // above zero.
        const RunningExchange running(*this);
        reply = executeExchange(category, command, data, responseCapacity);
    }
    deliverNotifications();
    return reply;
}

// Applies the fault in up to three places: a delay before the device is locked, a refusal or an
// exception instead of the command, and a change of the reply after it.
Reply DeviceEmulator::executeExchange(
    std::uint16_t category, std::uint16_t command, std::span<const std::uint8_t> data, std::size_t responseCapacity)
{
    std::optional<Fault> fault;
    {
        // Locked for the choice alone, so that a delay does not block other threads. They can
        // finish their exchanges during the wait, and the journal then lists them ahead of this
        // one.
        std::lock_guard lock(mutex);
        fault = takeFault(category, command);
    }
    if (fault && fault->kind == Fault::Kind::delay)
        std::this_thread::sleep_for(fault->duration);

    std::lock_guard lock(mutex);
    // The request bytes are copied because the span belongs to the caller, while the journal lives
    // on.
    Exchange exchange { category, command, { data.begin(), data.end() }, responseCapacity, 0, 0 };
    const auto record = [&](const Reply& reply)
    {
        exchange.status = reply.status;
        exchange.responseSize = reply.data.size();
        // Moves the exchange away, so each path through this method may record only once.
        journal.push_back(std::move(exchange));
    };

    if (fault)
    {
        switch (fault->kind)
        {
            case Fault::Kind::status:
            {
                const auto reply = refuse(fault->statusCode);
                record(reply);
                return reply;
            }
            case Fault::Kind::exception:
                // The attempt is journaled with a default Reply before the throw; dispatch is not
                // reached, so the device state stays as it was.
                record({});
                throw std::runtime_error(fault->message);
            case Fault::Kind::foreignException:
                record({});
                throw ForeignException {};
            default:
                break;
        }
    }

    auto reply = dispatch(Request { category, command, data, responseCapacity });
    // The command has already run here, so its effect on the state remains even though the host
    // gets a damaged reply.
    if (fault)
    {
        switch (fault->kind)
        {
            case Fault::Kind::truncatedResponse:
                // The smaller of the two sizes: keeping 10 bytes of a 4-byte reply leaves 4 and
                // adds no padding.
                reply.data.resize(std::min(reply.data.size(), fault->keptBytes));
                break;
            case Fault::Kind::replacedResponse:
                reply.data = fault->response;
                break;
            case Fault::Kind::lostAcknowledgement:
                reply.acknowledged = false;
                break;
            default:
                break;
        }
    }
    // Recorded last, so the journal shows the response size after truncation or replacement.
    record(reply);
    return reply;
}

// Support is checked before the command is looked up, so an unsupported category gives that status
// even for a command nobody handles. Categories outside the queried range skip the check and
// depend on the handler table alone.
Reply DeviceEmulator::dispatch(const Request& request)
{
    const bool queriedCategory
        = request.category >= dcp::category::firstQueried && request.category <= dcp::category::lastQueried;
    if (queriedCategory && ! state.supportedCategories.contains(request.category))
        return refuse(deviceStatus::unsupportedCategory);
    const auto handler = handlers.find(key(request.category, request.command));
    if (handler == handlers.end())
        return refuse(deviceStatus::unknownCommand);
    return handler->second(request);
}

Reply DeviceEmulator::isCategorySupported(const Request& request)
{
    if (request.data.size() < 2)
        return refuse(deviceStatus::badRequest);
    const auto category = field<std::uint16_t>(request, 0);
    return answer({ static_cast<std::uint8_t>(state.supportedCategories.contains(category) ? 1 : 0) });
}

Reply DeviceEmulator::systemInfo(const Request&)
{
    // Zero-filled, so the bytes between and after the written fields read as 0.
    std::vector<std::uint8_t> info(dcp::systemInfo::size, 0);
    le::write(info.data() + dcp::systemInfo::firmwareBuild, state.system.firmwareBuild);
    le::write(info.data() + dcp::systemInfo::vendorId, state.system.vendorId);
    le::write(info.data() + dcp::systemInfo::productId, state.system.productId);
    le::write(info.data() + dcp::systemInfo::serialNumber, state.system.serialNumber);
    return answer(std::move(info));
}

Reply DeviceEmulator::peakCapabilities(const Request&)
{
    std::vector<std::uint8_t> caps(dcp::peakCapabilities::size, 0);
    le::write(caps.data() + dcp::peakCapabilities::count, static_cast<std::uint16_t>(state.peaks.meters.size()));
    caps[dcp::peakCapabilities::bitResolution] = state.peaks.bitResolution;
    return answer(std::move(caps));
}

Reply DeviceEmulator::readPeaks(const Request& request)
{
    if (request.data.size() < dcp::peakRequest::size)
        return refuse(deviceStatus::badRequest);
    const auto first = field<std::uint16_t>(request, dcp::peakRequest::first);
    const auto count = field<std::uint16_t>(request, dcp::peakRequest::count);
    auto& meters = state.peaks.meters;
    if (! inRange(first, count, meters.size()))
        return refuse(deviceStatus::outOfRange);
    std::vector<std::uint8_t> values(std::size_t { count } * 4);
    for (std::size_t i = 0; i < count; ++i)
        le::write(values.data() + i * 4, meters[first + i]);
    // Comes after the copy, so the host still gets the old values. The flag must be exactly 1, and
    // the reset covers all meters, not just the range that was read.
    if (field<std::uint32_t>(request, dcp::peakRequest::reset) == 1)
        std::fill(meters.begin(), meters.end(), 0);
    return answer(std::move(values));
}

Reply DeviceEmulator::mixerCapabilities(const Request&)
{
    const auto& mixer = state.mixer;
    std::vector<std::uint8_t> caps(dcp::mixerCapabilities::size, 0);
    caps[dcp::mixerCapabilities::outputs] = mixer.outputs;
    caps[dcp::mixerCapabilities::inputs] = mixer.inputs;
    caps[dcp::mixerCapabilities::bitResolution] = mixer.bitResolution;
    caps[dcp::mixerCapabilities::unityGainShift] = mixer.unityGainShift;
    caps[dcp::mixerCapabilities::flags] = mixer.isSigned ? dcp::mixerCapabilities::signedFlag : 0;
    return answer(std::move(caps));
}

Reply DeviceEmulator::readMixer(const Request& request)
{
    if (request.data.size() < dcp::mixerRequest::readSize)
        return refuse(deviceStatus::badRequest);
    const auto& mixer = state.mixer;
    // Coefficients lie output by output: with 16 inputs, output 2 and input 3 give index 35.
    const auto first = std::size_t { request.data[dcp::mixerRequest::output] } * mixer.inputs
        + request.data[dcp::mixerRequest::firstInput];
    const auto count = field<std::uint16_t>(request, dcp::mixerRequest::count);
    // The input needs its own check, as input 16 of output 0 would otherwise pass for input 0 of
    // output 1. The count may run on into the next outputs, up to the end of the matrix.
    if (request.data[dcp::mixerRequest::firstInput] >= mixer.inputs
        || ! inRange(first, count, mixer.coefficients.size()))
        return refuse(deviceStatus::outOfRange);
    std::vector<std::uint8_t> values(std::size_t { count } * 2);
    for (std::size_t i = 0; i < count; ++i)
        le::write(values.data() + i * 2, static_cast<std::uint16_t>(mixer.coefficients[first + i]));
    return answer(std::move(values));
}

Reply DeviceEmulator::writeMixer(const Request& request)
{
    const auto header = dcp::mixerRequest::writeHeaderSize;
    // The header test comes first because the subtraction is unsigned and would wrap on a shorter
    // request. An odd rest would split a coefficient.
    if (request.data.size() < header || (request.data.size() - header) % 2 != 0)
        return refuse(deviceStatus::badRequest);
    auto& mixer = state.mixer;
    const auto first = std::size_t { request.data[dcp::mixerRequest::output] } * mixer.inputs
        + request.data[dcp::mixerRequest::firstInput];
    const auto count = (request.data.size() - header) / 2;
    if (request.data[dcp::mixerRequest::firstInput] >= mixer.inputs
        || ! inRange(first, count, mixer.coefficients.size()))
        return refuse(deviceStatus::outOfRange);
    for (std::size_t i = 0; i < count; ++i)
        mixer.coefficients[first + i] = static_cast<std::int16_t>(field<std::uint16_t>(request, header + i * 2));
    return answer({});
}

// Reads and writes share this redirect, so routes written to a table the device lacks land in
// table 0. The caller must have ruled out numbers above 2, which would index past the array.
std::vector<std::uint32_t>& DeviceEmulator::routerTable(std::uint8_t table)
{
    auto& router = state.router;
    if ((table == 1 && ! router.hasTable1) || (table == 2 && ! router.hasTable2))
        return router.tables[0];
    return router.tables[table];
}

Reply DeviceEmulator::routerCapabilities(const Request&)
{
    const auto& router = state.router;
    std::vector<std::uint8_t> caps(dcp::routerCapabilities::size, 0);
    // These are the sizes of the stored tables; a missing table shows in the flags below, not as a
    // size of 0.
    le::write(caps.data() + dcp::routerCapabilities::routes0, static_cast<std::uint16_t>(router.tables[0].size()));
    le::write(caps.data() + dcp::routerCapabilities::routes1, static_cast<std::uint16_t>(router.tables[1].size()));
    le::write(caps.data() + dcp::routerCapabilities::routes2, static_cast<std::uint16_t>(router.tables[2].size()));
    caps[dcp::routerCapabilities::flags] = (router.hasTable1 ? dcp::routerCapabilities::hasTable1 : 0)
        | (router.hasTable2 ? dcp::routerCapabilities::hasTable2 : 0);
    return answer(std::move(caps));
}

Reply DeviceEmulator::readRoutes(const Request& request)
{
    if (request.data.size() < dcp::routerReadRequest::size)
        return refuse(deviceStatus::badRequest);
    const auto table = request.data[dcp::routerReadRequest::table];
    const auto first = field<std::uint16_t>(request, dcp::routerReadRequest::first);
    const auto count = request.data[dcp::routerReadRequest::count];
    // The table number is tested first, so routerTable is not called with one it cannot index. The
    // range then applies to the table actually served, which may be table 0.
    if (table > 2 || ! inRange(first, count, routerTable(table).size()))
        return refuse(deviceStatus::outOfRange);
    const auto& routes = routerTable(table);
    std::vector<std::uint8_t> words(std::size_t { count } * 4);
    for (std::size_t i = 0; i < count; ++i)
        le::write(words.data() + i * 4, routes[first + i]);
    return answer(std::move(words));
}

Reply DeviceEmulator::writeRoutes(const Request& request)
{
    const auto header = dcp::routerWriteRequest::headerSize;
    if (request.data.size() < header || (request.data.size() - header) % 4 != 0)
        return refuse(deviceStatus::badRequest);
    const auto table = request.data[dcp::routerWriteRequest::table];
    const auto first = field<std::uint16_t>(request, dcp::routerWriteRequest::first);
    // The count follows from the length of the request: 12 bytes after the header are three
    // routes.
    const auto count = (request.data.size() - header) / 4;
    if (table > 2 || ! inRange(first, count, routerTable(table).size()))
        return refuse(deviceStatus::outOfRange);
    auto& routes = routerTable(table);
    for (std::size_t i = 0; i < count; ++i)
        routes[first + i] = field<std::uint32_t>(request, header + i * 4);
    return answer({});
}

// Gives null for an index past the table; most callers refuse that, while downloadSegment gives it
// a meaning of its own. The pointer goes into the segment vector and holds only while that is not
// resized.
Segment* DeviceEmulator::segmentAt(std::uint32_t index)
{
    return index < state.nvm.segments.size() ? &state.nvm.segments[index] : nullptr;
}

Reply DeviceEmulator::nvmCapabilities(const Request&)
{
    std::vector<std::uint8_t> caps(dcp::nvmCapabilities::size, 0);
    le::write(caps.data() + dcp::nvmCapabilities::totalSize, state.nvm.getTotalSize());
    le::write(caps.data() + dcp::nvmCapabilities::segmentCount, static_cast<std::uint32_t>(state.nvm.segments.size()));
    return answer(std::move(caps));
}

Reply DeviceEmulator::segmentInfo(const Request& request)
{
    if (request.data.size() < 4)
        return refuse(deviceStatus::badRequest);
    const auto* segment = segmentAt(field<std::uint32_t>(request, 0));
    if (segment == nullptr)
        return refuse(deviceStatus::outOfRange);
    std::vector<std::uint8_t> info(dcp::segmentInfo::size, 0);
    le::write(info.data() + dcp::segmentInfo::segmentSize, static_cast<std::uint32_t>(segment->bytes.size()));
    // Cut to one less than the field, so at least one 0 byte ends the name.
    std::copy_n(segment->name.begin(), std::min(segment->name.size(), dcp::segmentInfo::nameSize - 1),
        info.begin() + dcp::segmentInfo::name);
    return answer(std::move(info));
}

// The bytes turn to 0xFF at once; the time an erase takes exists only in the answers of
// eraseProgress.
Reply DeviceEmulator::eraseSegment(const Request& request)
{
    if (request.data.size() < dcp::nvmEraseRequest::size)
        return refuse(deviceStatus::badRequest);
    auto* segment = segmentAt(field<std::uint32_t>(request, 0));
    if (segment == nullptr)
        return refuse(deviceStatus::outOfRange);
    std::fill(segment->bytes.begin(), segment->bytes.end(), 0xFF);
    // Starts the poll answers from the first one again, also when an earlier erase was still being
    // polled.
    erase = { true, 0 };
    return answer({});
}

// Steps through the configured answers: with 10, 50 and 255, three polls return just these and the
// third ends the erase. Without an erase under way, or with no answers configured, the result is
// 255 straight away.
Reply DeviceEmulator::eraseProgress(const Request& request)
{
    if (request.data.size() < dcp::nvmEraseRequest::size)
        return refuse(deviceStatus::badRequest);
    const auto& answers = state.nvm.erasePollAnswers;
    std::uint8_t progress = 255;
    // The index stops at the last entry, so a list that does not end in 255 repeats its last value
    // and the erase stays active.
    if (erase.active && ! answers.empty())
        progress = answers[std::min(erase.polls++, answers.size() - 1)];
    if (progress == 255)
        erase.active = false;
    return answer({ progress });
}

Reply DeviceEmulator::programSegment(const Request& request)
{
    const auto header = dcp::nvmProgramRequest::headerSize;
    if (request.data.size() < header)
        return refuse(deviceStatus::badRequest);
    auto* segment = segmentAt(field<std::uint32_t>(request, dcp::nvmProgramRequest::index));
    const auto offset = field<std::uint32_t>(request, dcp::nvmProgramRequest::offset);
    const auto data = request.data.subspan(header);
    if (segment == nullptr || ! inRange(offset, data.size(), segment->bytes.size()))
        return refuse(deviceStatus::outOfRange);
    // The AND can only clear bits: 0x3C written over erased 0xFF gives 0x3C, but 0xF0 written on
    // top of that gives 0x30.
    for (std::size_t i = 0; i < data.size(); ++i)
        segment->bytes[offset + i] &= data[i];
    return answer({});
}

Reply DeviceEmulator::downloadSegment(const Request& request)
{
    if (request.data.size() < dcp::nvmDownloadRequest::size)
        return refuse(deviceStatus::badRequest);
    const auto index = field<std::uint32_t>(request, dcp::nvmDownloadRequest::index);
    const auto offset = field<std::uint32_t>(request, dcp::nvmDownloadRequest::offset);
    const auto length = field<std::uint32_t>(request, dcp::nvmDownloadRequest::length);
    // An index beyond the segment table addresses the flash as a whole.
    const auto* segment = segmentAt(index);
    // The flash image is built only when no segment matches.
    const auto flash = segment == nullptr ? state.nvm.flatten() : std::vector<std::uint8_t> {};
    // Binds to one of the two vectors without a copy, which is why flash has to be a named
    // variable that lives until the answer is made.
    const auto& bytes = segment != nullptr ? segment->bytes : flash;
    if (! inRange(offset, length, bytes.size()))
        return refuse(deviceStatus::outOfRange);
    return answer({ bytes.begin() + offset, bytes.begin() + offset + length });
}

// Covers a long range in several commands. With 10000 bytes remaining and 4096 per answer,
// successive requests process 4096, 4096 and 1808 bytes, provided the host moves the offset on and
// lowers the remaining count by what was processed.
Reply DeviceEmulator::segmentCrc(const Request& request)
{
    if (request.data.size() < dcp::nvmCrcRequest::size)
        return refuse(deviceStatus::badRequest);
    const auto* segment = segmentAt(field<std::uint32_t>(request, dcp::nvmCrcRequest::index));
    const auto offset = field<std::uint32_t>(request, dcp::nvmCrcRequest::offset);
    const auto remaining = field<std::uint32_t>(request, dcp::nvmCrcRequest::remaining);
    if (segment == nullptr || ! inRange(offset, remaining, segment->bytes.size()))
        return refuse(deviceStatus::outOfRange);
    const auto processed = std::min(remaining, state.nvm.crcBytesPerAnswer);
    // The crc from the request is the starting value, so the host carries the result of one answer
    // into its next request.
    const auto crc
        = Pal::crc32(segment->bytes.data() + offset, processed, field<std::uint32_t>(request, dcp::nvmCrcRequest::crc));
    std::vector<std::uint8_t> result(dcp::nvmCrcResponse::size);
    le::write(result.data() + dcp::nvmCrcResponse::crc, crc);
    le::write(result.data() + dcp::nvmCrcResponse::processed, processed);
    return answer(std::move(result));
}

} // namespace deviceemulator
