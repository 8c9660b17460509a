#include "pal/SystemImpl.h"

#include "pal/SystemDelegate.h"
#include "pal/SystemLog.h"
#include "pal/pcie/DiceDriverManager.h"
#include "pal/usb/USBManager.h"

#include <mutex>
#include <stdexcept>

namespace Pal
{
namespace
{

struct Instance
{
    std::mutex mutex;
    std::weak_ptr<System> s_instance;
};

Instance& instance()
{
    static Instance i;
    return i;
}

} // namespace

std::shared_ptr<TransportManager> System::buildTransportManager(TransportType type, SystemDelegate* delegate)
{
    switch (type)
    {
        case TransportType::usb:
            return USBManager::createUsbManager(delegate);
        case TransportType::pcieDriver:
            return DiceDriverManager::createDiceDriverManager(delegate);
    }
    return nullptr;
}

namespace
{

std::shared_ptr<TransportManager> createTransportManager(
    TransportType type, SystemDelegate* delegate, const System::TransportBuilder& builder)
{
    auto manager = builder(type, delegate);
    if (manager == nullptr)
        return nullptr;
    try
    {
        manager->initialise();
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(std::string("Error creating transport manager: ") + e.what());
    }
    return manager;
}

} // namespace

std::shared_ptr<TransportManager> TransportManager::createTransportManager(TransportType type, SystemDelegate* delegate)
{
    return Pal::createTransportManager(type, delegate, &System::buildTransportManager);
}

std::shared_ptr<System> System::createSystem(SystemDelegate* delegate)
{
    return createSystem(delegate, &System::buildTransportManager);
}

std::shared_ptr<System> System::createSystem(SystemDelegate* delegate, const TransportBuilder& builder)
{
    auto& i = instance();
    std::lock_guard lock(i.mutex);
    if (auto existing = i.s_instance.lock())
        return existing;
    auto system = std::make_shared<SystemImpl>(delegate, builder);
    i.s_instance = system;
    return system;
}

void System::shutdown()
{
    Pal::syslog::warning("Pal::System::shutdown() is deprecated and may be removed in a future version, instead the "
                         "system will shutdown by itself once all references to it are dropped");
}

SystemImpl::SystemImpl(SystemDelegate* delegate, const TransportBuilder& builder)
    : m_delegate(delegate)
{
    const Pal::syslog::Trace trace("Pal::System::initialise()");
    try
    {
        if (auto driver = createTransportManager(TransportType::pcieDriver, m_delegate, builder))
            transportManagers.push_back(std::move(driver));
        if (m_delegate->supportsUsb())
            if (auto usb = createTransportManager(TransportType::usb, m_delegate, builder))
                transportManagers.push_back(std::move(usb));
    }
    catch (...)
    {
        // A transport already running is not left behind a system that never was.
        for (const auto& manager : transportManagers)
            manager->shutdown();
        throw;
    }
    m_runningStatus = running;
}

SystemImpl::~SystemImpl()
{
    const Pal::syslog::Trace trace("Pal::System::~System()");
    for (const auto& manager : transportManagers)
        manager->shutdown();
    transportManagers.clear();
    m_runningStatus = shutDown;
}

} // namespace Pal
