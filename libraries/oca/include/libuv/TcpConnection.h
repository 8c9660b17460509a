#pragma once

// One accepted TCP socket on the server's event loop: the output buffer with its cork count, the
// idle times, the keep-alive poll timer and a deadline timer. The protocol object that carries the
// socket (an HTTP or a WebSocket connection) holds one of these and hears its events through
// `stream_handler`. The protocol object is owned by shared pointers; while the socket is open the
// connection holds a strong reference to it, and every pending write holds another, so it lives
// until it is closed and its last write has completed. Used on the event-loop thread only.

#include "aes70/Buffer.h"
#include "aes70/IoConnection.h"

#include <uv.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace libuv::tcp
{

// Closes a libuv handle and frees it in libuv's close callback, when libuv is done with it.
struct close_handle
{
    void operator()(uv_handle_t* handle) const noexcept;
    void operator()(uv_tcp_t* handle) const noexcept { (*this)(reinterpret_cast<uv_handle_t*>(handle)); }
    void operator()(uv_timer_t* handle) const noexcept { (*this)(reinterpret_cast<uv_handle_t*>(handle)); }
    void operator()(uv_check_t* handle) const noexcept { (*this)(reinterpret_cast<uv_handle_t*>(handle)); }
};

using socket_handle = std::unique_ptr<uv_tcp_t, close_handle>;
using timer_handle = std::unique_ptr<uv_timer_t, close_handle>;
using check_handle = std::unique_ptr<uv_check_t, close_handle>;

// A timer of the loop whose callbacks find `data`; none when it cannot be had.
timer_handle make_timer(uv_loop_t& loop, void* data);

class connection;

// The open connections of one endpoint, its HTTP and WebSocket connections together: a hostile
// peer cannot open sockets without end. Connections that have not authenticated are also counted
// per remote address, so that one machine cannot take every place from the phones. Once every
// place is taken, a newcomer (who may be a phone) takes the place of a connection that has shown
// nothing yet, instead of waiting behind peers that keep the endpoint full.
// The endpoint remembers when it last turned each address away: closed one of its connections for
// a newcomer, or refused what it asked for its turn. A connection that comes, or asks, sooner
// than the patience after that came too soon, and so did one from an address never turned away:
// a crowd that reconnects or asks again the moment it is turned away always does, and its places
// are the first a newcomer takes; a phone that comes back a moment later does not, and keeps its
// place among that crowd's churn, which would otherwise close every place within milliseconds of
// its opening. A request waited its turn only when it came in patience and its address owes no
// patient request: an address owes one when first turned away and one more for each request that
// came too soon, and pays one with each that did not. A crowd too large for the endpoint to
// accept at once sits in the backlog for longer than the patience, so that it comes back looking
// patient, but it asks again the moment it is answered and stays in debt; a phone pays at once.
// The endpoint remembers more addresses than it turns away within a patience: a crowd that comes
// back the moment it is closed turns the same addresses away again and again, which costs no
// other address its place in that memory, so the crowd's churn never washes out a phone's turn.
// A crowd with so many addresses that each comes back only after the patience is, to the
// endpoint, a crowd of patient phones.
// The endpoint also remembers the address from which each phone last proved its key: strangers
// elsewhere cannot connect from it (TCP needs the handshake), so its connections are the last to
// give their place to a newcomer, and presenters of that phone's key from it the last to be kept
// no more. Others behind that address can present the key as the phone does; only the phone can
// answer the challenge, so there a newcomer takes the place only of one whose answer is overdue.
// Such places free only as fast as answers fall due: strangers there who come faster than the
// address's own places free would fill them, and the phone would find none on arrival, however
// it retries. So the addresses of the remembered phones share places of their own beyond the
// endpoint's, for their newcomers that find no place free among the endpoint's: enough that
// strangers holding each one until its answer is overdue do not fill them at the rates the
// endpoint promises to hold, and so few that what they cost stays small (`phone_places`).
class connection_slots
{
public:
    static constexpr std::size_t default_per_address_limit = 8;
    static constexpr std::uint64_t default_patience_ms = 1000;
    // The addresses whose last turning away is remembered; beyond these, the longest ago is
    // forgotten, and an address forgotten is one never turned away. Nearly as many as the endpoint
    // turns away within a patience at its fastest (some 20,000 a second; a local process has all
    // of 127/8), at about 170 bytes each: to make a phone's turn forgotten, an attacker must be
    // turned away from this many addresses within the phone's pause.
    static constexpr std::size_t remembered_addresses = 16'384;
    // What an address owes at most: as many requests in patience make up for any haste.
    static constexpr std::uint8_t most_owed = 8;
    // The phones whose address is remembered: the last that proved their keys.
    static constexpr std::size_t remembered_phones = 64;
    // How long a presentation that drew a long stay is sure to be kept.
    static constexpr std::uint64_t long_stay_ms = 150;
    // How long a connection from a phone's address has for each answer of the challenge (the
    // first counted from acceptance) before a newcomer from there may take its place: a phone on
    // a busy wireless network answers within a round trip of up to 300 ms, a stranger never.
    static constexpr std::uint64_t answer_ms = 450;
    // The places the phones' addresses share beyond the endpoint's. A stranger who never answers
    // holds one for `answer_ms`, one that replays what it overheard of the phone's first answer
    // for twice that: strangers presenting a phone's key 1,000 times a second from its address
    // hold some 450 of them, or 900 when they replay, and the phone always finds one free or
    // overdue. Each costs a descriptor and some 13 KiB while it waits for its answer, and the
    // loop an eighth of a core at 1,000 a second (the benchmarks measure both); the endpoint's
    // owner must allow the process the descriptors (`get_most_open`).
    static constexpr std::size_t phone_places = 1024;
    // Whether a presentation draws a long stay, while one is to be had.
    using lot = std::function<bool()>;

    // Without a lot, one presentation in two draws a long stay, at random.
    explicit connection_slots(std::size_t limit, std::size_t per_address_limit = default_per_address_limit,
        std::uint64_t patience_ms = default_patience_ms, lot draw = {});
    // The endpoint's places taken, and of those the phones' addresses share.
    std::size_t get_open() const noexcept { return holders.size(); }
    std::size_t get_open_phone_places() const noexcept { return phone_held.size(); }
    std::size_t get_limit() const noexcept { return limit; }
    // The connections open at most: the endpoint's places and the phones' addresses' together.
    std::size_t get_most_open() const noexcept { return limit + phone_places; }
    std::size_t get_unauthenticated(const std::string& address) const noexcept;
    bool is_address_full(const std::string& address) const noexcept
    {
        return get_unauthenticated(address) >= per_address_limit;
    }
    // The address is turned away now.
    void turn_away(const std::string& address, std::uint64_t now_ms);
    // Whether a newcomer from the address may have another's place closed for it even when the
    // listener has given its turn's share of such places away: any but one from an address
    // turned away within the patience, which came straight back (a phone's first try comes from
    // an address never turned away). Such a one is turned away at once then.
    bool may_displace_beyond_share(const std::string& address, std::uint64_t now_ms) const noexcept
    {
        return ! turned_away_at.contains(address) || is_patient(address, now_ms) || is_phone_address(address);
    }
    // Frees a place by closing the oldest connection that is not kept, of the address that holds
    // the most such ones: peers that keep an endpoint full from a few machines lose their own
    // connections first. By the server's standing of their requests: those it holds nothing of
    // first, and of those the ones that came too soon first; one whose request waits its
    // turn only when no such one is left, the one the user is asked about last. With one
    // connection per address the oldest would otherwise be the phones that asked first; the
    // server's list is bounded, so a crowd cannot make every place one it holds. Connections from
    // a phone's address go only when no other is left. The address of the connection closed is
    // turned away. False when there is none.
    bool make_room(std::uint64_t now_ms);
    // A newcomer from the address a phone last proved its key from that found no place: others
    // behind that address (a household behind one NAT, the same machine) may hold all the places
    // the phones' addresses have, presenting the phone's key, and would take each the moment it
    // frees. Closes the oldest connection of the phones' shared places, or of the address's own,
    // whose answer to the challenge is overdue, so that each place frees at least every
    // `answer_ms` whatever they do, and the phone, once it has one, keeps it while it answers in
    // time. False when the address is no phone's or none is overdue.
    bool make_room_on_phone_address(const std::string& address, std::uint64_t now_ms);
    // The phone with this key last proved it from this address (a run before, say): its address
    // is that phone's from now on, until it proves the key from another.
    void remember_phone_address(std::string_view key, std::string_view address);

private:
    friend class connection_slot;
    struct holder
    {
        std::string address;
        // The key its peer presented, until it proves that it holds it.
        std::string presented_key;
        // The connection on the place, once one has adopted it.
        connection* owner = nullptr;
        // Counted against its address until it authenticates.
        bool counted = true;
        // On one of the places the phones' addresses share, which counts against neither the
        // endpoint's limit nor its address's.
        bool phone_place = false;
        // Authenticated, or one of the connections that presented an authorised key and are
        // kept while they prove it: never closed for a newcomer.
        bool kept = false;
        // How far the server holds what its peer asked.
        aes70::request_standing standing = aes70::request_standing::none;
        // It came, or last asked for its turn, too soon.
        bool too_soon = true;
        // When its next answer to the challenge is overdue.
        std::uint64_t answer_due_ms = 0;
        // Since when it is kept for its presentation, and whether it drew a long stay.
        std::uint64_t kept_since_ms = 0;
        bool long_stay = false;
    };
    struct turned_away_address
    {
        std::string address;
        std::uint64_t at_ms = 0;
        // The requests in patience it owes before one waited its turn.
        std::uint8_t owed = 1;
    };
    using turned_away_list = std::list<turned_away_address>;

    // Whether what the address does now came in patience.
    bool is_patient(const std::string& address, std::uint64_t now_ms) const noexcept;
    // The address asks for its turn now: whether it waited it.
    bool ask_for_turn(const std::string& address, std::uint64_t now_ms) noexcept;

    // Those that presented an authorised key and have not proven it keep at most half the places
    // that no authenticated connection holds, so that newcomers always find one to take. Over
    // that, of the key presented most (when more than once), one not from the address its phone
    // last proved it from first, then one whose long stay is over or that drew none, of the
    // address that holds the most unauthenticated connections, and the one kept longest, is kept
    // no more.
    void bound_kept_presenters(std::uint64_t now_ms);
    // The places those that presented a key may keep.
    std::size_t get_kept_bound() const noexcept;
    // Whether a presentation now may draw a long stay: those in one hold fewer than seven
    // eighths of the places kept.
    bool is_long_stay_free(std::uint64_t now_ms) const noexcept;
    bool is_phone_address(std::string_view address) const noexcept;

    std::size_t limit;
    std::size_t per_address_limit;
    std::uint64_t patience_ms;
    // In the order of acceptance: on the endpoint's places, and on those the phones' addresses
    // share.
    std::list<holder> holders;
    std::list<holder> phone_held;
    std::map<std::string, std::size_t> unauthenticated;
    // When each remembered address was last turned away, the longest ago first, and where each
    // address stands in that list.
    turned_away_list turned_away;
    std::map<std::string, turned_away_list::iterator> turned_away_at;
    struct phone_address
    {
        std::string key;
        std::string address;
    };
    // The one that proved its key last at the end.
    std::vector<phone_address> phone_addresses;
    lot draw;
};

// One open connection's place among its endpoint's; released when the socket closes.
class connection_slot
{
public:
    connection_slot() = default;
    // None when the endpoint has no free place, or the address has its fill of unauthenticated
    // connections, and the address is no phone's or the places the phones' addresses share are
    // taken.
    static std::optional<connection_slot> take(
        const std::shared_ptr<connection_slots>& slots, const std::string& address, std::uint64_t now_ms);
    connection_slot(connection_slot&& other) noexcept;
    connection_slot& operator=(connection_slot&& other) noexcept;
    ~connection_slot() { release(); }
    void release() noexcept;
    // The connection that holds the place now.
    void attach(connection* owner) noexcept;
    // The peer presented an authorised key: its place is kept while it proves that it holds it.
    // The key travels in the clear, so anyone may present it, and until the challenge is
    // answered the phone cannot be told from strangers who present its key, unless it comes from
    // the address it last proved the key from: every other presentation is kept alike, whatever
    // its order, and takes nothing from another while they fit in half the places. Beyond that
    // the one of the key presented most (of the busiest address first) kept longest is kept no
    // more, so strangers who present a phone's key R times a second never fill the endpoint.
    // Were every stay alike, each would last 32 / R (32 ms at 1,000 a second), and a phone that
    // needs longer to answer (a round trip or two on a wireless network) would never get in. So
    // 28 of the 32 places are long stays of 150 ms, which one presentation in two draws at
    // random while one is free: at 300 a second one phone in two has 150 ms and the others
    // about 60 ms, at 1,000 almost one in five has 150 ms and the others about 5 ms, and a phone
    // needs a few tries. They still count against their addresses until they authenticate.
    void keep(std::string_view key, std::uint64_t now_ms);
    // The peer answered the challenge as far as it has gone: its next answer is due within
    // `answer_ms`.
    void answered(std::uint64_t now_ms) noexcept;
    // How far the server holds what the peer asked.
    void stand(aes70::request_standing standing) noexcept;
    // The peer asks for its turn: whether its address waited it.
    bool ask_for_turn(std::uint64_t now_ms) noexcept;
    // The server refused what the peer asked for its turn.
    void turned_away(std::uint64_t now_ms);
    // The peer proved who it is: it no longer counts against its address, and the address it
    // proved a presented key from is remembered as that phone's.
    void authenticated();
    bool is_authenticated() const noexcept { return slots && ! held->counted; }
    // The peer's address; empty without a place.
    std::string_view get_address() const noexcept
    {
        return slots ? std::string_view(held->address) : std::string_view();
    }

private:
    void stop_counting() noexcept;

    std::shared_ptr<connection_slots> slots;
    std::list<connection_slots::holder>::iterator held;
};

// What the socket reports to the protocol object that carries it.
class stream_handler
{
public:
    // Bytes read; false when the connection must close.
    virtual bool on_received(const std::uint8_t* first, const std::uint8_t* last) = 0;
    // A tick of the poll timer.
    virtual void on_poll() { }
    // The deadline passed without being set again.
    virtual void on_deadline() = 0;
    // A newcomer takes the place: the socket closes right after this.
    virtual void on_evicted() { }

protected:
    ~stream_handler() = default;
};

// How much output a connection holds for a peer that does not read it. Over the bound it stops
// reading until the peer has taken enough (a peer that pipelines requests and never reads their
// answers cannot make them pile up without end, and one that reads is answered at its own pace),
// and protocols drop what may be dropped; at the bound for `stalled_close_ms` without the peer
// taking a byte it is closed, giving its place back.
struct flow_limits
{
    std::size_t largest_unsent = 256 * 1024;
    std::uint64_t stalled_close_ms = 10'000;
    // What one turn of the loop reads from a connection that has not authenticated: a pairing
    // phone's request fits. A peer that streams commands is answered in full, but at this pace,
    // so the loop turns quickly for the phones that have proven who they are (libuv would
    // otherwise read up to 32 blocks of 64 KiB from each in one turn), and what a crowd of them
    // makes the endpoint hold is this block and the bounded output of each place.
    std::size_t unauthenticated_read_per_turn = 1024;
};

class connection
{
public:
    connection(uv_loop_t& loop, stream_handler& handler) noexcept;
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    // Takes an accepted socket; the time of acceptance starts the limits that count from it.
    void adopt(socket_handle socket, connection_slot slot) noexcept;
    // When the socket was accepted, in the loop's milliseconds; carried over by `take_over`.
    std::uint64_t get_accepted_at() const noexcept { return accepted_at; }
    // The milliseconds left of `limit_ms` counted from acceptance, at least 1.
    std::uint64_t remaining_since_accept(std::uint64_t limit_ms) const noexcept;
    // The peer has authenticated: it no longer counts against its address's limit.
    void mark_authenticated() { slot.authenticated(); }
    // The peer presented this authorised key: no newcomer takes its place while it proves it,
    // unless too many others have presented the same key since.
    void mark_key_presented(std::string_view key) { slot.keep(key, uv_now(&loop)); }
    // The peer answered the challenge so far, which a stranger without the key's secret cannot
    // (one that replays what it overheard of the phone gets no further): from the phone's address
    // no newcomer takes its place while its next answer is not overdue.
    void mark_answered() noexcept { slot.answered(uv_now(&loop)); }
    // How far the server holds what the peer asked: a newcomer takes the places it holds last.
    void set_request_standing(aes70::request_standing standing) noexcept { slot.stand(standing); }
    // The peer asks for its turn: whether its address waited it.
    bool ask_for_turn() noexcept { return slot.ask_for_turn(uv_now(&loop)); }
    // The server refused what the peer asked for its turn.
    void turned_away() { slot.turned_away(uv_now(&loop)); }
    bool is_authenticated() const noexcept { return slot.is_authenticated(); }
    // The peer's IP address as text; empty once closed.
    std::string_view get_peer_address() const noexcept { return slot.get_address(); }
    // Closes the connection for a newcomer that needs its place.
    void evict();
    // Takes the socket, the pending output and the slot of another connection (the HTTP
    // connection that upgrades); reading stops until `start`.
    void take_over(connection& from) noexcept;
    // Holds `owner` while the socket is open and starts reading. False, with the connection
    // closed, when reading cannot start.
    bool start(std::shared_ptr<void> owner);

    bool is_open() const noexcept { return socket != nullptr; }
    // The read path for bytes received: corked while the handler takes them, then flushed, or
    // closed when the handler refuses them.
    void deliver(const std::uint8_t* first, const std::uint8_t* last);
    uv_loop_t& get_loop() const noexcept { return loop; }

    // The output side of aes70::io_connection_interface, for the protocol objects to forward.
    std::optional<aes70::buffer::allocation> allocate_append(std::size_t extend, std::size_t back, std::size_t fresh);
    void cork() noexcept { ++corks; }
    void uncork();
    void send();
    // Writes at once, without copying and whatever the cork count; the bytes must outlive the
    // program's connections (constant text).
    bool send_constant_string(const std::uint8_t* text, std::size_t length);
    void close();
    // Closes every open connection of the loop, whatever protocol it carries: the loop's owner
    // ends them this way once it stops serving.
    static void close_all(uv_loop_t& loop) noexcept;
    // Since the last read, no time passes while reading is held back: the peer cannot be heard
    // then, which is no silence of its own.
    aes70::idle_time get_idle_time() const noexcept;
    // Ticks every ms / 2 (every 1 ms for 1); 0 removes the timer.
    void set_poll_interval(std::uint32_t ms);
    // The poll timer's period in ms, 0 when there is none.
    std::uint64_t get_poll_period() const noexcept;
    // Calls the handler's on_deadline once, ms from now; 0 removes the deadline.
    void set_deadline(std::uint64_t ms);

    std::uint64_t get_cork_count() const noexcept { return corks; }
    // The output not yet handed to the kernel: pending, and written but still queued in libuv.
    std::size_t get_unsent() const noexcept;
    // At or over the bound: what can be dropped (notifications, meters among them) should be.
    bool is_congested() const noexcept { return get_unsent() >= flow.largest_unsent; }
    // Whether reading waits for the peer to take the output.
    bool is_held_back() const noexcept { return wants_reading && ! reading; }
    bool is_reading() const noexcept { return reading; }
    void set_flow_limits(const flow_limits& limits) noexcept { flow = limits; }
    // The pending output. Its contents stay in place until a flush hands them to a write; the
    // flush count tells a frame writer whether what it wrote last is still there.
    aes70::buffer& get_output() noexcept { return output; }
    std::uint64_t get_flush_count() const noexcept { return flushes; }

private:
    struct write_request;
    static void on_alloc(uv_handle_t* handle, std::size_t suggested, uv_buf_t* buf);
    static void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf);
    static void on_write(uv_write_t* request, int status);
    static void on_poll_tick(uv_timer_t* timer);
    static void on_deadline_passed(uv_timer_t* timer);
    static void on_stalled(uv_timer_t* timer);
    static void on_turn_end(uv_check_t* check);
    // After a read that took an unauthenticated connection's whole share: reading waits for the
    // next turn of the loop.
    void rest_until_next_turn();
    // Stops or resumes reading, and starts or stops the stall timer, by the unsent output.
    void follow_flow();
    bool read_start();
    void flush();
    bool write(write_request* request);

    uv_loop_t& loop;
    stream_handler& handler;
    socket_handle socket;
    connection_slot slot;
    std::shared_ptr<void> self;
    std::weak_ptr<void> weak_self;
    aes70::buffer output;
    std::uint64_t flushes = 0;
    std::uint64_t corks = 0;
    std::uint64_t last_read = 0;
    std::uint64_t last_write = 0;
    std::uint64_t accepted_at = 0;
    timer_handle poll_timer;
    timer_handle deadline_timer;
    timer_handle stall_timer;
    check_handle turn_end;
    // The unsent output when the stall timer was last started.
    std::size_t unsent_when_stalled = 0;
    flow_limits flow;
    // Whether reading was started (by `start`), whether it runs now, and whether it waits for the
    // next turn.
    bool wants_reading = false;
    bool reading = false;
    bool resting = false;
};

} // namespace libuv::tcp
