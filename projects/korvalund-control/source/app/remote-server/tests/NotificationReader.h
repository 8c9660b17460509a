#pragma once

// Reads a secure phone's stream on a thread of its own, so that the server's writes never back up
// while the benchmark measures, and counts what carried notifications.

#include "SecurePhone.h"

#include "Ocp1TestSupport.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <set>
#include <thread>

namespace remoteServerTestSupport
{

class NotificationReader
{
public:
    explicit NotificationReader(SecurePhone& phone)
        : phone(phone)
        , thread([this] { run(); })
    {
    }
    ~NotificationReader() { stop(); }
    NotificationReader(const NotificationReader&) = delete;
    NotificationReader& operator=(const NotificationReader&) = delete;

    // Once what has arrived is read.
    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    // The records that began a notification PDU: one per flush of the server.
    std::size_t notificationRecords() const { return records.load(); }
    std::size_t notifications() const { return messages.load(); }
    // Read after stop().
    const std::set<aes70::OcaONo>& emittersAfterStop() const { return emitters; }

private:
    void run()
    {
        while (! stopping || phone.stream.peer.readable_now())
        {
            if (! phone.stream.peer.readable_now())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const auto record = phone.stream.read_record();
            if (! record)
                return;
            // The stream keeps each frame it read; nobody looks at them here.
            phone.stream.frames.clear();
            if (record->size() >= 10 && (*record)[0] == 0x3B && (*record)[7] == 2)
                ++records;
            // A long PDU spans records: only whole ones are counted, the cut one waits for the rest.
            pending.insert(pending.end(), record->begin(), record->end());
            for (const auto& notification : ocp1TestSupport::notifications(ocp1TestSupport::take_whole_pdus(pending)))
            {
                ++messages;
                emitters.insert(notification.event.emitter);
            }
        }
    }

    SecurePhone& phone;
    netTestSupport::bytes pending;
    std::set<aes70::OcaONo> emitters;
    std::atomic<bool> stopping { false };
    std::atomic<std::size_t> records { 0 };
    std::atomic<std::size_t> messages { 0 };
    std::thread thread;
};

} // namespace remoteServerTestSupport
