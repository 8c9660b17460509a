/*
 * Keeps the model's view state in a juce::ValueTree: active page and window, modal dialog,
 * preferences page, warnings to skip, window geometry and saved settings per device. Getters look
 * their node up afresh on each call and turn a missing or unreadable value into a default or an
 * empty optional. Setters write without an undo manager and then call the listeners, so a listener
 * that reads the model sees the new value; many first compare with the current value and stay
 * silent when nothing changes. The page functions at the end derive from this and other model
 * state which pages can be shown.
 */
#include "model/Model.h"
#include "model/ModelTrees.h"
#include "model/StoredNames.h"
#include "model/TreeSchema.h"
#include "model/WindowPosition.h"

#include "ModelSetters.h"
#include "TreeValues.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tamberly
{

namespace
{

namespace view = viewTreeConstants;
namespace saved = savedViewSettingsConstants;

const juce::Identifier& preferencesPageProperty()
{
    // A function-local static is built on the first call and then reused, so the name is not
    // looked up in JUCE's identifier pool again on each access.
    static const juce::Identifier property("preferences-page");
    return property;
}

const juce::Identifier& windowPositionProperty()
{
    static const juce::Identifier property("windowPosition");
    return property;
}

// Returns the first entry with this serial number, or an invalid tree. The result refers to the
// same node as the one in the saved tree, so writing to it changes the model. An entry without a
// serial number reads as empty text and matches only an empty search.
juce::ValueTree findSavedSettings(const juce::ValueTree& saved, const juce::String& serialNumber)
{
    for (const auto& child : saved)
        if (child.hasType(saved::deviceViewSettingsType)
            && child[deviceTreeConstants::serialNumber].toString() == serialNumber)
            return child;
    return {};
}

// The device pages that a product does not have.
const std::vector<std::pair<Page, std::vector<vov::ProductId>>>& deviceOnlyPages()
{
    // Each page lists the products that lack it, so a product named nowhere has all three. For
    // example, 0x4E18 keeps the mixer but loses routing and metering, while 0x4E12 loses metering
    // alone.
    static const std::vector<std::pair<Page, std::vector<vov::ProductId>>> pages {
        { Page::mixerPage, { 0x4E10, 0x4E11 } },
        { Page::routingPage, { 0x4E10, 0x4E11, 0x4E18, 0x4E19 } },
        { Page::meteringPage, { 0x4E10, 0x4E11, 0x4E12, 0x4E18, 0x4E19, 0x4E1A } },
    };
    return pages;
}

// An unsupported device without a download address gives false, so on its own it does not bring up
// the unsupported page in page::getAllAvailable.
bool hasDownloadLink(const std::optional<UnsupportedDevice>& device)
{
    return device && device->getDownloadUrl().has_value();
}

} // namespace

juce::ValueTree Model::getViewSubtree() const
{
    return getRoot().getChildWithName(view::viewTreeType);
}

juce::ValueTree Model::getModalSubtree() const
{
    return getViewSubtree().getChildWithName(modalsTreeConstants::modalTreeType);
}

juce::ValueTree Model::getActivePageSubtree() const
{
    return getViewSubtree().getChildWithName(activePageTreeConstants::activePageTreeType);
}

juce::ValueTree Model::getSkippedWarningModalsSubtree() const
{
    return getViewSubtree().getChildWithName(skippedWarningModalsConstants::skippedWarningModalsType);
}

// The two fallbacks differ: with no page stored the consent page is active, while stored text that
// names no known page reads as the disconnected page.
Page Model::getActivePage() const
{
    const auto node = getActivePageSubtree();
    if (! node.hasProperty(activePageTreeConstants::pageName))
        return Page::analyticsConsentPage;
    return page::deserialise(node[activePageTreeConstants::pageName].toString()).value_or(Page::deviceDisconnectedPage);
}

void Model::setActivePage(Page activePage)
{
    // The hasProperty test matters on first use. Without it, setting the consent page on an empty
    // node would look like no change, because getActivePage already answers with that page, and
    // nothing would be written or announced.
    if (getActivePageSubtree().hasProperty(activePageTreeConstants::pageName) && getActivePage() == activePage)
        return;
    getActivePageSubtree().setProperty(activePageTreeConstants::pageName, page::serialise(activePage), nullptr);
    callListeners(&Listener::onActivePageChanged, getActivePage());
}

// An absent property means no active window; text that is present but unknown reads as the
// application window.
std::optional<Window> Model::getActiveWindow() const
{
    const auto node = getViewSubtree();
    if (! node.hasProperty(view::activeWindow))
        return std::nullopt;
    return window::deserialise(node[view::activeWindow].toString()).value_or(Window::application);
}

void Model::setActiveWindow(std::optional<Window> activeWindow)
{
    if (getActiveWindow() == activeWindow)
        return;
    // No window is stored by removing the property, which is the state getActiveWindow reports as
    // an empty optional.
    if (activeWindow)
        getViewSubtree().setProperty(view::activeWindow, window::serialise(*activeWindow), nullptr);
    else
        getViewSubtree().removeProperty(view::activeWindow, nullptr);
    callListeners(&Listener::onActiveWindowChanged, activeWindow);
}

juce::String Model::getSelectedPreferencesPage() const
{
    return getViewSubtree()[preferencesPageProperty()].toString();
}

void Model::setSelectedPreferencesPage(const juce::String& name)
{
    // A missing property and a stored empty name both read as empty text, so hasProperty is needed
    // for an empty name to be written the first time.
    if (getViewSubtree().hasProperty(preferencesPageProperty()) && getSelectedPreferencesPage() == name)
        return;
    getViewSubtree().setProperty(preferencesPageProperty(), name, nullptr);
    callListeners(&Listener::onSelectedPreferencesPageChanged, *this);
}

std::optional<Modal::Dialog> Model::getCurrentModalDialog() const
{
    const auto node = getModalSubtree();
    if (! node.isValid())
        return std::nullopt;
    return Modal::fromString(node[modalsTreeConstants::modalDialogType].toString());
}

// The modal child's existence alone marks a dialog as open, whatever its text says. Closing
// therefore has to remove the node, not blank its property.
bool Model::hasCurrentModalDialog() const
{
    return getModalSubtree().isValid();
}

void Model::setCurrentModalDialog(Modal::Dialog dialog)
{
    // Read before the tree changes, because listeners are given the dialog that was replaced; they
    // get the new one from getCurrentModalDialog.
    const auto previous = getCurrentModalDialog();
    if (previous == dialog)
        return;
    auto viewNode = getViewSubtree();
    // The old node must go before the new one is appended, since getModalSubtree takes the first
    // child of this type and would keep finding the old dialog. With no dialog open the lookup
    // gives an invalid tree, and removing that does nothing.
    viewNode.removeChild(getModalSubtree(), nullptr);
    juce::ValueTree modal(modalsTreeConstants::modalTreeType);
    modal.setProperty(modalsTreeConstants::modalDialogType, Modal::toString(dialog), nullptr);
    viewNode.appendChild(modal, nullptr);
    callListeners(&Listener::onModalDialogChanged, previous);
}

void Model::clearCurrentModalDialog()
{
    if (! hasCurrentModalDialog())
        return;
    const auto previous = getCurrentModalDialog();
    getViewSubtree().removeChild(getModalSubtree(), nullptr);
    callListeners(&Listener::onModalDialogChanged, previous);
}

// Missing or unknown text counts as skip, so the welcome page is available only when show was
// stored explicitly.
WelcomePageState Model::getWelcomePageState() const
{
    return storedNames::fromString(
        storedNames::welcomePageState, getViewSubtree()[view::welcomePageDismissed].toString())
        .value_or(WelcomePageState::skip);
}

void Model::setWelcomePageState(WelcomePageState state)
{
    // There is no comparison with the current state here, so listeners are called even when the
    // same state is set again.
    getViewSubtree().setProperty(
        view::welcomePageDismissed, storedNames::toString(storedNames::welcomePageState, state), nullptr);
    callListeners(&Listener::onWelcomePageStateChanged, state);
}

// This state sits in its own child of the root, beside the view subtree. A missing node or unknown
// name reads as notRequired, which enables neither of the two pages tied to this stage.
Kd1UninstallationStage Model::getKd1UninstallationStage() const
{
    namespace kd1 = Kd1UninstallationTreeConstants;
    const auto node = getRoot().getChildWithName(kd1::kd1UninstallationTreeType);
    return storedNames::fromString(storedNames::kd1UninstallationStage, node[kd1::kd1UninstallationStage].toString())
        .value_or(Kd1UninstallationStage::notRequired);
}

void Model::setKd1UninstallationStage(Kd1UninstallationStage stage)
{
    namespace kd1 = Kd1UninstallationTreeConstants;
    modelSetters::getOrCreateChild(getRoot(), kd1::kd1UninstallationTreeType)
        .setProperty(
            kd1::kd1UninstallationStage, storedNames::toString(storedNames::kd1UninstallationStage, stage), nullptr);
    callListeners(&Listener::onKd1UninstallationStageChanged, *this);
}

void Model::addSkippedWarningModal(WarningModal warning)
{
    const auto name = storedNames::toString(storedNames::warningModal, warning);
    // The name becomes the type of a tree node, and JUCE requires that to be non-empty. A warning
    // without a stored name is dropped without a notification.
    if (name.isEmpty())
        return;
    // Adding the same warning twice appends two children; getSkippedWarningModals collects them
    // into a set, so callers see it once.
    getSkippedWarningModalsSubtree().appendChild(juce::ValueTree(name), nullptr);
    callListeners(&Listener::onSkippedWarningModalsChanged, *this);
}

std::set<WarningModal> Model::getSkippedWarningModals() const
{
    std::set<WarningModal> warnings;
    // Children whose type is not a known warning name are passed over.
    for (const auto& child : getSkippedWarningModalsSubtree())
        if (const auto warning = storedNames::fromString(storedNames::warningModal, child.getType().toString()))
            warnings.insert(*warning);
    return warnings;
}

PeakAutoResetDuration Model::getPeakAutoResetDuration() const
{
    return juce::VariantConverter<PeakAutoResetDuration>::fromVar(getViewSubtree()[view::peakAutoResetDuration]);
}

void Model::setPeakAutoResetDuration(PeakAutoResetDuration duration)
{
    if (getPeakAutoResetDuration() == duration)
        return;
    getViewSubtree().setProperty(
        view::peakAutoResetDuration, juce::VariantConverter<PeakAutoResetDuration>::toVar(duration), nullptr);
    callListeners(&Listener::onPeakAutoResetDurationChanged, *this);
}

std::optional<juce::Point<int>> Model::getApplicationWindowPosition() const
{
    const auto node = getViewSubtree();
    // Absence is reported separately so that a position never stored is not confused with the
    // point 0, 0.
    if (! node.hasProperty(windowPositionProperty()))
        return std::nullopt;
    return juce::VariantConverter<juce::Point<int>>::fromVar(node[windowPositionProperty()]);
}

void Model::setApplicationWindowPosition(juce::Point<int> position)
{
    if (getApplicationWindowPosition() == position)
        return;
    getViewSubtree().setProperty(
        windowPositionProperty(), juce::VariantConverter<juce::Point<int>>::toVar(position), nullptr);
    callListeners(&Listener::onApplicationWindowPositionChanged, *this);
}

std::optional<DeviceWindowSize> Model::getApplicationWindowSize() const
{
    const auto node = getViewSubtree().getChildWithName(DeviceWindowSize::valueTreeType);
    if (! node.isValid())
        return std::nullopt;
    return DeviceWindowSize::fromValueTree(node);
}

void Model::setApplicationWindowSize(const DeviceWindowSize& size)
{
    if (getApplicationWindowSize() == size)
        return;
    auto viewNode = getViewSubtree();
    // Removes the previous size first, as getApplicationWindowSize reads only the first child of
    // this type.
    viewNode.removeChild(viewNode.getChildWithName(DeviceWindowSize::valueTreeType), nullptr);
    viewNode.appendChild(size.toValueTree(), nullptr);
    callListeners(&Listener::onApplicationWindowSizeChanged, *this);
}

void Model::setDeviceViewSettings(const DeviceViewSettings& settings)
{
    auto savedNode = modelSetters::getOrCreateChild(getViewSubtree(), saved::savedViewSettingsType);
    const auto replacement = DeviceViewSettings::toValueTree(settings);
    // An entry keeps its place among the others; properties the new settings lack go.
    if (auto entry = findSavedSettings(savedNode, settings.serialNumber); entry.isValid())
        entry.copyPropertiesFrom(replacement, nullptr);
    else
        savedNode.appendChild(replacement, nullptr);
    callListeners(&Listener::onDeviceViewSettingsChanged, *this, settings);
}

void Model::setDeviceViewSettings(const std::vector<DeviceViewSettings>& settings)
{
    // Returning here also avoids creating the saved settings node when there is nothing to put in
    // it.
    if (settings.empty())
        return;
    auto savedNode = modelSetters::getOrCreateChild(getViewSubtree(), saved::savedViewSettingsType);
    // Entries by serial number, the first of each as findSavedSettings finds it: a settings file
    // holds one entry per device ever shown, and searching them all for each made a restore
    // quadratic, long enough to freeze the start.
    std::unordered_map<std::string, juce::ValueTree> entries;
    for (const auto& child : savedNode)
        if (child.hasType(saved::deviceViewSettingsType))
            entries.try_emplace(child[deviceTreeConstants::serialNumber].toString().toStdString(), child);
    for (const auto& each : settings)
    {
        const auto replacement = DeviceViewSettings::toValueTree(each);
        // A new entry goes into the map and the tree as the same shared node. If serial A occurs
        // twice in the input, the first is appended and the second is copied into that node,
        // leaving one entry with the later properties. Listeners are still called for both.
        if (const auto [entry, added] = entries.try_emplace(each.serialNumber.toStdString(), replacement); added)
            savedNode.appendChild(replacement, nullptr);
        else
            entry->second.copyPropertiesFrom(replacement, nullptr);
        callListeners(&Listener::onDeviceViewSettingsChanged, *this, each);
    }
}

// Gives an empty optional when no device serial number is known. If the device has no saved entry,
// DeviceViewSettings::fromValueTree receives an invalid tree and decides the result.
std::optional<DeviceViewSettings> Model::getSavedViewSettingsForCurrentDevice() const
{
    const auto serialNumber = getDeviceSerialNumber();
    if (! serialNumber)
        return std::nullopt;
    return DeviceViewSettings::fromValueTree(getSavedViewSettingsSubtreeForDevice(*serialNumber));
}

juce::ValueTree Model::getSavedViewSettingsSubtreeForDevice(const juce::String& serialNumber) const
{
    return findSavedSettings(getViewSubtree().getChildWithName(saved::savedViewSettingsType), serialNumber);
}

namespace page
{

// Returns either one page that excludes the rest or the set of device pages the product has.
std::unordered_set<Page> getAllAvailable(const Model& model)
{
    using Consent = korvalund::analytics::Model::Consent;
    // The order is the priority, as the first condition that holds wins. With consent not asked
    // and no device connected, only the consent page is returned; moving an entry changes which
    // page hides the others.
    const std::array<std::pair<bool, Page>, 10> onlyPages { {
        { model.getWelcomePageState() == WelcomePageState::show, Page::welcomePage },
        { model.getAnalyticsConsent() == Consent::notAsked, Page::analyticsConsentPage },
        { model.getKd1UninstallationStage() == Kd1UninstallationStage::required, Page::legacyDeviceOnboardingPage },
        { model.getKd1UninstallationStage() == Kd1UninstallationStage::offered, Page::kd1UninstallPrompt },
        { model.getDeviceNeedsAppUpdate(), Page::appNeedsUpdatePage },
        { model.getFirmwareUpdateStatus().has_value(), Page::deviceFirmwareUpdatePage },
        { model.getFactoryResetState().has_value(), Page::factoryResetPage },
        { hasDownloadLink(model.getUnsupportedDevice()), Page::deviceUnsupportedPage },
        { ! model.hasDevice(), Page::deviceDisconnectedPage },
        { model.getPowerMode().isInLowPowerMode(), Page::lowPowerPage },
    } };
    for (const auto& [applies, only] : onlyPages)
        if (applies)
            return { only };

    std::unordered_set<Page> pages { Page::inputsPage };
    // An unknown product becomes 0, which is in none of the exclusion lists, so it gets the inputs
    // page and all three others.
    const auto product = model.getProductId().value_or(0);
    for (const auto& [devicePage, excluded] : deviceOnlyPages())
        if (std::find(excluded.begin(), excluded.end(), product) == excluded.end())
            pages.insert(devicePage);
    return pages;
}

// These are the pages getAllAvailable can return together. A page added to deviceOnlyPages has to
// be added here too for both to agree.
bool isDevicePage(Page page)
{
    return page == Page::inputsPage || page == Page::mixerPage || page == Page::routingPage
        || page == Page::meteringPage;
}

} // namespace page

} // namespace tamberly
