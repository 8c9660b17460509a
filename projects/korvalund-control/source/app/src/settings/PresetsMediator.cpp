#include "app/PresetsMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "model/TreeSchema.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PresetActions.h"

#include "vov/StoredNumber.h"

#include "korvalund/documents/UntrustedXml.h"

#include "utils/Log.h"


namespace tamberly
{

namespace presetFile
{

std::optional<PresetFileSummary> read(const void* data, std::size_t size)
{
    if (size == 0 || size > maximumSize)
        return std::nullopt;
    const auto xml = korvalund::parseUntrustedXml(data, size);
    if (xml == nullptr)
        return std::nullopt;
    const auto tree = juce::ValueTree::fromXml(*xml);
    if (! tree.hasType(presetsTreeConstants::presetSubTreeType))
        return std::nullopt;
    const auto device = tree.getChildWithName(deviceTreeConstants::deviceTreeType);
    if (! device.hasProperty(deviceTreeConstants::productId))
        return std::nullopt;
    const auto productId = vov::storedNumber::toInt64Or(device[deviceTreeConstants::productId], -1);
    if (productId < 0 || productId > static_cast<juce::int64>(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;

    PresetFileSummary summary { PresetMetadata::fromValueTree(tree), static_cast<std::uint32_t>(productId) };
    if (summary.metadata.name.trim().isEmpty())
        return std::nullopt;
    return summary;
}

std::optional<PresetFileSummary> read(const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > static_cast<juce::int64>(maximumSize))
        return std::nullopt;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData(bytes))
        return std::nullopt;
    return read(bytes.getData(), bytes.getSize());
}

} // namespace presetFile

PresetsMediator::PresetsMediator(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    dispatcher.addListener(*this);
}

PresetsMediator::~PresetsMediator()
{
    dispatcher.removeListener(*this);
}

void PresetsMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto* import = action.to<actions::ImportPresets>();
    if (import == nullptr)
        return;

    using FailReason = actions::NotifyPresetImportFailed::FailReason;
    std::optional<FailReason> lastFailure;
    const auto shownProduct = model.getProductId();
    for (const auto& file : import->files)
    {
        const auto summary = presetFile::read(file);
        if (! summary)
        {
            utils::log::warning("presets", "Not a readable preset: " + file.getFullPathName().toStdString());
            lastFailure = FailReason::notAReadablePreset;
            continue;
        }
        if (! shownProduct || summary->productId != *shownProduct)
        {
            lastFailure = FailReason::otherProduct;
            continue;
        }
        if (model.hasPreset(summary->metadata.name))
            model.updatePreset(summary->metadata.name, summary->metadata);
        else
            model.addPreset(summary->metadata);
    }

    if (lastFailure)
        dispatcher.dispatch<actions::NotifyPresetImportFailed>(*lastFailure, import->method);
    if (import->method == actions::ImportPresets::Method::secondLaunch)
        dispatcher.dispatch<actions::BringAllWindowsToFront>();
}

} // namespace tamberly
