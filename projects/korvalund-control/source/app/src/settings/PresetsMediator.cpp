#include "app/PresetsMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "model/FlattenedGroups.h"
#include "model/PresetName.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PresetActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include "utils/Log.h"

#include <cmath>

namespace tamberly
{

namespace
{

using PresetFailReason = actions::NotifyPresetImportFailed::FailReason;
using PresetImportMethod = actions::ImportPresets::Method;

void logPresetProblem(const juce::String& message)
{
    utils::log::warning("presets", message.toStdString());
}

bool isPresetFile(const juce::File& file)
{
    return ! file.getFileName().startsWithChar('.') && file.getFileName().endsWith(presetFile::fileExtension);
}

// A preset file is outside input: only the inputs and mixes the shown device has are kept, and
// each gain is held inside the shown input's own range, never the range the file claims.
DeviceState confineToShownDevice(DeviceState preset, const DeviceState& shown)
{
    const auto shownInputs = flattenInputGroups(shown.inputGroups);
    for (auto& group : preset.inputGroups)
    {
        juce::Array<InputChannel> kept;
        for (auto channel : group.channels)
        {
            const auto own = InputChannel::findById(shownInputs, channel.id);
            if (! own)
                continue;
            auto& gain = channel.controls.preampGain;
            channel.controls.preampGainRange = own->controls.preampGainRange;
            if (gain && (! std::isfinite(gain->toGain()) || ! own->controls.preampGainRange))
                gain.reset();
            else if (gain)
                gain
                    = std::clamp(*gain, own->controls.preampGainRange->minimum, own->controls.preampGainRange->maximum);
            kept.add(channel);
        }
        group.channels = kept;
    }
    juce::Array<Mix> mixes;
    for (const auto& mix : preset.mixes)
        if (std::any_of(shown.mixes.begin(), shown.mixes.end(), [&](const Mix& own) { return own.id == mix.id; }))
            mixes.add(mix);
    preset.mixes = mixes;
    return preset;
}

} // namespace

PresetsMediator::PresetsMediator(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    dispatcher.addListener(*this);
    model.addListener(*this, true);
}

PresetsMediator::~PresetsMediator()
{
    model.removeListener(*this);
    dispatcher.removeListener(*this);
}

std::optional<juce::File> PresetsMediator::getPresetFile(const juce::String& name) const
{
    const auto product = model.getProductName();
    if (! product || ! presetName::check(name))
        return std::nullopt;
    if (const auto folder = presetFile::getFolder(*product))
        return folder->getChildFile(name + presetFile::fileExtension);
    return std::nullopt;
}

void PresetsMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto* a = action.to<actions::SavePreset>())
        save(a->name);
    else if (const auto* a = action.to<actions::LoadPreset>())
        load(a->name);
    else if (const auto* a = action.to<actions::OverwritePreset>())
        overwrite(a->name);
    else if (const auto* a = action.to<actions::RenamePreset>())
        rename(a->oldName, a->newName);
    else if (const auto* a = action.to<actions::DeletePreset>())
        remove(a->name);
    else if (const auto* a = action.to<actions::ExportPreset>())
        exportTo(a->name, a->file);
    else if (const auto* a = action.to<actions::ImportPresets>())
        import(*a);
}

void PresetsMediator::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    listPresetsOfShownProduct();
}

void PresetsMediator::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    forgetActivePreset();
    if (! model.getPresets().empty())
        model.clearPresets();
}

void PresetsMediator::onDeviceStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! activePresetState)
        return;
    if (const auto shown = model.getDeviceState())
        model.setDeviceMatchesActivePreset(activePresetState->controlsMatch(*shown));
}

void PresetsMediator::listPresetsOfShownProduct()
{
    forgetActivePreset();
    if (! model.getPresets().empty())
        model.clearPresets();
    const auto product = model.getProductName();
    const auto folder = product ? presetFile::getFolder(*product) : std::nullopt;
    if (! folder || ! folder->isDirectory())
        return;

    std::vector<PresetMetadata> found;
    for (const auto& file : folder->findChildFiles(juce::File::findFiles, false, "*.kd2"))
    {
        if (! isPresetFile(file))
            continue;
        const auto summary = readForShownProduct(file, false);
        // The file's name is the preset's name: the one every later action finds the file by.
        const auto name = file.getFileNameWithoutExtension();
        if (! summary || ! presetName::check(name))
            continue;
        auto metadata = summary->metadata;
        metadata.name = name;
        found.push_back(metadata);
    }
    if (! found.empty())
        model.addPresets(found);
}

void PresetsMediator::forgetActivePreset()
{
    activePresetState.reset();
    if (model.getActivePreset())
        model.clearActivePreset();
}

void PresetsMediator::makeActive(const juce::String& name, DeviceState state)
{
    const auto shown = model.getDeviceState();
    activePresetState = std::move(state);
    model.setActivePreset(name);
    model.setDeviceMatchesActivePreset(shown && activePresetState->controlsMatch(*shown));
}

std::optional<PresetFileSummary> PresetsMediator::readForShownProduct(const juce::File& file, bool reportFailure) const
{
    const auto fail = [&](PresetFailReason reason, const juce::String& why) -> std::optional<PresetFileSummary>
    {
        logPresetProblem(why + ": " + file.getFullPathName());
        if (reportFailure)
            dispatcher.dispatch<actions::NotifyPresetImportFailed>(reason, PresetImportMethod::loadPresetDialog);
        return std::nullopt;
    };
    const auto summary = presetFile::read(file);
    if (! summary)
        return fail(PresetFailReason::notAReadablePreset, "Not a readable preset");
    if (summary->productId != model.getProductId())
        return fail(PresetFailReason::otherProduct, "A preset of another product");
    return summary;
}

void PresetsMediator::save(const juce::String& name)
{
    const auto shown = model.getDeviceState();
    if (! shown)
    {
        logPresetProblem("The preset \"" + name + "\" is not saved: no device is shown");
        return;
    }
    if (const auto valid = presetName::check(name); ! valid)
    {
        logPresetProblem("The preset \"" + name + "\" is not saved: " + valid.error().what());
        return;
    }
    const auto file = getPresetFile(name);
    if (! file)
    {
        logPresetProblem("The preset \"" + name + "\" is not saved: the product has no preset folder");
        return;
    }
    if (model.hasPreset(name) || file->exists())
    {
        logPresetProblem("The preset \"" + name + "\" is not saved: the name is taken");
        return;
    }
    const auto now = juce::Time::getCurrentTime();
    const PresetMetadata metadata { name, presetFile::formatVersion, now, now };
    if (const auto written = presetFile::write(*file, metadata, model.getDeviceSubtree()); ! written)
    {
        utils::log::error("presets", "The preset could not be saved: " + written.error().what());
        return;
    }
    model.addPreset(metadata);
    makeActive(name, *shown);
}

void PresetsMediator::load(const juce::String& name)
{
    const auto file = getPresetFile(name);
    const auto shown = model.getDeviceState();
    if (! file || ! shown)
    {
        logPresetProblem("The preset \"" + name + "\" cannot be loaded without a shown device and a valid name");
        return;
    }
    const auto summary = readForShownProduct(*file, true);
    if (! summary)
        return;
    const auto state = confineToShownDevice(DeviceState::build(summary->device), *shown);
    makeActive(name, state);
    dispatcher.dispatch<actions::SetPresetDeviceState>(state);
}

void PresetsMediator::overwrite(const juce::String& name)
{
    const auto file = getPresetFile(name);
    const auto shown = model.getDeviceState();
    const auto presets = model.getPresets();
    const auto previous
        = std::find_if(presets.begin(), presets.end(), [&](const PresetMetadata& p) { return p.name == name; });
    if (! file || ! shown || previous == presets.end())
    {
        logPresetProblem("The preset \"" + name + "\" is not overwritten: there is no such preset");
        return;
    }
    auto metadata = *previous;
    metadata.version = presetFile::formatVersion;
    metadata.dateModified = juce::Time::getCurrentTime();
    if (const auto written = presetFile::write(*file, metadata, model.getDeviceSubtree()); ! written)
    {
        utils::log::error("presets", "The preset could not be overwritten: " + written.error().what());
        return;
    }
    model.updatePreset(name, metadata);
    if (model.getActivePreset() == name)
        makeActive(name, *shown);
}

void PresetsMediator::rename(const juce::String& oldName, const juce::String& newName)
{
    if (oldName == newName)
        return;
    if (const auto valid = presetName::check(newName); ! valid)
    {
        logPresetProblem("The preset \"" + oldName + "\" is not renamed: " + valid.error().what());
        return;
    }
    const auto from = getPresetFile(oldName);
    const auto to = getPresetFile(newName);
    if (! from || ! to || ! model.hasPreset(oldName))
    {
        logPresetProblem("The preset \"" + oldName + "\" is not renamed: there is no such preset");
        return;
    }
    if (model.hasPreset(newName) || to->exists())
    {
        logPresetProblem("The preset \"" + oldName + "\" is not renamed: the name \"" + newName + "\" is taken");
        return;
    }
    const auto summary = readForShownProduct(*from, true);
    if (! summary)
        return;
    auto metadata = summary->metadata;
    metadata.name = newName;
    // The new file is complete before the old one goes, so a failure leaves one of them whole.
    if (const auto written = presetFile::write(*to, metadata, summary->device); ! written)
    {
        utils::log::error("presets", "The preset could not be renamed: " + written.error().what());
        return;
    }
    if (! from->deleteFile())
        utils::log::error(
            "presets", "The preset's old file could not be removed: " + from->getFullPathName().toStdString());
    model.updatePreset(oldName, metadata);
    if (model.getActivePreset() == oldName)
        model.setActivePreset(newName);
}

void PresetsMediator::remove(const juce::String& name)
{
    const auto file = getPresetFile(name);
    if (! file || ! model.hasPreset(name))
    {
        logPresetProblem("The preset \"" + name + "\" is not deleted: there is no such preset");
        return;
    }
    if (! file->deleteFile())
    {
        utils::log::error("presets", "The preset could not be deleted: " + file->getFullPathName().toStdString());
        return;
    }
    if (model.getActivePreset() == name)
        forgetActivePreset();
    model.removePreset(name);
}

void PresetsMediator::exportTo(const juce::String& name, const juce::File& chosen)
{
    const auto file = getPresetFile(name);
    if (! file)
    {
        logPresetProblem("The preset \"" + name + "\" is not exported: there is no such preset");
        return;
    }
    const auto customFolder = presetFile::getCustomExportFolder();
    const auto target = customFolder ? customFolder->getChildFile(name + presetFile::fileExtension)
                                     : presetFile::withPresetExtension(chosen);
    if ((! customFolder && chosen == juce::File()) || target == *file)
    {
        logPresetProblem("The preset \"" + name + "\" is not exported: no file was chosen");
        return;
    }
    const auto summary = readForShownProduct(*file, true);
    if (! summary)
        return;
    if (const auto written = presetFile::writeText(target, file->loadFileAsString()); ! written)
        utils::log::error("presets", "The preset could not be exported: " + written.error().what());
}

void PresetsMediator::import(const actions::ImportPresets& action)
{
    std::optional<PresetFailReason> lastFailure;
    const auto shownProduct = model.getProductId();
    for (const auto& file : action.files)
    {
        const auto summary = presetFile::read(file);
        if (! summary)
        {
            logPresetProblem("Not a readable preset: " + file.getFullPathName());
            lastFailure = PresetFailReason::notAReadablePreset;
            continue;
        }
        if (! shownProduct || summary->productId != *shownProduct)
        {
            lastFailure = PresetFailReason::otherProduct;
            continue;
        }
        const auto& metadata = summary->metadata;
        const auto target = getPresetFile(metadata.name);
        if (! target)
        {
            logPresetProblem("A preset whose name cannot name a file: " + file.getFullPathName());
            lastFailure = PresetFailReason::notAReadablePreset;
            continue;
        }
        // The copy in the product's folder is what later loads read, and what the next run lists.
        if (*target != file)
            if (const auto written = presetFile::write(*target, metadata, summary->device); ! written)
            {
                utils::log::error("presets", "The preset could not be imported: " + written.error().what());
                continue;
            }
        if (model.hasPreset(metadata.name))
            model.updatePreset(metadata.name, metadata);
        else
            model.addPreset(metadata);
    }

    if (lastFailure)
        dispatcher.dispatch<actions::NotifyPresetImportFailed>(*lastFailure, action.method);
    if (action.method == PresetImportMethod::secondLaunch)
        dispatcher.dispatch<actions::BringAllWindowsToFront>();
}

} // namespace tamberly
