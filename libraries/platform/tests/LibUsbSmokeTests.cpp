#include "pal/System.h"
#include "pal/SystemImpl.h"
#include "pal/usb/USBManagerImpl.h"
#include "testsupport/TransportEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <libusb.h>
#include <thread>

namespace libUsbSmokeTests
{

namespace
{

// Names of this process's threads, from /proc.
std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

std::size_t countThreads(const std::string& name)
{
    const auto names = threadNames();
    return std::size_t(std::count(names.begin(), names.end(), name));
}

// A thread names itself as its first act, a moment after it was started.
bool waitForThreadCount(const std::string& name, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (countThreads(name) != count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The real library on this machine, with no device of the maker attached. Containers may offer
// no USB at all; then there is nothing to smoke-test and the test says so.
TEST(LibUsbSmoke, SystemStartsAtOnceAndItsLastReferenceJoinsBothThreadsPromptly)
{
    libusb_context* context = nullptr;
    if (const int result = libusb_init(&context); result != 0)
        GTEST_SKIP() << "libusb cannot create a context here (" << libusb_error_name(result) << ")";
    const bool hotplug = libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
    libusb_exit(context);
    if (! hotplug)
        GTEST_SKIP() << "libusb offers no hotplug support here";

    testsupport::TransportEvents events;
    testsupport::RecordingSystemDelegate delegate { events };
    const auto threadsBefore = countThreads("Pal USB Events");

    const auto start = std::chrono::steady_clock::now();
    auto system = Pal::System::createSystem(&delegate);
    const auto startUp = std::chrono::steady_clock::now() - start;
    // No device to wait for: far below the first device's initialisation, let alone a 5 s event wait.
    EXPECT_LT(startUp, std::chrono::seconds(3));

    const auto& managers = std::dynamic_pointer_cast<Pal::SystemImpl>(system)->getTransportManagers();
    ASSERT_EQ(managers.size(), 2u);
    const auto usb = std::dynamic_pointer_cast<Pal::USBManagerImpl>(managers[1]);
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->getStatus(), Pal::USBManagerImpl::running) << "hotplug registered, nothing to wait for";
    EXPECT_TRUE(waitForThreadCount("Pal USB Events", threadsBefore + 1));
    EXPECT_TRUE(waitForThreadCount("Pal USB Worker", threadsBefore + 1));

    const auto stop = std::chrono::steady_clock::now();
    system.reset();
    const auto shutdown = std::chrono::steady_clock::now() - stop;
    // The event thread is woken rather than left to finish its 5 s wait.
    EXPECT_LT(shutdown, std::chrono::seconds(3));
    EXPECT_EQ(countThreads("Pal USB Events"), threadsBefore);
    EXPECT_EQ(countThreads("Pal USB Worker"), threadsBefore);
    EXPECT_TRUE(events.texts().empty());
}

} // namespace

} // namespace libUsbSmokeTests
