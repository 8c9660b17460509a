/*
 * Shares out a bounded number of places among accepted sockets and moves bytes between each socket
 * and its handler. A place is taken per address, can be kept while a peer waits for approval,
 * stops counting once the peer is authenticated, and is given back when the connection closes.
 * Output made while a read is handled is corked and sent together; afterwards follow_flow decides
 * whether reading may go on. Closing drops the connection's reference to its own owner, so
 * callbacks hold a copy of it while they work.
 */
#include "libuv/TcpConnection.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace libuv::tcp
{

void close_handle::operator()(uv_handle_t* handle) const noexcept
{
    if (handle == nullptr)
        return;
    // Callbacks and close_all take a null data pointer to mean that the connection is gone.
    handle->data = nullptr;
    // A handle that was never initialised has no loop and is simply freed.
    if (handle->loop == nullptr)
    {
        std::free(handle);
        return;
    }
    // libuv uses the handle until its close callback runs, so the memory is freed there and not
    // here.
    if (uv_is_closing(handle) == 0)
        uv_close(handle, [](uv_handle_t* closed) { std::free(closed); });
}

connection_slots::connection_slots(
    std::size_t limit, std::size_t per_address_limit, std::uint64_t patience_ms, lot draw)
    : limit(limit)
    , per_address_limit(per_address_limit)
    , patience_ms(patience_ms)
    , draw(std::move(draw))
{
    if (this->draw)
        return;
    // Strangers who could foresee the lot would keep only their lucky presentations.
    this->draw = [random = std::minstd_rand(std::random_device()())]() mutable
    { return std::bernoulli_distribution(0.5)(random); };
}

void connection_slots::remember_phone_address(std::string_view key, std::string_view address)
{
    // Each key has one address. A key seen again moves to the end with its new address, so the
    // entry dropped beyond the limit is the one renewed longest ago.
    std::erase_if(phone_addresses, [&](const phone_address& each) { return each.key == key; });
    phone_addresses.push_back({ std::string(key), std::string(address) });
    if (phone_addresses.size() > remembered_phones)
        phone_addresses.erase(phone_addresses.begin());
}

bool connection_slots::is_phone_address(std::string_view address) const noexcept
{
    return std::any_of(phone_addresses.begin(), phone_addresses.end(),
        [&](const phone_address& each) { return each.address == address; });
}

std::size_t connection_slots::get_unauthenticated(const std::string& address) const noexcept
{
    const auto found = unauthenticated.find(address);
    return found == unauthenticated.end() ? 0 : found->second;
}

bool connection_slots::is_patient(const std::string& address, std::uint64_t now_ms) const noexcept
{
    const auto found = turned_away_at.find(address);
    // An address never turned away is not patient. The inner min keeps the unsigned difference
    // from wrapping if the clock value is the older one. Turned away at 5,000 with a patience of
    // 2,000, an address is patient from 7,000 on.
    return found != turned_away_at.end() && now_ms - std::min(now_ms, found->second->at_ms) >= patience_ms;
}

bool connection_slots::ask_for_turn(const std::string& address, std::uint64_t now_ms) noexcept
{
    const auto found = turned_away_at.find(address);
    if (found == turned_away_at.end())
        return false;
    auto& owed = found->second->owed;
    if (! is_patient(address, now_ms))
    {
        // Asking too early is paid for later: each early request adds one to the debt, up to
        // most_owed, and each patient request pays one off and is still refused. Starting from no
        // debt, two early requests cost two patient ones, and the third gets its turn.
        owed = std::min<std::uint8_t>(owed + 1, most_owed);
        return false;
    }
    if (owed == 0)
        return true;
    --owed;
    return false;
}

void connection_slots::turn_away(const std::string& address, std::uint64_t now_ms)
{
    if (const auto found = turned_away_at.find(address); found != turned_away_at.end())
    {
        found->second->at_ms = now_ms;
        // Moves the entry to the end without invalidating the iterator in the map, and leaves its
        // debt in place. The list thus stays ordered by time, which the removal from the front
        // relies on.
        turned_away.splice(turned_away.end(), turned_away, found->second);
        return;
    }
    turned_away_at.emplace(address, turned_away.insert(turned_away.end(), { address, now_ms }));
    if (turned_away.size() <= remembered_addresses)
        return;
    // The map entry goes first, since its key is read from the list entry that is removed next.
    turned_away_at.erase(turned_away.front().address);
    turned_away.pop_front();
}

bool connection_slots::make_room(std::uint64_t now_ms)
{
    // Those the server holds nothing of first, of those the ones that came too soon first; those
    // it holds only when no other is left; of a phone's address after every stranger's.
    using aes70::request_standing;
    const auto rank = [this](const holder& each)
    {
        // Ranks run from 0, the first to go, to 7. A stranger the server holds nothing of has 0 if
        // it came too soon and 1 if not, a waiting one 2, any other standing 3; a phone's address
        // adds 4.
        const int phone = is_phone_address(each.address) ? 4 : 0;
        if (each.standing == request_standing::none)
            return phone + (each.too_soon ? 0 : 1);
        return phone + (each.standing == request_standing::waiting ? 2 : 3);
    };
    for (int wanted = 0; wanted <= 7; ++wanted)
    {
        // A place without an attached connection has nothing to evict, and a kept one is spared.
        const auto may_go = [&rank, wanted](const holder& each)
        { return each.owner != nullptr && ! each.kept && rank(each) == wanted; };
        std::map<std::string_view, std::size_t> candidates;
        for (const auto& each : holders)
            if (may_go(each))
                ++candidates[each.address];
        if (candidates.empty())
            continue;
        // Within a rank, the address with the most candidates gives one up. With three from one
        // address and one from another, the oldest of the three goes; if addresses tie, the oldest
        // holder among them does.
        const auto most = std::max_element(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->second;
        const auto oldest = std::find_if(holders.begin(), holders.end(),
            [&](const holder& each) { return may_go(each) && candidates[each.address] == most; });
        // Recorded before the eviction, which erases the holder and its address with it.
        turn_away(oldest->address, now_ms);
        // Closing it gives its place back at once.
        oldest->owner->evict();
        return true;
    }
    return false;
}

// Frees a place for a remembered phone address by evicting a connection whose answer is overdue.
// Unlike make_room, it does not record the evicted address as turned away.
bool connection_slots::make_room_on_phone_address(const std::string& address, std::uint64_t now_ms)
{
    if (! is_phone_address(address))
        return false;
    const auto overdue
        = [&](const holder& each) { return each.owner != nullptr && each.counted && now_ms >= each.answer_due_ms; };
    auto oldest = std::find_if(phone_held.begin(), phone_held.end(), overdue);
    if (oldest == phone_held.end())
    {
        // Among the phone places any overdue holder will do; among the ordinary ones, just those
        // of this same address, so no other address loses a place there.
        oldest = std::find_if(holders.begin(), holders.end(),
            [&](const holder& each) { return each.address == address && overdue(each); });
        if (oldest == holders.end())
            return false;
    }
    oldest->owner->evict();
    return true;
}

std::optional<connection_slot> connection_slot::take(
    const std::shared_ptr<connection_slots>& slots, const std::string& address, std::uint64_t now_ms)
{
    // An ordinary place needs room both in total and for the address. If either is lacking, a
    // remembered phone address may still get one of the separate phone places.
    const bool own = slots->holders.size() < slots->limit && ! slots->is_address_full(address);
    if (! own && (slots->phone_held.size() >= connection_slots::phone_places || ! slots->is_phone_address(address)))
        return std::nullopt;
    auto& held = own ? slots->holders : slots->phone_held;
    // Phone places are left out of this count, and stop_counting leaves them out again on the way
    // back.
    if (own)
        ++slots->unauthenticated[address];
    connection_slot slot;
    slot.slots = slots;
    slot.held = held.insert(held.end(), connection_slots::holder { address });
    slot.held->phone_place = ! own;
    slot.held->too_soon = ! slots->is_patient(address, now_ms);
    slot.held->answer_due_ms = now_ms + slots->answer_ms;
    return slot;
}

// Moving empties the other's slots pointer. Its leftover iterator does no harm, as held is used
// nowhere without checking slots first.
connection_slot::connection_slot(connection_slot&& other) noexcept
    : slots(std::move(other.slots))
    , held(other.held)
{
}

connection_slot& connection_slot::operator=(connection_slot&& other) noexcept
{
    if (this != &other)
    {
        // Gives back the place held so far, which would otherwise stay occupied for good.
        release();
        slots = std::move(other.slots);
        held = other.held;
    }
    return *this;
}

void connection_slot::attach(connection* owner) noexcept
{
    if (slots)
        held->owner = owner;
}

// Protects an unauthenticated peer that has presented a key from make_room. It has no effect on an
// empty slot or one that no longer counts.
void connection_slot::keep(std::string_view key, std::uint64_t now_ms)
{
    if (! slots || ! held->counted)
        return;
    held->presented_key = key;
    // No newcomer takes a place of the phones' addresses but for an overdue answer.
    if (held->phone_place)
        return;
    held->kept = true;
    held->kept_since_ms = now_ms;
    // The lot is drawn just when a long stay is free.
    held->long_stay = slots->is_long_stay_free(now_ms) && slots->draw();
    // May withdraw the protection again, even from this very holder.
    slots->bound_kept_presenters(now_ms);
}

std::size_t connection_slots::get_kept_bound() const noexcept
{
    const auto proven = static_cast<std::size_t>(
        std::count_if(holders.begin(), holders.end(), [](const holder& each) { return ! each.counted; }));
    // Half of the places not taken by authenticated holders: with a limit of 100 and 20
    // authenticated, 40 may be kept. The min stops the subtraction from wrapping below zero.
    return (limit - std::min(limit, proven)) / 2;
}

bool connection_slots::is_long_stay_free(std::uint64_t now_ms) const noexcept
{
    const auto staying = std::count_if(holders.begin(), holders.end(),
        [&](const holder& each)
        { return each.counted && each.kept && each.long_stay && now_ms - each.kept_since_ms < long_stay_ms; });
    // Seven eighths of the bound at most are long stays, which leaves the rest for quicker
    // turnover. A bound of 40 gives 35, so a long stay is free while 34 or fewer are running.
    return static_cast<std::size_t>(staying) < get_kept_bound() * 7 / 8;
}

// Withdraws protection from one holder per round, from the key with the most kept holders, and
// counts anew each time. It ends when the bound is met or when no key is left with two.
void connection_slots::bound_kept_presenters(std::uint64_t now_ms)
{
    const auto is_kept_presenter = [](const holder& each) { return each.counted && each.kept; };
    for (;;)
    {
        std::size_t kept = 0;
        std::map<std::string_view, std::size_t> per_key;
        for (const auto& each : holders)
        {
            if (is_kept_presenter(each))
            {
                ++kept;
                ++per_key[each.presented_key];
            }
        }
        if (per_key.empty() || kept <= get_kept_bound())
            return;
        const auto crowded = std::max_element(
            per_key.begin(), per_key.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        // A key presented once costs no other key's phone its place.
        if (crowded->second < 2)
            return;
        const auto phone = std::find_if(phone_addresses.begin(), phone_addresses.end(),
            [&](const phone_address& each) { return each.key == crowded->first; });
        // Higher goes first; of equals, the one accepted first.
        const auto order = [&](const holder& each)
        {
            const bool stranger = phone == phone_addresses.end() || each.address != phone->address;
            const auto kept_for = now_ms - std::min(now_ms, each.kept_since_ms);
            const bool staying = each.long_stay && kept_for < long_stay_ms;
            // Compared from left to right: an address other than the one remembered for the key,
            // then no running long stay, then the more crowded address, then the longer time kept.
            return std::tuple(stranger, ! staying, get_unauthenticated(each.address), kept_for);
        };
        auto leaving = holders.end();
        for (auto each = holders.begin(); each != holders.end(); ++each)
            if (is_kept_presenter(*each) && each->presented_key == crowded->first
                && (leaving == holders.end() || order(*leaving) < order(*each)))
                leaving = each;
        // The connection stays open; it merely becomes a candidate for make_room again. A holder
        // is always found, as the chosen key has at least two.
        leaving->kept = false;
    }
}

// Restarts the time allowed for the next answer, after which make_room_on_phone_address may evict
// the holder.
void connection_slot::answered(std::uint64_t now_ms) noexcept
{
    if (slots)
        held->answer_due_ms = now_ms + slots->answer_ms;
}

void connection_slot::stand(aes70::request_standing standing) noexcept
{
    if (slots)
        held->standing = standing;
}

bool connection_slot::ask_for_turn(std::uint64_t now_ms) noexcept
{
    if (! slots)
        return false;
    // Judged anew, because patience may have run out since the place was taken; make_room ranks by
    // this flag.
    held->too_soon = ! slots->is_patient(held->address, now_ms);
    return slots->ask_for_turn(held->address, now_ms);
}

void connection_slot::turned_away(std::uint64_t now_ms)
{
    if (slots)
        slots->turn_away(held->address, now_ms);
}

void connection_slot::authenticated()
{
    // The address must be remembered before stop_counting clears the key.
    if (slots && held->counted && ! held->presented_key.empty())
        slots->remember_phone_address(held->presented_key, held->address);
    stop_counting();
}

void connection_slot::stop_counting() noexcept
{
    if (! slots)
        return;
    // An authenticated holder is never a candidate for make_room. The exchange below makes the
    // rest happen once, so a later release does not lower the address's count again.
    held->kept = true;
    if (! std::exchange(held->counted, false))
        return;
    held->presented_key.clear();
    if (held->phone_place)
        return;
    const auto entry = slots->unauthenticated.find(held->address);
    // Entries at zero are removed, so the map holds just addresses with unauthenticated peers.
    if (entry != slots->unauthenticated.end() && --entry->second == 0)
        slots->unauthenticated.erase(entry);
}

void connection_slot::release() noexcept
{
    stop_counting();
    if (! slots)
        return;
    // Emptying the pointer makes a second release harmless, while the local reference keeps the
    // lists alive until the holder is erased.
    const auto from = std::exchange(slots, nullptr);
    (held->phone_place ? from->phone_held : from->holders).erase(held);
}

namespace
{

// A meter batch for a phone is about 13 KB thirty times a second; more than this is an answer
// out of the ordinary, whose storage is not worth keeping.
constexpr std::size_t kept_output = 64 * 1024;

} // namespace

timer_handle make_timer(uv_loop_t& loop, void* data)
{
    // Zeroed memory has no loop, which close_handle takes as never initialised. On failure the
    // handle is empty, and callers go on without a timer.
    timer_handle timer(static_cast<uv_timer_t*>(std::calloc(1, sizeof(uv_timer_t))));
    if (! timer)
        return timer;
    uv_timer_init(&loop, timer.get());
    timer->data = data;
    return timer;
}

// One uv_write: its bytes are either the connection's former output buffer, owned here, or
// constant text. The strong reference keeps the connection alive until libuv is done.
struct connection::write_request
{
    // Must stay the first member: on_write turns the pointer to it back into the whole request.
    uv_write_t request {};
    uv_buf_t bytes {};
    connection* from = nullptr;
    std::shared_ptr<void> keep;
    aes70::buffer storage;
};

connection::connection(uv_loop_t& loop, stream_handler& handler) noexcept
    : loop(loop)
    , handler(handler)
    , last_read(uv_now(&loop))
    , last_write(last_read)
    , accepted_at(last_read)
{
}

connection::~connection()
{
    close();
}

// Needs a valid socket. Setting its data pointer is what lets the read callbacks and close_all
// find this connection.
void connection::adopt(socket_handle accepted, connection_slot taken) noexcept
{
    socket = std::move(accepted);
    slot = std::move(taken);
    slot.attach(this);
    socket->data = this;
    accepted_at = uv_now(&loop);
}

std::uint64_t connection::remaining_since_accept(std::uint64_t limit_ms) const noexcept
{
    const auto elapsed = uv_now(&loop) - std::min(uv_now(&loop), accepted_at);
    // Never zero, because set_deadline takes zero as no deadline. With a limit of 5,000, a
    // connection accepted 3,000 ago has 2,000 left, and one accepted 6,000 ago has 1.
    return elapsed < limit_ms ? limit_ms - elapsed : 1;
}

// Moves an open socket to another connection, along with its place, unsent output and time of
// acceptance. Reading is stopped first, and this connection reads nothing until its own start.
// Since socket and slot have left, closing the old connection does not give up the place.
void connection::take_over(connection& from) noexcept
{
    if (from.socket)
        uv_read_stop(reinterpret_cast<uv_stream_t*>(from.socket.get()));
    from.reading = from.wants_reading = false;
    flow = from.flow;
    socket = std::move(from.socket);
    slot = std::move(from.slot);
    slot.attach(this);
    output = std::move(from.output);
    accepted_at = from.accepted_at;
    if (socket)
        socket->data = this;
    last_read = last_write = uv_now(&loop);
    // The HTTP connection's owner reference goes with the socket: it has nothing left to keep open.
    from.close();
}

bool connection::start(std::shared_ptr<void> owner)
{
    if (! socket)
        return false;
    weak_self = owner;
    // This strong reference keeps the owner, and so the connection, alive until close; the weak
    // one lends a reference to each write.
    self = std::move(owner);
    wants_reading = true;
    if (! read_start())
    {
        close();
        return false;
    }
    return true;
}

bool connection::read_start()
{
    reading
        = uv_read_start(reinterpret_cast<uv_stream_t*>(socket.get()), &connection::on_alloc, &connection::on_read) == 0;
    return reading;
}

std::size_t connection::get_unsent() const noexcept
{
    const auto queued = socket ? uv_stream_get_write_queue_size(reinterpret_cast<const uv_stream_t*>(socket.get())) : 0;
    // Counts both what has not been handed over yet and what libuv still has queued.
    return output.size() + queued;
}

void connection::follow_flow()
{
    if (! socket)
        return;
    // Reading pauses while too much output is unsent, so a peer that does not read its answers
    // cannot ask for more. It resumes when the output has drained, unless the connection rests
    // until the next turn.
    const bool over = get_unsent() > flow.largest_unsent;
    if (over && reading)
    {
        uv_read_stop(reinterpret_cast<uv_stream_t*>(socket.get()));
        reading = false;
    }
    else if (! over && ! reading && wants_reading && ! resting)
    {
        if (! read_start())
        {
            close();
            return;
        }
        // The peer's silence is counted from here: it could not be heard while reading waited.
        last_read = uv_now(&loop);
    }
    // The timer runs from the first moment of congestion and is not restarted by later calls;
    // progress is judged in on_stalled.
    if (! is_congested())
        stall_timer.reset();
    else if (! stall_timer)
    {
        stall_timer = make_timer(loop, this);
        if (! stall_timer)
            return;
        unsent_when_stalled = get_unsent();
        uv_timer_start(stall_timer.get(), &connection::on_stalled, flow.stalled_close_ms, 0);
    }
}

void connection::on_stalled(uv_timer_t* timer)
{
    auto* const stalled = static_cast<connection*>(timer->data);
    if (stalled == nullptr)
        return;
    // A peer that took some of the output meanwhile reads, however slowly: it is waited for.
    // Nothing is added to a congested output but a keep-alive, so less unsent output is progress.
    const auto unsent = stalled->get_unsent();
    // Going from 900 KB unsent to 700 KB buys another full period, measured from 700 KB.
    if (unsent < stalled->unsent_when_stalled)
    {
        stalled->unsent_when_stalled = unsent;
        uv_timer_start(timer, &connection::on_stalled, stalled->flow.stalled_close_ms, 0);
        return;
    }
    // The peer read nothing of a full output for the whole time: it is gone or hostile.
    const auto hold = stalled->self;
    // Closing drops the connection's own reference; the copy above keeps the object alive until
    // this function returns.
    stalled->close();
}

void connection::evict()
{
    const auto hold = self;
    // The handler hears of it while the socket is still open. Either call may drop the last other
    // reference, hence the copy.
    handler.on_evicted();
    close();
}

void connection::on_alloc(uv_handle_t* handle, std::size_t suggested, uv_buf_t* buf)
{
    const auto* const reader = static_cast<const connection*>(handle->data);
    // Until it is authenticated, a peer gets a limited share of each loop turn.
    if (reader != nullptr && ! reader->slot.is_authenticated())
        suggested = std::min(suggested, reader->flow.unauthenticated_read_per_turn);
    // A fresh block for every read, freed once the read is handled.
    buf->base = static_cast<char*>(std::malloc(suggested));
    // A length of zero makes libuv report an error to on_read, which then closes the connection.
    buf->len = buf->base != nullptr ? suggested : 0;
}

void connection::on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf)
{
    auto* const reader = static_cast<connection*>(stream->data);
    if (reader != nullptr && nread < 0)
        reader->close();
    else if (reader != nullptr)
    {
        const auto* const first = reinterpret_cast<const std::uint8_t*>(buf->base);
        const auto hold = reader->self;
        // The handler may close the connection in here, so the copy of the reference must outlive
        // the checks that follow.
        reader->deliver(first, first + nread);
        // A read that filled the share leaves more waiting, most likely.
        if (static_cast<std::size_t>(nread) >= reader->flow.unauthenticated_read_per_turn && reader->reading
            && ! reader->slot.is_authenticated())
            reader->rest_until_next_turn();
    }
    std::free(buf->base);
}

void connection::rest_until_next_turn()
{
    // The check handle is created once and reused. If it cannot be had, reading simply continues
    // without the rest.
    if (! turn_end)
    {
        turn_end.reset(static_cast<uv_check_t*>(std::calloc(1, sizeof(uv_check_t))));
        if (! turn_end || uv_check_init(&loop, turn_end.get()) != 0)
        {
            turn_end.reset();
            return;
        }
        turn_end->data = this;
    }
    uv_read_stop(reinterpret_cast<uv_stream_t*>(socket.get()));
    reading = false;
    // Keeps follow_flow from resuming the read before the turn is over, for instance from a write
    // callback.
    resting = true;
    uv_check_start(turn_end.get(), &connection::on_turn_end);
}

void connection::on_turn_end(uv_check_t* check)
{
    // A check handle fires on each loop turn until it is stopped.
    uv_check_stop(check);
    auto* const rested = static_cast<connection*>(check->data);
    if (rested == nullptr)
        return;
    const auto hold = rested->self;
    rested->resting = false;
    // Does not restart reading by itself: output that is still over the limit keeps it paused.
    rested->follow_flow();
}

void connection::deliver(const std::uint8_t* first, const std::uint8_t* last)
{
    if (first == last || ! socket)
        return;
    // The handler may close the connection, which drops the owner's reference.
    const auto hold = self;
    last_read = uv_now(&loop);
    // Everything the handler appends during this call goes out in one flush at the uncork below. A
    // refused read closes the connection instead, and output not yet flushed is dropped.
    cork();
    if (! handler.on_received(first, last))
    {
        close();
        return;
    }
    uncork();
    follow_flow();
}

std::optional<aes70::buffer::allocation> connection::allocate_append(
    std::size_t extend, std::size_t back, std::size_t fresh)
{
    if (! socket)
        return std::nullopt;
    return output.allocate_append(extend, back, fresh);
}

void connection::uncork()
{
    // Corks nest, and just the last one removed sends.
    if (corks > 0 && --corks == 0 && ! output.empty())
        flush();
}

void connection::send()
{
    if (corks == 0 && ! output.empty())
        flush();
}

void connection::flush()
{
    if (! socket)
        return;
    ++flushes;
    // With nothing queued before it the kernel mostly takes the whole output at once: the output
    // then keeps its storage for the next batch, which fills about as much again, and no request
    // waits for a callback. What the kernel leaves, or refuses, goes the queued way.
    auto* const stream = reinterpret_cast<uv_stream_t*>(socket.get());
    const auto whole = uv_buf_init(reinterpret_cast<char*>(output.data()), static_cast<unsigned int>(output.size()));
    // While earlier writes are queued, libuv refuses to try, so newer bytes cannot overtake older
    // ones. An error here also falls through to the queued write, which reports it.
    if (const auto written = uv_try_write(stream, &whole, 1); written > 0)
    {
        last_write = uv_now(&loop);
        if (static_cast<std::size_t>(written) == output.size())
        {
            output.clear_keeping(kept_output);
            follow_flow();
            return;
        }
        // If 6,000 of 10,000 bytes were taken, the remaining 4,000 move into the request.
        output.consume(static_cast<std::size_t>(written));
    }
    auto* const request = new write_request;
    // libuv reads the bytes until on_write, so the request must own them. The pointer is taken
    // after the move, and output is left free for new data.
    request->storage = std::move(output);
    request->bytes = uv_buf_init(
        reinterpret_cast<char*>(request->storage.data()), static_cast<unsigned int>(request->storage.size()));
    if (write(request))
        follow_flow();
}

// The text is not copied and must outlive the write. It bypasses the output buffer, so it goes
// ahead of anything still corked there. True means queued, not sent.
bool connection::send_constant_string(const std::uint8_t* text, std::size_t length)
{
    if (! socket)
        return false;
    auto* const request = new write_request;
    request->bytes
        = uv_buf_init(const_cast<char*>(reinterpret_cast<const char*>(text)), static_cast<unsigned int>(length));
    return write(request);
}

bool connection::write(write_request* request)
{
    request->from = this;
    request->keep = weak_self.lock();
    if (uv_write(
            &request->request, reinterpret_cast<uv_stream_t*>(socket.get()), &request->bytes, 1, &connection::on_write)
        != 0)
    {
        // A write that fails at once gets no callback, so the request is freed here; otherwise
        // on_write frees it.
        delete request;
        close();
        return false;
    }
    return true;
}

void connection::on_write(uv_write_t* uv_request, int status)
{
    std::unique_ptr<write_request> request(reinterpret_cast<write_request*>(uv_request));
    auto* const from = request->from;
    // Without a strong reference the connection may be gone: only one that still holds its own
    // self reference (so its socket is open) is looked at.
    if (request->keep && from->is_open())
    {
        from->last_write = uv_now(&from->loop);
        if (status != 0)
            from->close();
        else
            from->follow_flow();
    }
}

// Can be called repeatedly: a second call finds no timers, socket or reference left. Output still
// in the buffer is discarded.
void connection::close()
{
    set_poll_interval(0);
    set_deadline(0);
    stall_timer.reset();
    turn_end.reset();
    reading = wants_reading = resting = false;
    output.clear();
    if (socket)
    {
        // The place is given back along with the socket. After take_over there is no socket here,
        // and the place belongs to the other connection.
        socket.reset();
        slot.release();
    }
    // Last: this may destroy the owner, and with it this connection.
    const auto released = std::move(self);
}

aes70::idle_time connection::get_idle_time() const noexcept
{
    const auto now = uv_now(&loop);
    const auto since = [now](std::uint64_t then)
    {
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(now - std::min(now, then), std::numeric_limits<std::uint32_t>::max()));
    };
    // While reading is held back the peer cannot be heard, so its silence counts as zero. Times
    // too long for 32 bits are capped.
    return { since(last_write), is_held_back() ? 0 : since(last_read) };
}

void connection::set_poll_interval(std::uint32_t ms)
{
    if (ms == 0)
    {
        poll_timer.reset();
        return;
    }
    if (! socket)
        return;
    if (! poll_timer)
        poll_timer = make_timer(loop, this);
    if (! poll_timer)
        return;
    // Ticks at half the interval: 1,000 gives 500. An interval of 1 stays 1, because a period of
    // zero would fire once and not repeat.
    const std::uint64_t period = ms == 1 ? 1 : ms / 2;
    uv_timer_start(poll_timer.get(), &connection::on_poll_tick, period, period);
}

std::uint64_t connection::get_poll_period() const noexcept
{
    return poll_timer ? uv_timer_get_repeat(poll_timer.get()) : 0;
}

void connection::on_poll_tick(uv_timer_t* timer)
{
    auto* const ticked = static_cast<connection*>(timer->data);
    if (ticked == nullptr)
        return;
    const auto hold = ticked->self;
    ticked->handler.on_poll();
}

// Fires once. Another call replaces the running deadline, and zero cancels it.
void connection::set_deadline(std::uint64_t ms)
{
    if (ms == 0)
    {
        deadline_timer.reset();
        return;
    }
    if (! socket)
        return;
    if (! deadline_timer)
        deadline_timer = make_timer(loop, this);
    if (deadline_timer)
        uv_timer_start(deadline_timer.get(), &connection::on_deadline_passed, ms, 0);
}

void connection::on_deadline_passed(uv_timer_t* timer)
{
    auto* const expired = static_cast<connection*>(timer->data);
    if (expired == nullptr)
        return;
    // The handler may close the connection, which could otherwise destroy it during the call.
    const auto hold = expired->self;
    expired->handler.on_deadline();
}

void connection::close_all(uv_loop_t& loop) noexcept
{
    // Only an open connection's socket points back to it: listeners and closing handles do not.
    std::vector<connection*> open;
    uv_walk(
        &loop,
        [](uv_handle_t* handle, void* found)
        {
            if (handle->type == UV_TCP && handle->data != nullptr && uv_is_closing(handle) == 0)
                static_cast<std::vector<connection*>*>(found)->push_back(static_cast<connection*>(handle->data));
        },
        &open);
    // Closed after the walk, so that no handle is closed while libuv is still going through them.
    for (auto* const each : open)
        each->close();
}

} // namespace libuv::tcp
