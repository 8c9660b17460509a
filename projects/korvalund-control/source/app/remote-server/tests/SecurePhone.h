#pragma once

// A paired phone on the secure endpoint, written on the transport tests' loopback client: OCP.1
// through the encrypted stream, with the tree found by roles.

#include "app/remote/Aes70Server.h"

#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"
#include "RemoteTreeTestSupport.h"
#include "SecureStreamTestSupport.h"
#include "ServerTestSupport.h"

#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "model/Model.h"

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace remoteServerTestSupport
{

using netTestSupport::bytes;

// A paired phone on the secure endpoint, speaking OCP.1 through the encrypted stream. Every
// PropertyChanged that arrives is kept until taken.
class SecurePhone : public remoteTreeTestSupport::RoleWalk<SecurePhone>
{
public:
    SecurePhone(std::uint16_t port, const aes70::secretstream::key& key, const std::string& target)
        : stream(port, key, target)
    {
        EXPECT_TRUE(stream.complete_challenge());
    }

    // The answer to one command; notifications that came first are kept.
    ocp1TestSupport::response call(aes70::OcaONo ono, aes70::OcaMethodID method, const bytes& parameters = {})
    {
        const auto handle = nextHandle++;
        const auto count = static_cast<std::uint8_t>(parameters.empty() ? 0 : 1);
        stream.send_stream(stream.record(
            ocp1TestSupport::commands_rrq({ ocp1TestSupport::command(handle, ono, method, parameters, count) })));
        for (;;)
        {
            const auto record = stream.read_record();
            if (! record)
                return {};
            pending.insert(pending.end(), record->begin(), record->end());
            // A long PDU spans records: only whole ones are read, the cut one waits for the rest.
            const auto whole = ocp1TestSupport::take_whole_pdus(pending);
            const auto arrived = ocp1TestSupport::notifications(whole);
            if (! arrived.empty())
                ++eventRecords;
            events.insert(events.end(), arrived.begin(), arrived.end());
            for (const auto& r : ocp1TestSupport::responses(whole))
                if (r.handle == handle)
                    return r;
        }
    }

    bytes answerOf(aes70::OcaONo ono, aes70::OcaMethodID method) { return call(ono, method).parameters; }

    void subscribe(aes70::OcaONo ono)
    {
        auto parameters = propertyChangedOf(ono);
        ocp1TestSupport::put16(parameters, 0);
        parameters.push_back(1);
        ocp1TestSupport::put16(parameters, 0);
        EXPECT_EQ(call(aes70::object_numbers::subscription_manager, { 3, 1 }, parameters).status, 0);
    }

    void unsubscribe(aes70::OcaONo ono)
    {
        EXPECT_EQ(call(aes70::object_numbers::subscription_manager, { 3, 2 }, propertyChangedOf(ono)).status, 0);
    }

    bool enabled(aes70::OcaONo ono) { return call(ono, aes70::classes::worker::get_enabled).parameters == bytes { 1 }; }

    // The events of one emitter that arrived so far, taken.
    std::vector<bytes> takeEventsOf(aes70::OcaONo ono)
    {
        std::vector<bytes> taken;
        std::erase_if(events,
            [&](const ocp1TestSupport::notification& n)
            {
                if (n.event.emitter != ono)
                    return false;
                taken.push_back(n.data);
                return true;
            });
        return taken;
    }

    // The object's PropertyChanged event and the phone's subscriber method (1, 5.1).
    static bytes propertyChangedOf(aes70::OcaONo ono)
    {
        bytes parameters;
        ocp1TestSupport::put32(parameters, ono);
        ocp1TestSupport::put16(parameters, aes70::property_changed_event.level);
        ocp1TestSupport::put16(parameters, aes70::property_changed_event.index);
        ocp1TestSupport::put32(parameters, 1);
        ocp1TestSupport::put16(parameters, 5);
        ocp1TestSupport::put16(parameters, 1);
        return parameters;
    }

    netTestSupport::stream_client stream;
    std::vector<ocp1TestSupport::notification> events;
    // The reads that completed notifications: one per flush of the server.
    std::size_t eventRecords = 0;
    // The start of a PDU whose end is still to come.
    bytes pending;
    std::uint32_t nextHandle = 1;
};

// The phone with these keys on a secure endpoint of a server with that public key (hexadecimal),
// as the server's key pair lets it in; none when the key exchange fails.
inline std::unique_ptr<SecurePhone> connectPhone(
    std::uint16_t securePort, const std::string& serverPublicKeyHex, const korvalund::crypto::KeyPair& keys)
{
    const auto serverKey = korvalund::crypto::hexToString(serverPublicKeyHex);
    if (! serverKey || serverKey->size() != crypto_kx_PUBLICKEYBYTES)
        return nullptr;
    aes70::secretstream::key receive {}, transmit {};
    if (crypto_kx_client_session_keys(receive.data(), transmit.data(), keys.getPublicKey().get().data(),
            keys.getSecretKey().data(), reinterpret_cast<const unsigned char*>(serverKey->data()))
        != 0)
        return nullptr;
    return std::make_unique<SecurePhone>(securePort, receive, "/" + keys.getPublicKey().toHexString());
}

inline std::unique_ptr<SecurePhone> connectPhone(tamberly::Aes70Server& server, const korvalund::crypto::KeyPair& keys)
{
    return connectPhone(server.getSecurePort(), server.getPublicKeyHex(), keys);
}

// Every object below the root whose role is one of these, as the phone finds them.
inline std::vector<aes70::OcaONo> findObjects(SecurePhone& phone, const std::vector<std::string>& roles)
{
    std::vector<aes70::OcaONo> found;
    std::vector<aes70::OcaONo> blocks { aes70::object_numbers::root_block };
    while (! blocks.empty())
    {
        const auto block = blocks.back();
        blocks.pop_back();
        for (const auto member : phone.memberNumbers(block))
        {
            if (std::find(roles.begin(), roles.end(), phone.roleOf(member)) != roles.end())
                found.push_back(member);
            else
                blocks.push_back(member);
        }
    }
    return found;
}

// The phone is paired through the model, as a completed pairing leaves it, and connected; none
// when the server does not take it.
inline std::unique_ptr<SecurePhone> connectPairedPhone(
    tamberly::Aes70Server& server, tamberly::Model& model, const korvalund::crypto::KeyPair& keys)
{
    model.addRemoteClient(juce::String(keys.getPublicKey().toHexString()), "Pixel");
    server.updateAuthorisedKeys();
    if (! settle(server))
        return nullptr;
    return connectPhone(server, keys);
}

} // namespace remoteServerTestSupport
