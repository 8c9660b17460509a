/*
 * Checks how a System builds, shares and ends its transports, without any real hardware. The
 * fixture passes createSystem a builder whose transports write each step of their life to one
 * journal, and the tests compare that journal with the expected order. PCIe comes before USB both
 * at start and at shutdown, and a transport's failure surfaces as an exception from createSystem.
 * The journal belongs to the fixture and the systems are locals of the tests, so it outlives the
 * transports that write to it.
 */
#include "pal/System.h"
#include "pal/SystemImpl.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TransportEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

namespace systemTests
{

namespace
{

using testing::ElementsAre;

// A transport that notes its life in a shared journal.
class JournalTransport final : public Pal::TransportManager
{
public:
    JournalTransport(
        Pal::SystemDelegate* delegate, std::string name, std::vector<std::string>& journal, bool failInitialise)
        : TransportManager(delegate)
        , name(std::move(name))
        , journal(journal)
        , failInitialise(failInitialise)
    {
    }

    void initialise() override
    {
        // Written before the possible throw, so a refused initialisation still shows in the
        // journal as attempted.
        journal.push_back("initialise " + name);
        if (failInitialise)
            throw std::runtime_error(name + " refused");
    }

    void shutdown() override { journal.push_back("shutdown " + name); }

private:
    const std::string name;
    // A reference to the fixture's vector, shared by all transports of a test; that is what makes
    // their relative order visible.
    std::vector<std::string>& journal;
    const bool failInitialise;
};

class SystemTest : public ::testing::Test
{
public:
    // Makes a builder for createSystem. The transport whose type equals failing throws from
    // initialise(); the default nullopt equals no type, so then every transport starts. The lambda
    // captures this and must not outlive the fixture.
    Pal::System::TransportBuilder builder(std::optional<Pal::TransportType> failing = std::nullopt)
    {
        return
            [this, failing](Pal::TransportType type, Pal::SystemDelegate* d) -> std::shared_ptr<Pal::TransportManager>
        {
            const auto name = type == Pal::TransportType::usb ? "usb" : "pcie";
            journal.push_back("build " + std::string(name));
            return std::make_shared<JournalTransport>(d, name, journal, failing == type);
        };
    }

    testsupport::TransportEvents events;
    testsupport::RecordingSystemDelegate delegate { events };
    std::vector<std::string> journal;
};

TEST_F(SystemTest, OneSystemPerProcessWhileSomeoneHoldsIt)
{
    testsupport::TransportEvents otherEvents;
    testsupport::RecordingSystemDelegate other { otherEvents };
    auto first = Pal::System::createSystem(&delegate, builder());
    // Other delegate and other builder are ignored while the first system lives: the journal below
    // still holds just four entries.
    auto second = Pal::System::createSystem(&other, builder());
    EXPECT_EQ(first, second);
    EXPECT_THAT(journal, ElementsAre("build pcie", "initialise pcie", "build usb", "initialise usb"));

    // Dropping one of two references shuts nothing down; the shutdown entries come with the second
    // reset.
    first.reset();
    second.reset();
    EXPECT_THAT(journal,
        ElementsAre("build pcie", "initialise pcie", "build usb", "initialise usb", "shutdown pcie", "shutdown usb"))
        << "shut down in creation order when the last reference goes";

    journal.clear();
    auto third = Pal::System::createSystem(&other, builder());
    EXPECT_NE(third, nullptr);
    EXPECT_THAT(journal, ElementsAre("build pcie", "initialise pcie", "build usb", "initialise usb"))
        << "a new system after the old one died";
}

TEST_F(SystemTest, WithoutUsbOnlyThePcieTransportIsBuilt)
{
    delegate.usbSupported = false;
    auto system = Pal::System::createSystem(&delegate, builder());
    EXPECT_THAT(journal, ElementsAre("build pcie", "initialise pcie"));
    EXPECT_EQ(std::dynamic_pointer_cast<Pal::SystemImpl>(system)->getTransportManagers().size(), 1u);
}

TEST_F(SystemTest, TransportFailureIsTheSystemsError)
{
    // Each transport fails in turn. With PCIe failing nothing was built before it; with USB
    // failing PCIe is already running and has to be stopped again.
    for (const auto type : { Pal::TransportType::pcieDriver, Pal::TransportType::usb })
    {
        journal.clear();
        try
        {
            auto system = Pal::System::createSystem(&delegate, builder(type));
            ADD_FAILURE() << "created";
        }
        catch (const std::runtime_error& e)
        {
            const std::string name = type == Pal::TransportType::usb ? "usb" : "pcie";
            EXPECT_EQ(std::string(e.what()), "Error creating transport manager: " + name + " refused");
        }
    }
    // The loop ends with the USB case, so this journal reads build and initialise for PCIe, the
    // same for USB, then the shutdown of PCIe. The transport that refused adds no shutdown entry
    // after it.
    EXPECT_EQ(journal.back(), "shutdown pcie") << "the transport already built does not keep running";
    // A type the factory does not handle gives null rather than an exception.
    EXPECT_EQ(Pal::TransportManager::createTransportManager(Pal::TransportType(7), &delegate), nullptr);
}

TEST_F(SystemTest, ShutdownOnlyWarns)
{
    testsupport::LogCapture log;
    auto system = Pal::System::createSystem(&delegate, builder());
    system->shutdown();
    // The transports keep running after the call, because system still holds its reference.
    EXPECT_THAT(journal, testing::Not(testing::Contains("shutdown pcie")));
    bool warned = false;
    // Searches all records, since starting the system may log lines of its own.
    for (const auto& line : log.records())
        warned |= line.message
            == "WRN:\"Pal::System::shutdown() is deprecated and may be removed in a future version, instead "
               "the system will shutdown by itself once all references to it are dropped\"";
    EXPECT_TRUE(warned);
}

} // namespace

} // namespace systemTests
