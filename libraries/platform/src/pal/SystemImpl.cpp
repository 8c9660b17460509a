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

std::shared_ptr<TransportManager> TransportManager::createTransportManager(TransportType type,
                                                                           SystemDelegate* delegate)
{
    std::shared_ptr<TransportManager> manager;
    switch (type)
    {
        case TransportType::usb: manager = USBManager::createUsbManager(delegate); break;
        case TransportType::pcieDriver: manager = DiceDriverManager::createDiceDriverManager(delegate); break;
        default: return nullptr;
    }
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

std::shared_ptr<System> System::createSystem(SystemDelegate* delegate)
{
    return createSystem(delegate, &TransportManager::createTransportManager);
}

std::shared_ptr<System> System::createSystem(SystemDelegate* delegate, const TransportFactory& factory)
{
    auto& i = instance();
    std::lock_guard lock(i.mutex);
    if (auto existing = i.s_instance.lock())
        return existing;
    auto system = std::make_shared<SystemImpl>(delegate, factory);
    i.s_instance = system;
    return system;
}

void System::shutdown()
{
    Pal::syslog::warning("Pal::System::shutdown() is deprecated and may be removed in a future version, instead the "
                         "system will shutdown by itself once all references to it are dropped");
}

SystemImpl::SystemImpl(SystemDelegate* delegate, const TransportFactory& factory) : m_delegate(delegate)
{
    Pal::syslog::verbose("++ Pal::System::initialise()");
    if (auto driver = factory(TransportType::pcieDriver, m_delegate))
        transportManagers.push_back(std::move(driver));
    if (m_delegate->supportsUsb())
        if (auto usb = factory(TransportType::usb, m_delegate))
            transportManagers.push_back(std::move(usb));
    m_runningStatus = running;
    Pal::syslog::verbose("-- Pal::System::initialise()");
}

SystemImpl::~SystemImpl()
{
    Pal::syslog::verbose("++ Pal::System::~System()");
    for (const auto& manager : transportManagers)
        manager->shutdown();
    transportManagers.clear();
    m_runningStatus = shutDown;
    Pal::syslog::verbose("-- Pal::System::~System()");
}

} // namespace Pal
