#pragma once

// A server with a shown simulated interface and paired phones on its secure endpoint, as the
// server's flow tests and benchmarks drive it.

#include "app/remote/Aes70Server.h"

#include "SecurePhone.h"
#include "ServerTestSupport.h"
#include "SimulatedDeviceShown.h"

#include "crypto/KeyPair.h"
#include "model/CredentialStore.h"
#include "model/Model.h"
#include "zeroconf/DnsSd.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace remoteServerTestSupport
{

struct PhonesAndServer
{
    ~PhonesAndServer()
    {
        phones.clear();
        server.reset();
        zeroconf::setDnsSd(previous);
    }

    // Starts the server and connects that many paired phones; false when one was not taken.
    bool startServer(std::size_t phoneCount)
    {
        server = std::make_unique<tamberly::Aes70Server>(model, bus, store);
        settle(*server);
        keys.resize(phoneCount);
        for (const auto& each : keys)
            if (phones.push_back(connectPairedPhone(*server, model, each)); ! phones.back())
                return false;
        return true;
    }

    // Every object whose role is one of these, found by the first phone.
    std::vector<aes70::OcaONo> findObjects(const std::vector<std::string>& roles)
    {
        return remoteServerTestSupport::findObjects(*phones[0], roles);
    }

    void subscribeEveryPhone(const std::vector<aes70::OcaONo>& objects)
    {
        for (auto& phone : phones)
            for (const auto ono : objects)
                phone->subscribe(ono);
    }

    // The phone's open connections as the model counts them; -1 when it is not paired.
    int connectionsOf(std::size_t phone) const
    {
        const auto client = model.findRemoteClient(juce::String(keys[phone].getPublicKey().toHexString()));
        return client ? client->numConnections : -1;
    }

    std::shared_ptr<zeroconf::DnsSd> previous = zeroconf::setDnsSd(std::make_shared<RefusingDnsSd>());
    tamberly::Model model;
    korvalund::ActionDispatcher bus;
    tamberly::InMemoryCredentialStore store;
    SimulatedDeviceShown shown { model, bus };
    std::unique_ptr<tamberly::Aes70Server> server;
    std::vector<korvalund::crypto::KeyPair> keys;
    std::vector<std::unique_ptr<SecurePhone>> phones;
};

} // namespace remoteServerTestSupport
