/*
 * Keeps the state of a device firmware update in one child node of the model's root.
 * setFirmwareUpdate and the cache store create that node on demand, while the status, progress and
 * time setters do nothing until it exists. The getters look the node up again on each call and
 * report a missing value as nullopt or an invalid tree. The node can also hold copies of device
 * trees, found by serial number, and these survive clearFirmwareUpdate. The needs-update flag is
 * separate and sits in the device subtree.
 */
#include "model/Model.h"
#include "model/TreeSchema.h"

#include "ModelSetters.h"
#include "TreeValues.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace update = deviceFirmwareUpdateTreeConstants;

std::optional<juce::String> readText(const juce::ValueTree& node, const juce::Identifier& property)
{
    // An absent property has to stay distinct from empty text: toString on a missing value would
    // give an empty string.
    if (! node.hasProperty(property))
        return std::nullopt;
    return node[property].toString();
}

juce::ValueTree findCache(const juce::ValueTree& updateNode, const juce::String& serialNumber)
{
    // A cache without a serial number is skipped before the comparison, since a search for empty
    // text would otherwise match it. The result is a handle to the live node, so callers can
    // remove it from its parent.
    for (const auto& child : updateNode)
        if (child.hasType(update::deviceCacheTreeType) && child.hasProperty(deviceTreeConstants::serialNumber)
            && child[deviceTreeConstants::serialNumber].toString() == serialNumber)
            return child;
    return {};
}

} // namespace

juce::ValueTree Model::getDeviceFirmwareUpdateTree() const
{
    return getRoot().getChildWithName(update::deviceFirmwareUpdateTreeType);
}

void Model::setFirmwareUpdate(const FirmwareUpdate& record)
{
    auto node = modelSetters::getOrCreateChild(getRoot(), update::deviceFirmwareUpdateTreeType);
    // A ValueTree is a reference to its node, so these writes change the shared tree. No listener
    // is called here.
    node.setProperty(update::serialNumberOfDeviceBeingUpdated, record.serialNumber, nullptr);
    node.setProperty(update::productNameOfDeviceToUpdate, record.productName, nullptr);
    node.setProperty(update::targetFirmwareVersion, record.targetFirmwareVersion, nullptr);
    node.setProperty(update::shouldTurnOffMsdMode, record.shouldTurnOffMsdMode, nullptr);
    // Stored as the enumerator's integer, so renumbering the enumerators would change what
    // getFirmwareUpdateHandler makes of a tree already written.
    node.setProperty(update::handler, static_cast<int>(record.handler), nullptr);
}

void Model::setFirmwareUpdateStatus(const firmwareUpdate::Status& status)
{
    auto node = getDeviceFirmwareUpdateTree();
    if (! node.isValid())
        return;
    // The old status goes first because getChildWithName returns the first match and would keep
    // finding the stale one. On the first call there is no status child, and removing an invalid
    // child does nothing.
    node.removeChild(node.getChildWithName(update::statusTreeType), nullptr);
    node.appendChild(firmwareUpdate::toValueTree(status), nullptr);
    callListeners(&Listener::onDeviceFirmwareUpdateStatusChanged);
}

void Model::setFirmwareUpdateProgress(float progress)
{
    auto node = getDeviceFirmwareUpdateTree();
    if (! node.isValid())
        return;
    node.setProperty(update::progress, progress, nullptr);
    callListeners(&Listener::onDeviceFirmwareUpdateProgressChanged, progress);
}

void Model::setFirmwareUpdateTimeRemaining(const juce::RelativeTime& timeRemaining)
{
    // With nothing stored the optional compares unequal to every time, so the first call gets
    // through.
    if (getFirmwareUpdateTimeRemaining() == timeRemaining)
        return;
    auto node = getDeviceFirmwareUpdateTree();
    if (! node.isValid())
        return;
    node.setProperty(update::timeRemaining, timeRemaining.inMilliseconds(), nullptr);
    callListeners(&Listener::onDeviceFirmwareUpdateTimeRemainingChanged, *this);
}

void Model::clearFirmwareUpdate()
{
    auto node = getDeviceFirmwareUpdateTree();
    if (! node.isValid())
        return;
    // This also drops the progress and the time remaining, so their getters return nullopt
    // afterwards.
    node.removeAllProperties(nullptr);
    node.removeChild(node.getChildWithName(update::statusTreeType), nullptr);
    // The cache outlives the update: the user's settings go back on the device when it returns.
    if (! node.getChildWithName(update::deviceCacheTreeType).isValid())
        getRoot().removeChild(node, nullptr);
    callListeners(&Listener::onDeviceFirmwareUpdateStatusChanged);
}

void Model::storeFirmwareUpdateDeviceCache()
{
    // The overload below stores the copy without telling listeners, so the callback here is what
    // reports the change.
    storeFirmwareUpdateDeviceCache(getDeviceSubtree().createCopy());
    callListeners(&Listener::onDeviceFirmwareUpdateCacheUpdated, *this);
}

void Model::storeFirmwareUpdateDeviceCache(juce::ValueTree device)
{
    // Created when missing, so a cache can be stored before setFirmwareUpdate has been called.
    auto node = modelSetters::getOrCreateChild(getRoot(), update::deviceFirmwareUpdateTreeType);
    juce::ValueTree cache(update::deviceCacheTreeType);
    // The content moves into a node of the cache type, which is the type the lookups search for.
    // Children are copied deeply, because a node can have only one parent.
    cache.copyPropertiesAndChildrenFrom(device, nullptr);
    // One cache per device: a newer copy of the same device replaces the older one in place.
    const auto serialNumber = readText(cache, deviceTreeConstants::serialNumber);
    // A copy without a serial number matches nothing and is appended as a further cache.
    const auto previous = serialNumber ? findCache(node, *serialNumber) : juce::ValueTree {};
    if (previous.isValid())
    {
        // The position matters because the calls without a serial number use the first cache. With
        // caches A and B, a new A returns to index 0 and is still the one they find; appending it
        // would put B first.
        const auto index = node.indexOf(previous);
        node.removeChild(index, nullptr);
        node.addChild(cache, index, nullptr);
        return;
    }
    node.appendChild(cache, nullptr);
}

void Model::clearFirmwareUpdateDeviceCache()
{
    auto node = getDeviceFirmwareUpdateTree();
    // Without a serial number the first cache is the one removed; caches of other devices stay.
    const auto cache = node.getChildWithName(update::deviceCacheTreeType);
    if (! cache.isValid())
        return;
    node.removeChild(cache, nullptr);
    callListeners(&Listener::onDeviceFirmwareUpdateCacheUpdated, *this);
}

void Model::clearFirmwareUpdateDeviceCache(const juce::String& serialNumber)
{
    auto node = getDeviceFirmwareUpdateTree();
    const auto cache = findCache(node, serialNumber);
    if (! cache.isValid())
        return;
    node.removeChild(cache, nullptr);
    callListeners(&Listener::onDeviceFirmwareUpdateCacheUpdated, *this);
}

void Model::setDeviceNeedsFirmwareUpdate(bool needsUpdate)
{
    modelSetters::setOnNode(getDeviceSubtree(), deviceTreeConstants::needsFirmwareUpdate, needsUpdate);
}

std::optional<firmwareUpdate::Status> Model::getFirmwareUpdateStatus() const
{
    const auto status = getDeviceFirmwareUpdateTree().getChildWithName(update::statusTreeType);
    if (! status.isValid())
        return std::nullopt;
    return firmwareUpdate::fromValueTree(status);
}

bool Model::isFirmwareUpdateAvailable() const
{
    const auto status = getFirmwareUpdateStatus();
    return status && std::holds_alternative<firmwareUpdate::Available>(*status);
}

bool Model::isFirmwareUpdateInProgress() const
{
    const auto status = getFirmwareUpdateStatus();
    return status && std::holds_alternative<firmwareUpdate::InProgress>(*status);
}

std::optional<float> Model::getFirmwareUpdateProgress() const
{
    const auto node = getDeviceFirmwareUpdateTree();
    if (! node.hasProperty(update::progress))
        return std::nullopt;
    return static_cast<float>(vov::storedNumber::toDoubleOr(node[update::progress], 0.0));
}

std::optional<juce::RelativeTime> Model::getFirmwareUpdateTimeRemaining() const
{
    const auto node = getDeviceFirmwareUpdateTree();
    if (! node.hasProperty(update::timeRemaining))
        return std::nullopt;
    // Milliseconds are the unit that setFirmwareUpdateTimeRemaining stores.
    return juce::RelativeTime::milliseconds(vov::storedNumber::toInt64Or(node[update::timeRemaining], 0));
}

std::optional<juce::String> Model::getFirmwareUpdateDeviceSerialNumber() const
{
    return readText(getDeviceFirmwareUpdateTree(), update::serialNumberOfDeviceBeingUpdated);
}

std::optional<ProductName> Model::getFirmwareUpdateDeviceProductName() const
{
    if (auto name = readText(getDeviceFirmwareUpdateTree(), update::productNameOfDeviceToUpdate))
        return ProductName(*name);
    return std::nullopt;
}

std::optional<juce::String> Model::getFirmwareUpdateTargetVersion() const
{
    return readText(getDeviceFirmwareUpdateTree(), update::targetFirmwareVersion);
}

std::optional<bool> Model::getFirmwareUpdateShouldTurnOffMsdMode() const
{
    return treeValues::readOptionalBool(getDeviceFirmwareUpdateTree(), update::shouldTurnOffMsdMode);
}

std::optional<FirmwareUpdate::Handler> Model::getFirmwareUpdateHandler() const
{
    const auto node = getDeviceFirmwareUpdateTree();
    if (! node.hasProperty(update::handler))
        return std::nullopt;
    // A settings file may hold any number; only the known paths are paths.
    switch (vov::storedNumber::toIntOr(node[update::handler], 0))
    {
        case static_cast<int>(FirmwareUpdate::Handler::app):
            return FirmwareUpdate::Handler::app;
        case static_cast<int>(FirmwareUpdate::Handler::vov):
            return FirmwareUpdate::Handler::vov;
        default:
            return std::nullopt;
    }
}

juce::ValueTree Model::getFirmwareUpdateDeviceCache() const
{
    return getDeviceFirmwareUpdateTree().getChildWithName(update::deviceCacheTreeType);
}

juce::ValueTree Model::getFirmwareUpdateDeviceCache(const juce::String& serialNumber) const
{
    return findCache(getDeviceFirmwareUpdateTree(), serialNumber);
}

bool Model::hasFirmwareUpdateDeviceCache(const juce::String& serialNumber) const
{
    return findCache(getDeviceFirmwareUpdateTree(), serialNumber).isValid();
}

bool Model::getDeviceNeedsFirmwareUpdate() const
{
    // An absent flag reads as false.
    return treeValues::readOptionalBool(getDeviceSubtree(), deviceTreeConstants::needsFirmwareUpdate).value_or(false);
}

} // namespace tamberly
