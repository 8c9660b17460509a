#include "model/Model.h"

#include "model/DeviceTree.h"
#include "model/ModelTrees.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/platform/ValueTreeSearch.h"

#include "TreeValues.h"

#include "utils/ListenerList.h"
#include "vov/StoredNumber.h"

#include "utils/Log.h"
#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

namespace device = deviceTreeConstants;

void setActiveMixId(juce::ValueTree& root, int mixId)
{
    root.getChildWithName(viewTreeConstants::viewTreeType)
        .getChildWithName(activeMixTreeConstants::activeMixTreeType)
        .setProperty(activeMixTreeConstants::mixId, mixId, nullptr);
}

std::optional<juce::String> readText(const juce::ValueTree& node, const juce::Identifier& property)
{
    if (! node.hasProperty(property))
        return std::nullopt;
    return node[property].toString();
}

// The secrets stay in the live tree, which the remote-control server still needs.
void removeSecrets(juce::ValueTree& copy)
{
    copy.getChildWithName(mobileTreeConstants::mobileTreeType)
        .removeProperty(mobileTreeConstants::remoteConnectionKey, nullptr);
    const auto isPending = [](const juce::ValueTree& node)
    { return node.hasType(pendingRemoteClientTreeConstants::pendingRemoteClientTreeType); };
    for (const auto& pending : korvalund::findMatchingTrees(copy, isPending))
        for (auto node : korvalund::findMatchingTrees(pending, [](const juce::ValueTree&) { return true; }))
            node.removeProperty(pendingRemoteClientTreeConstants::token, nullptr);
}

} // namespace

// What all copies of a model share. It follows the tree and the analytics model for as long as
// any copy lives, whichever copy attached the device, and reports through a handle of its own.
class Model::Shared : public std::enable_shared_from_this<Shared>,
                      private juce::ValueTree::Listener,
                      private korvalund::analytics::Model::AnalyticsListener
{
public:
    explicit Shared(juce::ValueTree rootNode)
        : root(std::move(rootNode))
        , analytics(root.getChildWithName(analyticsTreeConstants::analyticsTreeType))
    {
        root.addListener(this);
        analytics.addListener(*this);
    }

    ~Shared() override
    {
        analytics.removeListener(*this);
        root.removeListener(this);
    }

    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    juce::ValueTree root;
    korvalund::analytics::Model analytics;
    utils::ListenerList<Model::Listener> listeners;
    std::optional<DeviceKind> deviceKind;

private:
    // Every write to the model's tree passes here, whichever setter or writer made it, so this is
    // where a write from another thread is caught.
    void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier&) override
    {
        reportIfUnderDevice(node);
    }
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override { reportIfUnderDevice(parent); }
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override { reportIfUnderDevice(parent); }

    void reportIfUnderDevice(const juce::ValueTree& node)
    {
        KC_ASSERT_MESSAGE_THREAD();
        const auto device = root.getChildWithName(device::deviceTreeType);
        if (! device.isValid() || ! isDeviceTreeOrChild(node, device))
            return;
        const Model model(shared_from_this());
        model.callListeners(&Model::Listener::onDeviceStateChanged, model);
    }

    void consentChanged(korvalund::analytics::Model& model) override
    {
        Model(shared_from_this()).callListeners(&Model::Listener::onAnalyticsConsentChanged, model.getConsent());
    }

    void sessionActiveChanged(korvalund::analytics::Model& model) override
    {
        Model(shared_from_this())
            .callListeners(&Model::Listener::onAnalyticsSessionActiveChanged, model.isSessionActive());
    }
};

Model::Model(const juce::ValueTree& settings)
{
    juce::ValueTree root(applicationTreeConstants::applicationTreeType);
    root.appendChild(buildViewTree(), nullptr);
    root.appendChild(juce::ValueTree(analyticsTreeConstants::analyticsTreeType), nullptr);
    root.appendChild(buildMobileTree(), nullptr);
    root.appendChild(juce::ValueTree(presetsTreeConstants::presetsTreeType), nullptr);
    root.appendChild(juce::ValueTree(midiTreeConstants::midiTreeType), nullptr);
    if (const auto stream = settings.getChildWithName(updateTreeConstants::updateTreeType); stream.isValid())
        root.appendChild(stream.createCopy(), nullptr);
    shared = std::make_shared<Shared>(root);
}

Model::Model(std::shared_ptr<Shared> state)
    : shared(std::move(state))
{
}

Model::~Model() = default;

bool Model::operator==(const Model& other) const
{
    return shared->root == other.shared->root;
}

void Model::writeToFile(const juce::File& file) const
{
    auto copy = shared->root.createCopy();
    removeSecrets(copy);
    if (const auto xml = copy.createXml())
        xml->writeTo(file);
}

void Model::addListener(Listener& listener, bool notifyIfDeviceConnected) const
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! shared->listeners.contains(listener))
        shared->listeners.add(listener);
    if (notifyIfDeviceConnected && hasDevice())
        listener.onTamberlyDeviceConnected();
}

void Model::removeListener(Listener& listener) const
{
    KC_ASSERT_MESSAGE_THREAD();
    shared->listeners.remove(listener);
}

void Model::setDevice(const DeviceState& state, std::optional<DeviceKind> kind)
{
    KC_ASSERT_MESSAGE_THREAD();
    juce::ValueTree node;
    try
    {
        node = buildDeviceTree(state);
    }
    catch (const std::exception& error)
    {
        utils::log::error("model", std::string("The device could not be shown: ") + error.what());
        return;
    }

    if (hasDevice())
        clearDevice();
    shared->root.appendChild(node, nullptr);
    shared->deviceKind = kind;
    if (state.activeMix)
        setActiveMixId(shared->root, state.activeMix->value());
    callListeners(&Listener::onTamberlyDeviceConnected);
}

void Model::clearDevice()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto node = getDeviceSubtree(); node.isValid())
        shared->root.removeChild(node, nullptr);
    shared->deviceKind.reset();
    setActiveMixId(shared->root, 0);
    callListeners(&Listener::onTamberlyDeviceDisconnected);
}

bool Model::hasDevice() const
{
    return getDeviceSubtree().isValid();
}

juce::ValueTree Model::getDeviceSubtree() const
{
    return shared->root.getChildWithName(device::deviceTreeType);
}

std::optional<DeviceState> Model::getDeviceState() const
{
    if (! hasDevice())
        return std::nullopt;
    return DeviceState::build(getDeviceSubtree());
}

std::optional<vov::ProductId> Model::getProductId() const
{
    const auto node = getDeviceSubtree();
    if (! node.hasProperty(device::productId))
        return std::nullopt;
    const auto number = vov::storedNumber::toInt64Or(node[device::productId], 0);
    if (number < 0 || number > std::numeric_limits<vov::ProductId>::max())
        return std::nullopt;
    return static_cast<vov::ProductId>(number);
}

std::optional<ProductName> Model::getProductName() const
{
    if (auto name = readText(getDeviceSubtree(), device::productName))
        return ProductName(*name);
    return std::nullopt;
}

std::optional<juce::String> Model::getDeviceSerialNumber() const
{
    return readText(getDeviceSubtree(), device::serialNumber);
}

std::optional<juce::String> Model::getDriverVersion() const
{
    return readText(getDeviceSubtree(), device::driverVersion);
}

std::optional<juce::String> Model::getDeviceFirmwareVersion() const
{
    return readText(getDeviceSubtree(), device::firmwareVersion);
}

std::optional<bool> Model::getDeviceFirmwareIsEncrypted() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::firmwareIsEncrypted);
}

std::optional<bool> Model::getDeviceIsInMsdMode() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::msdMode);
}

bool Model::hasMetering() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::hasMetering).value_or(false);
}

bool Model::hasBigSkuDevice() const
{
    static constexpr std::array<vov::ProductId, 14> bigInterfaces { 0x4E01, 0x4E06, 0x4E07, 0x4E08, 0x4E0A, 0x4E0B,
        0x4E0C, 0x4E13, 0x4E14, 0x4E15, 0x4E1B, 0x4E1C, 0x4E1D, 0x4E1E };
    const auto productId = getProductId();
    return productId && std::find(bigInterfaces.begin(), bigInterfaces.end(), *productId) != bigInterfaces.end();
}

bool Model::hasVirtualDeviceConnected() const
{
    if (! hasDevice())
        return false;
    // A real device's serial number may have the simulated pattern; the kind, when the one who
    // attached the device said it, decides.
    if (shared->deviceKind)
        return *shared->deviceKind == DeviceKind::simulated;
    const auto serialNumber = getDeviceSerialNumber();
    return serialNumber && hasSimulatedDeviceSerialNumber(*serialNumber);
}

korvalund::analytics::Model& Model::getAnalyticsModel() const
{
    return shared->analytics;
}

juce::ValueTree Model::getRoot() const
{
    return shared->root;
}

void Model::callEachListener(const std::function<void(Listener&)>& call) const
{
    KC_ASSERT_MESSAGE_THREAD();
    // A listener may drop the last copy of the model that is calling it.
    const auto keepAlive = shared;
    keepAlive->listeners.call(call);
}

bool isDeviceTreeOrChild(const juce::ValueTree& tree, const juce::ValueTree& device)
{
    if (! device.isValid())
        return false;
    return tree.hasType(device::deviceTreeType) || tree.isAChildOf(device);
}

bool hasSimulatedDeviceSerialNumber(const juce::String& serialNumber)
{
    return serialNumber.length() > 4 && serialNumber[2] == 'V' && serialNumber[3] == 'D';
}

} // namespace tamberly
