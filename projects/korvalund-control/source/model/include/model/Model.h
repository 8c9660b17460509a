#pragma once

// The application's one observable state: a tree of fixed shape with typed getters and setters,
// and a list of listeners told of every change at once. A Model is a handle: every copy shares
// the tree, the analytics model and the listener list. Message thread only.

#include "model/AvailableDevice.h"
#include "model/CustomChannelName.h"
#include "model/DevicePowerMode.h"
#include "model/DeviceState.h"
#include "model/DeviceViewSettings.h"
#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/Modal.h"
#include "model/OutputChannel.h"
#include "model/Page.h"
#include "model/PreReleaseUpdateStream.h"
#include "model/PresetMetadata.h"
#include "model/ProductName.h"
#include "model/Routing.h"
#include "model/ViewStates.h"

#include "korvalund/AnalyticsModel.h"

#include "vov/Identifiers.h"
#include "vov/MixerControls.h"

#include "utils/Level.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <vector>

#include "model/ModelListenerCallbacks.h"

namespace tamberly
{

class Model
{
public:
    // Which control of a mixer channel changed.
    enum class MixerControl
    {
        level,
        pan,
        mute,
        solo,
        effectiveMute,
    };

    // Whether the shown device is a real one or simulated by the virtual device engine.
    enum class DeviceKind
    {
        physical,
        simulated,
    };

    // Every callback has an empty body, so a listener overrides only what it follows. A
    // listener removes itself from the model before it is destroyed.
    class Listener
    {
    public:
        virtual ~Listener() = default;

#define TAMBERLY_DECLARE_MODEL_CALLBACK(name, parameters, arguments)                                                   \
    virtual void name parameters                                                                                       \
    {                                                                                                                  \
        juce::ignoreUnused arguments;                                                                                  \
    }
        TAMBERLY_MODEL_LISTENER_CALLBACKS(TAMBERLY_DECLARE_MODEL_CALLBACK)
#undef TAMBERLY_DECLARE_MODEL_CALLBACK
    };

    // A new tree with its fixed top nodes. The settings tree is only searched for an
    // "AutoUpdateStream" to copy.
    explicit Model(const juce::ValueTree& settings = {});
    Model(const Model&) = default;
    Model& operator=(const Model&) = default;
    virtual ~Model();

    // The same tree, not the same content: copies are equal, separate models never are.
    bool operator==(const Model& other) const;

    // The whole tree as XML, replacing the file; the remote connection key and pairing tokens
    // are left out. Nothing is reported when the file cannot be written.
    void writeToFile(const juce::File& file) const;

    // A listener already in the list is not added again. With the flag, a listener added while
    // a device is shown hears onTamberlyDeviceConnected at once, and alone.
    void addListener(Listener& listener, bool notifyIfDeviceConnected = false) const;
    void removeListener(Listener& listener) const;

    // Replaces the shown device: listeners hear a disconnection, if a device was shown, then a
    // connection. The new node is built before the old one goes, so a failure keeps the old
    // device. The kind, when known, decides whether the device is simulated.
    void setDevice(const DeviceState& state, std::optional<DeviceKind> kind = std::nullopt);
    // Listeners hear a disconnection even when no device was shown.
    void clearDevice();
    bool hasDevice() const;
    juce::ValueTree getDeviceSubtree() const;
    // The shown device's state read back from its node; empty without a device.
    std::optional<DeviceState> getDeviceState() const;

    std::optional<vov::ProductId> getProductId() const;
    std::optional<ProductName> getProductName() const;
    std::optional<juce::String> getDeviceSerialNumber() const;
    std::optional<juce::String> getDriverVersion() const;
    std::optional<juce::String> getDeviceFirmwareVersion() const;
    std::optional<bool> getDeviceFirmwareIsEncrypted() const;
    std::optional<bool> getDeviceIsInMsdMode() const;
    bool hasMetering() const;
    // One of the larger interfaces.
    bool hasBigSkuDevice() const;
    bool hasVirtualDeviceConnected() const;

    korvalund::analytics::Model& getAnalyticsModel() const;

    // The root node, for the sections of the model and for the settings and presets code.
    juce::ValueTree getRoot() const;

    // Calls the callback on every listener in the order they were added, with these arguments.
    template <typename... Parameters, typename... Arguments>
    void callListeners(void (Listener::*callback)(Parameters...), const Arguments&... arguments) const
    {
        callEachListener([&](Listener& listener) { (listener.*callback)(arguments...); });
    }

private:
    class Shared;

    explicit Model(std::shared_ptr<Shared> state);
    void callEachListener(const std::function<void(Listener&)>& call) const;

    std::shared_ptr<Shared> shared;
};

// Whether the node is the "Device" node or lies below the given device node.
bool isDeviceTreeOrChild(const juce::ValueTree& tree, const juce::ValueTree& device);

// The serial numbers that simulated devices are given: more than four characters, the third
// and fourth "V" and "D".
bool hasSimulatedDeviceSerialNumber(const juce::String& serialNumber);

} // namespace tamberly
