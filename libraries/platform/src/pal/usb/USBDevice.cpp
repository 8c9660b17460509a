/*
 * Brings one USB interface into service and connects its two sides: the DCP channel for control
 * and the audio link for sample rate and clock source. Initialisation reads the identity strings,
 * finds and claims the control interface, starts the channel and only then creates the audio link,
 * since each step uses what the earlier ones set up. Later, notification bits gathered by the
 * channel are turned into delegate calls, and the clock lock state is cached so that it can be
 * read without an exchange. Shutdown hands the release steps to the channel. The device neither
 * opens nor closes its libusb handle; that is left to its owner.
 */
#include "pal/usb/USBDevice.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/SystemLog.h"
#include "pal/usb/USBDeviceInterruptHandler.h"

#include <array>
#include <stdexcept>

namespace Pal
{
namespace
{

constexpr std::uint8_t vendorSpecificClass = 0xFF;
constexpr std::uint8_t controlInterfaceSubClass = 1;
constexpr std::uint32_t clockLockBit = 1u << 3;
constexpr std::uint32_t firstUserBit = 0x200000;

// Logs the numeric code and throws with its libusb name. The log format must contain exactly one
// integer placeholder, because the code is the only argument passed.
[[noreturn]] void fail(const char* logFormat, const char* text, int code)
{
    Pal::syslog::error(logFormat, code);
    throw std::runtime_error(std::string(text) + ": " + usb::errorName(code));
}

} // namespace

// The channel is given the member backend, not the parameter of the same name, which has been
// moved from by then. Members are initialised in the order the class declares them, so backend,
// handle and timeouts must stay declared before channel.
USBDevice::USBDevice(std::shared_ptr<usb::Backend> backend, libusb_device_handle* handle, libusb_device* device,
    USBDeviceInterruptHandler* interruptHandler, std::shared_ptr<utils::AudioDeviceService> audio, UsbTimeouts timeouts)
    : backend(std::move(backend))
    , handle(handle)
    , device(device)
    , audioService(std::move(audio))
    , timeouts(timeouts)
    , channel(*this->backend, handle, interruptHandler, timeouts)
{
}

USBDevice::~USBDevice() = default;

void USBDevice::initialise()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::initialise()");

    libusb_device_descriptor descriptor {};
    if (const int result = backend->getDeviceDescriptor(device, &descriptor); result < 0)
        fail("Error getting active device descriptor: %d", "Error getting active device descriptor", result);

    manufacturer = readString(descriptor.iManufacturer);
    product = readString(descriptor.iProduct);
    serialNumber = readString(descriptor.iSerialNumber);

    int configuration = 0;
    if (const int result = backend->getConfiguration(handle, &configuration); result < 0)
        fail("Error getting configuration: %d", "Error getting configuration", result);
    // Configuration 0 means the device is unconfigured and has no active descriptor to search. A
    // configuration that is already set is left alone.
    if (configuration == 0)
        if (const int result = backend->setConfiguration(handle, 1); result < 0)
            fail("Error setting configuration: %d", "Error setting configuration", result);

    // The order matters from here: the search stores the interface number that claiming reads, and
    // the interface is claimed before any DCP traffic goes through the channel.
    findControlInterface();
    claimControlInterface();
    channel.readGlobalInfo();
    channel.startInterrupt();
    flushDcp();
    createAudioLink();
    // Uses the link that createAudioLink has just made; the identity strings read above are what
    // it was given to recognise its audio device.
    audio->subscribeToCoreAudioDevices();
    // Fills the cache before the device is put to use, so isClockLocked has a real answer without
    // waiting for a first notification.
    clockLocked = readClockLock();
    DeviceBase::initialise();
}

std::string USBDevice::readString(std::uint8_t index)
{
    // Index 0 means the device has no such string, which is no failure.
    if (index == 0)
        return {};
    std::array<unsigned char, 256> buffer {};
    const int result = backend->getStringDescriptorAscii(handle, index, buffer.data(), int(buffer.size()));
    if (result < 0)
        fail("Error getting string from descriptor: %d", "Error getting string from descriptor", result);
    // The length comes from the returned count, not from a terminating zero.
    return std::string(reinterpret_cast<const char*>(buffer.data()), std::size_t(result));
}

void USBDevice::findControlInterface()
{
    libusb_config_descriptor* config = nullptr;
    if (const int result = backend->getActiveConfigDescriptor(device, &config); result < 0)
        fail("Error getting active config descriptor: %d", "Error getting active config descriptor", result);

    bool found = false;
    std::uint16_t interfaceNumber = 0xFFFF;
    std::uint8_t endpoint = 0xFF;
    for (int i = 0; i < config->bNumInterfaces; ++i)
    {
        const auto& interface = config->interface[i];
        if (interface.num_altsetting < 1)
            continue;
        const auto& setting = interface.altsetting[0];
        // Only the first alternate setting is looked at. It must be vendor-specific, have subclass
        // 1 and have a single endpoint, whose address is passed to the channel below.
        if (setting.bInterfaceClass != vendorSpecificClass || setting.bInterfaceSubClass != controlInterfaceSubClass
            || setting.bNumEndpoints != 1)
            continue;
        // When several qualify, the last one wins.
        interfaceNumber = setting.bInterfaceNumber;
        endpoint = setting.endpoint[0].bEndpointAddress;
        found = true;
        Pal::syslog::info("Using interface index %u, endpoint %u", unsigned(interfaceNumber), unsigned(endpoint));
    }
    // Number and endpoint were copied out, so the descriptor can go now, before the throw below
    // could leak it.
    backend->freeConfigDescriptor(config);

    if (! found)
    {
        Pal::syslog::error("Unable to find KDP interface");
        throw std::runtime_error("Unable to find KDP interface");
    }
    channel.setInterface(interfaceNumber, endpoint);
}

void USBDevice::claimControlInterface()
{
    const int result = backend->claimInterface(handle, channel.getInterfaceNumber());
    // Linux answers "busy" where another process holds the interface.
    if (result == LIBUSB_ERROR_BUSY || result == LIBUSB_ERROR_ACCESS)
    {
        Pal::syslog::error("Interface in use by another application");
        throw std::runtime_error("Couldn't claim the device as it is in use by another application");
    }
    if (result < 0)
        fail("Error claiming interface: %d", "Error claiming interface", result);
    // Remembered so that shutdown releases the interface only if the claim succeeded.
    interfaceClaimed = true;
}

void USBDevice::createAudioLink()
{
    // The callbacks hold a bare this pointer, so the link must not call them once the device is
    // gone; shutdown detaches the link for its part.
    UsbAudioDeviceLink::ChangeCallbacks callbacks;
    callbacks.sampleRateChanged
        = [this] { callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.sampleRateChanged(); }); };
    callbacks.clockSourceChanged
        = [this] { callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.clockSourceChanged(); }); };
    audio = std::make_unique<UsbAudioDeviceLink>(audioService,
        UsbAudioDeviceLink::Identity { manufacturer, product, serialNumber }, std::move(callbacks), timeouts);
}

// Gives the rate and clock methods a link or an exception, so none of them has to test for null.
// getAudioDevice answers 0 in the same situation instead.
UsbAudioDeviceLink& USBDevice::audioLink()
{
    // Only a device whose initialisation never got this far has no link.
    if (audio == nullptr)
        throw std::runtime_error("Device not found in Core Audio");
    return *audio;
}

utils::AudioObjectId USBDevice::getAudioDevice() const
{
    return audio != nullptr ? audio->getAudioDevice() : 0;
}

// Asks the device for a 32-bit little-endian word and takes bit 0 as the lock: 01 00 00 00 means
// locked. The buffer starts zeroed, so bytes that the exchange leaves unwritten read as unlocked.
bool USBDevice::readClockLock()
{
    std::array<std::uint8_t, 4> answer {};
    std::size_t size = answer.size();
    dcpCommand(dcp::category::dd2Clock, dcp::clockCommand::lockState, nullptr, 0, answer.data(), &size);
    return (littleEndian::read<std::uint32_t>(answer.data()) & 1u) != 0;
}

void USBDevice::shutdown()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::shutdown()");
    // The teardown is passed to the channel as a callable, so the channel controls when it runs
    // relative to its own shutdown. It uses the handle, which must therefore stay open until this
    // method has returned.
    channel.shutdown(
        [this]
        {
            if (interfaceClaimed)
            {
                backend->releaseInterface(handle, channel.getInterfaceNumber());
                // Cleared so that a repeated teardown does not release the interface twice.
                interfaceClaimed = false;
            }
            if (audio != nullptr)
                audio->detach();
            DeviceBase::shutdown();
        });
}

// Resets the channel first, so that the flush in the base class starts from a fresh channel.
// Initialisation uses it for the same purpose.
std::uint32_t USBDevice::flushDcp()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::flushDcp()");
    channel.resetChannel();
    const auto status = DeviceBase::flushDcp();
    return status;
}

std::uint32_t USBDevice::dcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    return channel.exchange(category, command, data, dataSize, response, responseSize);
}

std::uint32_t USBDevice::maxTransferSize() const
{
    return channel.maxTransferSize();
}

// Answers from the cached value, which initialise and sendDeviceNotifications refresh; it is
// atomic because other threads may ask meanwhile.
bool USBDevice::isClockLocked()
{
    return clockLocked.load();
}

bool USBDevice::hasNotificationsPending() const noexcept
{
    return channel.hasNotificationsPending();
}

// A word of 0x200008 triggers both branches: bit 3 refreshes the clock lock, and the value is at
// least 0x200000, so the delegate also receives the user notification. It gets the whole word,
// including the clock bit.
void USBDevice::sendDeviceNotifications()
{
    const Pal::syslog::Trace trace("Pal::USBDevice::sendDeviceNotifications()");
    const auto bits = channel.takePendingNotifications();
    if ((bits & clockLockBit) != 0)
    {
        // Updated before the delegate is told, so a delegate that calls isClockLocked from its
        // callback sees the new state.
        clockLocked = readClockLock();
        callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.clockLockChanged(); });
    }
    if (bits >= firstUserBit)
        callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.userDcpReceived(bits); });
}

std::uint32_t USBDevice::getSampleRate()
{
    return audioLink().getSampleRate();
}

void USBDevice::setSampleRate(std::uint32_t rate)
{
    audioLink().setSampleRate(rate);
}

std::uint32_t USBDevice::getClockSource()
{
    return audioLink().getClockSource();
}

void USBDevice::setClockSource(std::uint32_t source)
{
    audioLink().setClockSource(source);
}

} // namespace Pal
