#include "model/DeviceTree.h"
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/ModelLocalisation.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/FormatString.h"
#include "korvalund/platform/ValueTreeSearch.h"

#include "ModelSetters.h"

#include <algorithm>

namespace tamberly
{

namespace
{

namespace sources = routingSourcesTreeConstants;
using Reason = Model::RoutingSourcesUnavailableReason;

juce::Array<Routing> readRoutings(const std::vector<juce::ValueTree>& nodes)
{
    juce::Array<Routing> routings;
    for (const auto& node : nodes)
        routings.add(Routing::fromValueTree(node));
    return routings;
}

template <typename Keep>
juce::Array<RoutingSource> keepSources(juce::Array<RoutingSource> sources, Keep keep)
{
    sources.removeIf([&keep](const RoutingSource& source) { return ! keep(source); });
    return sources;
}

juce::Array<RoutingSource> withAvailableOnly(juce::Array<RoutingSource> sources)
{
    removeUnavailableChannels(sources);
    return sources;
}

bool nameContains(const RoutingSource& source, const char* text)
{
    return getChannelName(source).contains(text);
}

} // namespace

juce::ValueTree Model::getRoutingsSubtree() const
{
    return modelSetters::deviceChild(*this, routingsTreeConstants::routingsTreeType);
}

juce::ValueTree Model::getRoutingSourcesSubtree() const
{
    return modelSetters::deviceChild(*this, sources::routingSourcesTreeType);
}

bool Model::deviceSupportsRouting() const
{
    return getRoutingsSubtree().isValid();
}

std::optional<juce::Array<Routing>> Model::getRoutings(const juce::ValueTree& device)
{
    const auto node = device.getChildWithName(routingsTreeConstants::routingsTreeType);
    if (! node.isValid())
        return std::nullopt;
    juce::Array<Routing> routings;
    for (const auto& child : node)
        routings.add(Routing::fromValueTree(child));
    return routings;
}

std::optional<juce::Array<Routing>> Model::getRoutings() const
{
    return getRoutings(getDeviceSubtree());
}

void Model::setRoutings(const juce::Array<Routing>& routings)
{
    auto device = getDeviceSubtree();
    const auto previous = getRoutingsSubtree();
    if (! previous.isValid())
        return;
    // The new node, its unusable routes left out, is in place before the old one goes: a
    // listener called between the two writes still finds the device's routing.
    device.appendChild(buildRoutingsTree(routings), nullptr);
    device.removeChild(previous, nullptr);
    if (const auto stored = getRoutings())
        callListeners(&Listener::onModelRoutingsChanged, *stored);
}

void Model::clearRoutings()
{
    auto device = getDeviceSubtree();
    device.removeChild(device.getChildWithName(routingsTreeConstants::routingsTreeType), nullptr);
}

std::optional<juce::Array<Routing>> Model::getRoutingsForInputChannel(const InputChannel& input) const
{
    const auto node = getRoutingsSubtree();
    if (! node.isValid())
        return std::nullopt;
    return readRoutings(korvalund::findMatchingTrees(node, matchers::isRoutingForInput(input)));
}

juce::Array<Routing> Model::getRoutingsForOutputChannel(const OutputChannel& output) const
{
    const auto node = getRoutingsSubtree();
    if (! node.isValid())
        return {};
    return readRoutings(korvalund::findMatchingTrees(node, matchers::isRoutingForOutput(output)));
}

juce::Array<Routing> Model::getUserConfigurableRoutings() const
{
    auto routings = getRoutings().value_or(juce::Array<Routing> {});
    routings.removeIf(
        [this](const Routing& routing)
        {
            const auto output = getOutputChannel(routing.outputId);
            return ! output || ! isUserConfigurable(*output);
        });
    return routings;
}

juce::Array<Routing> Model::getInvalidUserConfigurableRoutings() const
{
    const auto sources = getRoutingSources();
    auto routings = getUserConfigurableRoutings();
    routings.removeIf(
        [&sources](const Routing& routing)
        {
            const auto pair = getStereoRoutingSource(routing.inputId, sources);
            return pair && pair->isAvailable;
        });
    return routings;
}

std::optional<RoutingSource> Model::getSourceRoutedToOutputChannel(const OutputChannel& output) const
{
    const auto routings = getRoutingsForOutputChannel(output);
    if (routings.isEmpty())
        return std::nullopt;
    const auto source = routings.getReference(0).inputId;
    if (isStereo(output))
    {
        if (auto pair = getStereoRoutingSource(source))
            return RoutingSource { std::move(*pair) };
        return std::nullopt;
    }
    if (auto mono = getMonoRoutingSource(source))
        return RoutingSource { std::move(*mono) };
    return std::nullopt;
}

juce::Array<RoutingSourceGroup> Model::getRoutingSourceGroups(const juce::ValueTree& device)
{
    juce::Array<RoutingSourceGroup> groups;
    const auto node = device.getChildWithName(sources::routingSourcesTreeType);
    if (! node.isValid())
        return groups;
    for (const auto& child : korvalund::findMatchingChildren(node, matchers::isRoutingSourceGroup()))
        groups.add(RoutingSourceGroup::fromValueTree(child));
    return groups;
}

juce::Array<RoutingSourceGroup> Model::getRoutingSourceGroups() const
{
    return getRoutingSourceGroups(getDeviceSubtree());
}

juce::Array<RoutingSource> Model::getRoutingSources(const juce::ValueTree& device)
{
    juce::Array<RoutingSource> sources;
    for (const auto& group : getRoutingSourceGroups(device))
        sources.addArray(group.sources);
    return sources;
}

juce::Array<RoutingSource> Model::getRoutingSources() const
{
    return getRoutingSources(getDeviceSubtree());
}

juce::Array<RoutingSource> Model::getAvailableRoutingSources() const
{
    return withAvailableOnly(getRoutingSources());
}

juce::Array<RoutingSource> Model::getAdatRoutingSources() const
{
    return keepSources(getRoutingSources(), [](const RoutingSource& s) { return nameContains(s, "ADAT"); });
}

juce::Array<RoutingSource> Model::getAvailableAdatRoutingSources() const
{
    return withAvailableOnly(getAdatRoutingSources());
}

juce::Array<RoutingSource> Model::getSpdifRoutingSources() const
{
    return keepSources(getRoutingSources(), [](const RoutingSource& s) { return nameContains(s, "S/PDIF"); });
}

juce::Array<RoutingSource> Model::getAvailableSpdifRoutingSources() const
{
    return withAvailableOnly(getSpdifRoutingSources());
}

std::optional<StereoRoutingSource> Model::getStereoRoutingSource(
    const vov::SourceId& id, const juce::Array<RoutingSource>& sources)
{
    for (const auto& source : sources)
        if (const auto* pair = std::get_if<StereoRoutingSource>(&source))
            if (pair->left.id == id || pair->right.id == id)
                return *pair;
    return std::nullopt;
}

std::optional<StereoRoutingSource> Model::getStereoRoutingSource(const vov::SourceId& id) const
{
    return getStereoRoutingSource(id, getRoutingSources());
}

std::optional<MonoRoutingSource> Model::getMonoRoutingSource(
    const vov::SourceId& id, const juce::Array<RoutingSource>& sources)
{
    const auto pair = getStereoRoutingSource(id, sources);
    if (! pair)
        return std::nullopt;
    return pair->left.id == id ? pair->left : pair->right;
}

std::optional<MonoRoutingSource> Model::getMonoRoutingSource(const vov::SourceId& id) const
{
    return getMonoRoutingSource(id, getRoutingSources());
}

bool Model::isRoutingSourceAvailable(const vov::SourceId& id) const
{
    const auto pair = getStereoRoutingSource(id);
    return pair && pair->isAvailable;
}

void Model::setRoutingSourceAvailable(const vov::SourceId& id, bool available)
{
    const auto pair = getStereoRoutingSource(id);
    if ((pair && pair->isAvailable == available) || (! pair && ! available))
        return;
    const auto sourcesNode = getRoutingSourcesSubtree();
    if (! sourcesNode.isValid())
        return;
    const auto node = korvalund::findMatchingTree(sourcesNode, matchers::hasMatchingInputId(id));
    auto parent = node.getParent();
    if (! node.hasType(sources::monoRoutingSourceTreeType) || ! parent.hasType(sources::stereoRoutingSourceTreeType))
        return;
    parent.setProperty(commonTreeConstants::isAvailable, available, nullptr);
    callListeners(&Listener::onRoutingSourceAvailabilityChanged, *this);
}

std::optional<Model::RoutingSourcesUnavailableReason> Model::getRoutingSourcesUnavailableReason() const
{
    const auto rate = getSampleRate();
    if (! rate)
        return std::nullopt;
    if (rate->value > 96000)
        return Reason::sampleRateAbove96k;
    const auto mode = getDigitalIoMode();
    if (! mode)
        return std::nullopt;
    const auto isLowBand = rate->value <= 48000;
    const auto offered = getAvailableDigitalIoModes();
    if (std::find(offered.begin(), offered.end(), vov::DigitalIoMode::dualAdat) != offered.end())
    {
        const auto isDualAdat = *mode == vov::DigitalIoMode::dualAdat;
        if (isLowBand)
            return isDualAdat ? Reason::spdifInputs : Reason::adatInputs9To16;
        return isDualAdat ? Reason::spdifAndAdatInputs9To16 : Reason::adatInputs5To16;
    }
    if (*mode == vov::DigitalIoMode::opticalSpdif)
        return Reason::allAdatChannels;
    if (! isLowBand)
        return Reason::adatInputs5To8;
    return std::nullopt;
}

juce::String Model::routingSourcesUnavailableReasonToString(RoutingSourcesUnavailableReason reason)
{
    namespace keys = modelLocalisation::keys;
    const auto withInputs = [](const juce::Identifier& key, const char* inputs) {
        return korvalund::formatString(modelLocalisation::localise(key), { { "Inputs", inputs } });
    };

    switch (reason)
    {
        case Reason::adatInputs9To16:
            return withInputs(keys::adatInputsPartiallyUnavailable, "9-16");
        case Reason::spdifInputs:
            return modelLocalisation::localise(keys::spdifInputsUnavailable);
        case Reason::adatInputs5To16:
            return withInputs(keys::adatInputsPartiallyUnavailable, "5-16");
        case Reason::spdifAndAdatInputs9To16:
            return withInputs(keys::spdifChannelsUnavailableAndAdatInputsPartiallyUnavailable, "9-16");
        case Reason::allAdatChannels:
            return modelLocalisation::localise(keys::adatChannelsUnavailable);
        case Reason::adatInputs5To8:
            return withInputs(keys::adatInputsPartiallyUnavailable, "5-8");
        case Reason::sampleRateAbove96k:
            return korvalund::formatString(
                modelLocalisation::localise(keys::mixInputsAndOtherChannelsUnavailableAtSampleRate),
                { { "SampleRate", "96 kHz" } });
    }
    return {};
}

void removeUnavailableChannels(juce::Array<RoutingSource>& sources)
{
    sources.removeIf(
        [](const RoutingSource& source)
        {
            const auto* pair = std::get_if<StereoRoutingSource>(&source);
            return pair != nullptr && ! pair->isAvailable;
        });
}

} // namespace tamberly
