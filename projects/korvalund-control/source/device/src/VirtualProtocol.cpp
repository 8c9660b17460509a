/*
 * Puts a VirtualDevice behind the device interface, so callers can use a simulated device like a
 * real one. Operations go down to the device, except those on the list left to the base class, and
 * the device's callbacks go up through passOn. Both sets of methods are generated by macros from
 * lists, and the assertions check the sizes of those lists at compile time.
 */
#include "device/VirtualProtocol.h"

#include "device/SimulatedDevices.h"

namespace tamberly
{

namespace
{

// Counts the listed names that the interface knows. A misspelt one has operation number 0, is not
// counted, and makes the assertion below fail.
constexpr std::size_t countLeftToTheBaseInTheInterface() noexcept
{
    return static_cast<std::size_t>(std::count_if(operationsLeftToTheBase.begin(), operationsLeftToTheBase.end(),
        [](std::string_view operation) { return vov::deviceOperationNumber(operation) != 0; }));
}

// Every name of the list is an operation of the interface, so the protocol forwards the other 154.
static_assert(countLeftToTheBaseInTheInterface() == operationsLeftToTheBase.size());
static_assert(vov::deviceOperations.size() - operationsLeftToTheBase.size() == 154);

#define TAMBERLY_COUNT_CALLBACK(name, parameterTypes) +1
// Each callback expands to +1, so the sum is the length of the list. Adding or removing a callback
// stops the build until this number is changed as well.
static_assert(0 TAMBERLY_VIRTUAL_DEVICE_LISTENER_CALLBACKS(TAMBERLY_COUNT_CALLBACK) == 57);
#undef TAMBERLY_COUNT_CALLBACK

// A simulated rate change never fails, whatever the device answered.
template <typename T>
vov::Result<T> answer(std::string_view operation, vov::Result<T> result)
{
    // The branch exists only for operations without a value, since success is then complete by
    // itself. The device has already carried out the call by the time this runs.
    if constexpr (std::is_void_v<T>)
        if (operation == "setSampleRate")
            return {};
    return result;
}

} // namespace

// The base class is constructed first, which is why its task sequencer can be handed to the
// device.
VirtualProtocol::VirtualProtocol(VirtualDevice::Options options, const korvalund::ActionDispatcher& dispatcher)
    : vov::Device::Implementation("Task Sequencer")
    , device(std::make_shared<VirtualDevice>(std::move(options), getTaskSequencer(), dispatcher))
{
    simulatedDevices::add(getIdentity());
    device->addListener(*this);
}

VirtualProtocol::~VirtualProtocol()
{
    // The device is shared and may outlive this object, so it is detached and loses its listener
    // before the protocol goes.
    device->detach();
    device->removeListener(*this);
    simulatedDevices::remove(getIdentity());
}

// The operation's name is also passed as text, which is what isLeftToTheBase and answer compare
// with.
#define TAMBERLY_DEFINE_FORWARDED_OPERATION(name, constness, parameterTypes, ...)                                      \
    vov::Result<__VA_ARGS__> VirtualProtocol::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness                     \
    {                                                                                                                  \
        if (isLeftToTheBase(#name))                                                                                    \
            return vov::DeviceInterface<vov::Result>::name(VOV_ARGUMENT_NAMES(parameterTypes));                        \
        return answer(#name, device->name(VOV_ARGUMENT_NAMES(parameterTypes)));                                        \
    }
VOV_DEVICE_OPERATIONS(TAMBERLY_DEFINE_FORWARDED_OPERATION)
#undef TAMBERLY_DEFINE_FORWARDED_OPERATION

#define TAMBERLY_DEFINE_PASSED_ON_CALLBACK(name, parameterTypes)                                                       \
    void VirtualProtocol::name(VOV_NAMED_PARAMETERS(parameterTypes))                                                   \
    {                                                                                                                  \
        passOn(&vov::DeviceListener::name VOV_LEADING_ARGUMENT_NAMES(parameterTypes));                                 \
    }
TAMBERLY_VIRTUAL_DEVICE_LISTENER_CALLBACKS(TAMBERLY_DEFINE_PASSED_ON_CALLBACK)
#undef TAMBERLY_DEFINE_PASSED_ON_CALLBACK

} // namespace tamberly
