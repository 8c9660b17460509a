/*
 * Carries out the preset actions of the application: it keeps the model's preset list in step with
 * the preset files in the shown product's folder, and tells the outcome through the dispatcher.
 * Actions enter through handleAction, device events through the model's listener calls; both run
 * on the message thread. Files are changed first and the model after, so a failed write leaves the
 * list as it was. The state of the active preset is kept here, while the model holds its name and
 * whether the device still matches it, so makeActive and forgetActivePreset change them together.
 */
#include "app/PresetsMediator.h"

#include "model/FlattenedGroups.h"
#include "model/PresetName.h"
#include "model/TreeSchema.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"

#include "korvalund/platform/ThreadCheck.h"

#include "utils/Log.h"

#include <cmath>
#include <filesystem>

namespace tamberly
{

namespace
{

using PresetFailReason = actions::NotifyPresetImportFailed::FailReason;
using PresetImportMethod = actions::ImportPresets::Method;
using PresetWrite = actions::NotifyPresetWritten::Write;

void logPresetProblem(const juce::String& message)
{
    utils::log::warning("presets", message.toStdString());
}

// Wraps a plain reason so that a function returning utils::Result<void> can return it directly;
// finishWrite later puts the reason after the colon of its message.
utils::unexpected<utils::Error> refusal(const juce::String& reason)
{
    return utils::unexpected(utils::error(reason.toStdString()));
}

// The word that completes the failure message in finishWrite. The export case leaves the switch
// for the last return, so every path returns a word.
juce::String pastParticiple(PresetWrite write)
{
    switch (write)
    {
        case PresetWrite::save:
            return "saved";
        case PresetWrite::overwrite:
            return "overwritten";
        case PresetWrite::rename:
            return "renamed";
        case PresetWrite::exportToFile:
            break;
    }
    return "exported";
}

// Names with a leading dot are hidden files and are passed over, even when their extension fits.
bool isPresetFile(const juce::File& file)
{
    return ! file.getFileName().startsWithChar('.') && file.getFileName().endsWith(presetFile::fileExtension);
}

// A preset file is outside input: only the inputs and mixes the shown device has are kept, and
// each gain is held inside the shown input's own range, never the range the file claims.
DeviceState confineToShownDevice(DeviceState preset, const DeviceState& shown)
{
    // Channels are looked up by id across all of the device's groups, so an input that the preset
    // holds in another group is still found.
    const auto shownInputs = flattenInputGroups(shown.inputGroups);
    for (auto& group : preset.inputGroups)
    {
        juce::Array<InputChannel> kept;
        for (auto channel : group.channels)
        {
            const auto own = InputChannel::findById(shownInputs, channel.id);
            if (! own)
                continue;
            // A reference into the loop's own copy of the channel: what is changed here reaches
            // the result only through kept.
            auto& gain = channel.controls.preampGain;
            channel.controls.preampGainRange = own->controls.preampGainRange;
            // A gain that is not finite is dropped and not clamped, as comparisons with NaN are
            // false and std::clamp would hand it back unchanged. A gain for an input without a
            // range goes too. Any other is clamped: with an own range of 0 to 60, a stored 75
            // becomes 60.
            if (gain && (! std::isfinite(gain->toGain()) || ! own->controls.preampGainRange))
                gain.reset();
            else if (gain)
                gain
                    = std::clamp(*gain, own->controls.preampGainRange->minimum, own->controls.preampGainRange->maximum);
            kept.add(channel);
        }
        // A group that loses all its channels stays in the preset, empty.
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

// Stops listening in the reverse order of the constructor, before the members that the callbacks
// use are gone.
PresetsMediator::~PresetsMediator()
{
    model.removeListener(*this);
    dispatcher.removeListener(*this);
}

// The path a preset of this name has, whether or not a file is there. The name is checked before
// it becomes part of a path. Nothing comes back without a shown product, for a name that fails the
// check, or when the product has no folder, so callers must test the result.
std::optional<juce::File> PresetsMediator::getPresetFile(const juce::String& name) const
{
    const auto product = model.getProductName();
    if (! product || ! presetName::check(name))
        return std::nullopt;
    if (const auto folder = presetFile::getFolder(*product))
        return folder->getChildFile(name + presetFile::fileExtension);
    return std::nullopt;
}

// The first matching type wins, and other actions pass without effect. The four writes return an
// outcome that finishWrite reports; load, remove and import report for themselves. A rename is
// reported under its old name, the one the user chose it by.
void PresetsMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto* a = action.to<actions::SavePreset>())
        finishWrite(PresetWrite::save, a->name, save(a->name));
    else if (const auto* a = action.to<actions::LoadPreset>())
        load(a->name);
    else if (const auto* a = action.to<actions::OverwritePreset>())
        finishWrite(PresetWrite::overwrite, a->name, overwrite(a->name));
    else if (const auto* a = action.to<actions::RenamePreset>())
        finishWrite(PresetWrite::rename, a->oldName, rename(a->oldName, a->newName));
    else if (const auto* a = action.to<actions::DeletePreset>())
        remove(a->name);
    else if (const auto* a = action.to<actions::ExportPreset>())
        finishWrite(PresetWrite::exportToFile, a->name, exportTo(a->name, a->file));
    else if (const auto* a = action.to<actions::ImportPresets>())
        import(*a);
}

void PresetsMediator::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    listPresetsOfShownProduct();
}

// The presets belong to the shown product, so the active one and the list both go with the device.
void PresetsMediator::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    forgetActivePreset();
    if (! model.getPresets().empty())
        model.clearPresets();
}

// Compares the device with the kept state of the active preset after each change, so the match can
// be lost by a turned control and come back when it is turned back. Without an active preset there
// is nothing to compare.
void PresetsMediator::onDeviceStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! activePresetState)
        return;
    if (const auto shown = model.getDeviceState())
        model.setDeviceMatchesActivePreset(activePresetState->controlsMatch(*shown));
}

// Rebuilds the list from the folder. The old list is cleared before anything can return early, so
// a product without a folder ends with an empty list and not with the presets of the one before.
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
        // Each file is read, not just listed: one that is unreadable or of another product is
        // logged by readForShownProduct and left out, without a dialog.
        const auto summary = readForShownProduct(file);
        // The file's name is the preset's name: the one every later action finds the file by.
        const auto name = file.getFileNameWithoutExtension();
        if (! summary || ! presetName::check(name))
            continue;
        auto metadata = summary->metadata;
        // A file that holds the name "Live" but was renamed by hand to "Stage.kd2" is listed as
        // "Stage".
        metadata.name = name;
        found.push_back(metadata);
    }
    if (! found.empty())
        model.addPresets(found);
}

// The state goes first, so that onDeviceStateChanged has nothing left to compare by the time the
// model drops the name.
void PresetsMediator::forgetActivePreset()
{
    activePresetState.reset();
    if (model.getActivePreset())
        model.clearActivePreset();
}

// The state must be the one the preset's file stands for, as later changes of the device are
// measured against it. The match is worked out at once, without waiting for the next change, and
// is false when no device is shown.
void PresetsMediator::makeActive(const juce::String& name, DeviceState state)
{
    const auto shown = model.getDeviceState();
    activePresetState = std::move(state);
    model.setActivePreset(name);
    model.setDeviceMatchesActivePreset(shown && activePresetState->controlsMatch(*shown));
}

// Reads a file and accepts it only if it was made for the shown product. A failure is already
// logged when it is returned, so callers only pass it on.
utils::expected<PresetFileSummary, PresetsMediator::ImportFailure> PresetsMediator::readForShownProduct(
    const juce::File& file) const
{
    const auto fail = [&](PresetFailReason reason, const juce::String& what, const juce::String& why)
    {
        // The log gets the full path, the user only the file's name, as in "Live.kd2: Not a
        // readable preset (reason)". The brackets are left out when there is no further reason.
        const auto because = why.isEmpty() ? juce::String() : " (" + why + ")";
        logPresetProblem(what + ": " + file.getFullPathName() + because);
        return utils::unexpected(ImportFailure { reason, file.getFileName() + ": " + what + because });
    };
    const auto summary = presetFile::read(file);
    if (! summary)
        return fail(PresetFailReason::notAReadablePreset, "Not a readable preset", summary.error().what());
    if (summary->productId != model.getProductId())
        return fail(PresetFailReason::otherProduct, "A preset of another product", {});
    return *summary;
}

void PresetsMediator::show(Modal::Dialog dialog) const
{
    Modal modal;
    modal.dialog = dialog;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
}

void PresetsMediator::tell(Modal::Dialog failure) const
{
    // The list a failed import or export was made from gives way to what went wrong, as an
    // import's result takes its place; any other dialog keeps its own, and the failure waits for it.
    Modal modal;
    modal.dialog = failure;
    modal.arrival = Modal::Arrival::byItself;
    std::vector<std::unique_ptr<korvalund::Action>> telling;
    telling.push_back(std::make_unique<actions::CloseModalDialog>(Modal::Dialog::loadPreset));
    telling.push_back(std::make_unique<actions::ShowModalDialog>(modal));
    dispatcher.dispatchAll(std::move(telling));
}

// Gives one notification and one dialog for the whole batch. Three failed files make three lines
// of details, while the single reason sent along is that of the last one. An empty batch does
// nothing.
void PresetsMediator::reportImportFailures(
    actions::ImportPresets::Method method, const std::vector<ImportFailure>& failures) const
{
    if (failures.empty())
        return;
    juce::StringArray details;
    for (const auto& failure : failures)
        details.add(failure.details);
    dispatcher.dispatch<actions::NotifyPresetImportFailed>(
        failures.back().reason, method, details.joinIntoString("\n"));
    tell(Modal::Dialog::presetImportFailure);
}

// The common end of save, overwrite, rename and export: a success is only notified, a failure is
// logged, notified and shown to the user in one place.
void PresetsMediator::finishWrite(PresetWrite write, const juce::String& name, const utils::Result<void>& outcome) const
{
    if (outcome)
    {
        dispatcher.dispatch<actions::NotifyPresetWritten>(write, name);
        return;
    }
    const auto message = "The preset \"" + name + "\" could not be " + pastParticiple(write) + ": "
        + juce::String(outcome.error().what());
    logPresetProblem(message);
    dispatcher.dispatch<actions::NotifyPresetWriteFailed>(write, name, message);
    // A name dialog waiting for its answer says it in place and stays open; otherwise, or when the
    // user closed it meanwhile, the failure dialog says it.
    const auto waiting = write == PresetWrite::save ? Modal::Dialog::savePreset : Modal::Dialog::renamePreset;
    // For an overwrite or an export, waiting also holds the rename dialog, so the kind of write
    // has to be tested too. Otherwise such a failure under an open rename dialog would bring up no
    // failure dialog.
    const auto saidInPlace = (write == PresetWrite::save || write == PresetWrite::rename)
        && model.getCurrentModalDialog() == waiting;
    if (! saidInPlace)
        tell(Modal::Dialog::presetWriteFailure);
}

utils::Result<void> PresetsMediator::save(const juce::String& name)
{
    const auto shown = model.getDeviceState();
    if (! shown)
        return refusal("no device is shown");
    if (const auto valid = presetName::check(name); ! valid)
        return valid;
    const auto file = getPresetFile(name);
    if (! file)
        return refusal("the product has no preset folder");
    // The list alone is not enough: a file that the listing left out, such as one of another
    // product, still holds its name on the disk and must not be replaced.
    if (model.hasPreset(name) || file->exists())
        return refusal("the name is taken");
    // The clock is read once, so both times of a new preset are equal.
    const auto now = juce::Time::getCurrentTime();
    const PresetMetadata metadata { name, presetFile::formatVersion, now, now };
    if (const auto written = presetFile::write(*file, metadata, model.getDeviceSubtree()); ! written)
        return written;
    model.addPreset(metadata);
    makeActive(name, *shown);
    return {};
}

// Without a device or a valid name the request is only logged; a file that cannot be used is shown
// to the user as a failed import.
void PresetsMediator::load(const juce::String& name)
{
    const auto file = getPresetFile(name);
    const auto shown = model.getDeviceState();
    if (! file || ! shown)
    {
        logPresetProblem("The preset \"" + name + "\" cannot be loaded without a shown device and a valid name");
        return;
    }
    const auto summary = readForShownProduct(*file);
    if (! summary)
    {
        reportImportFailures(PresetImportMethod::loadPresetDialog, { summary.error() });
        return;
    }
    const auto state = confineToShownDevice(DeviceState::build(summary->device), *shown);
    // Made active before the state is sent out, so that changes of the device that follow are
    // compared with this preset and not the one before. The state kept is the confined one, the
    // same that is dispatched.
    makeActive(name, state);
    dispatcher.dispatch<actions::SetPresetDeviceState>(state);
}

utils::Result<void> PresetsMediator::overwrite(const juce::String& name)
{
    const auto file = getPresetFile(name);
    const auto shown = model.getDeviceState();
    const auto presets = model.getPresets();
    // The iterator points into the local list, which therefore has to outlive it.
    const auto previous
        = std::find_if(presets.begin(), presets.end(), [&](const PresetMetadata& p) { return p.name == name; });
    if (! file || ! shown || previous == presets.end())
        return refusal("there is no such preset");
    // Starts from the listed entry, so whatever is not set below, such as the creation time,
    // survives the overwriting.
    auto metadata = *previous;
    metadata.version = presetFile::formatVersion;
    metadata.dateModified = juce::Time::getCurrentTime();
    if (const auto written = presetFile::write(*file, metadata, model.getDeviceSubtree()); ! written)
        return written;
    model.updatePreset(name, metadata);
    // Only the active preset needs a new state to compare with; overwriting another one leaves the
    // active one alone.
    if (model.getActivePreset() == name)
        makeActive(name, *shown);
    return {};
}

utils::Result<void> PresetsMediator::rename(const juce::String& oldName, const juce::String& newName)
{
    // An unchanged name is a success that touches no file; further down it would be refused as
    // taken by the preset itself.
    if (oldName == newName)
        return {};
    if (const auto valid = presetName::check(newName); ! valid)
        return valid;
    const auto from = getPresetFile(oldName);
    const auto to = getPresetFile(newName);
    if (! from || ! to || ! model.hasPreset(oldName))
        return refusal("there is no such preset");
    if (model.hasPreset(newName) || to->exists())
        return refusal("the name \"" + newName + "\" is taken");
    // The contents come from the file, not from the device, so a rename never stores the controls
    // as they are now.
    const auto summary = readForShownProduct(*from);
    if (! summary)
        return refusal(summary.error().details);
    auto metadata = summary->metadata;
    metadata.name = newName;
    // The new file is complete before the old one goes, so a failure leaves one of them whole.
    if (const auto written = presetFile::write(*to, metadata, summary->device); ! written)
        return written;
    // If the old file cannot go, the new one is taken back, or the preset would turn up twice at
    // the next listing.
    if (! from->deleteFile())
    {
        to->deleteFile();
        return refusal("its file " + from->getFullPathName() + " could not be removed");
    }
    model.updatePreset(oldName, metadata);
    // Only the name changes: the kept state stays valid, as the contents are the same.
    if (model.getActivePreset() == oldName)
        model.setActivePreset(newName);
    return {};
}

void PresetsMediator::remove(const juce::String& name)
{
    const auto file = getPresetFile(name);
    if (! file || ! model.hasPreset(name))
    {
        logPresetProblem("The preset \"" + name + "\" is not deleted: there is no such preset");
        return;
    }
    // JUCE also reports success for a file that is not there, so a listed preset whose file has
    // already gone can still be taken off the list. A real failure keeps the entry.
    if (! file->deleteFile())
    {
        utils::log::error("presets", "The preset could not be deleted: " + file->getFullPathName().toStdString());
        return;
    }
    // Forgotten before the entry goes, so that the model does not name an active preset that is no
    // longer listed.
    if (model.getActivePreset() == name)
        forgetActivePreset();
    model.removePreset(name);
}

utils::Result<void> PresetsMediator::exportTo(const juce::String& name, const juce::File& chosen)
{
    const auto file = getPresetFile(name);
    if (! file)
        return refusal("there is no such preset");
    const auto customFolder = presetFile::getCustomExportFolder();
    // A custom export folder takes precedence, and the chosen file is then ignored.
    const auto target = customFolder ? customFolder->getChildFile(name + presetFile::fileExtension)
                                     : presetFile::withPresetExtension(chosen);
    // An empty file means that nothing was chosen. A target equal to the source would write the
    // preset over itself.
    if ((! customFolder && chosen == juce::File()) || target == *file)
        return refusal("no file was chosen");
    // Read only to make sure that the file is a preset of this product. What is exported is the
    // stored text, not a tree written anew.
    const auto summary = readForShownProduct(*file);
    if (! summary)
        return refusal(summary.error().details);
    return presetFile::writeText(target, file->loadFileAsString());
}

// One file's failure does not stop the others. The set of taken names is gathered once and shared
// by all of them. The list of presets opens when nothing failed, and otherwise the failure dialog
// takes its place.
void PresetsMediator::import(const actions::ImportPresets& action)
{
    std::vector<ImportFailure> failures;
    auto taken = findTakenFileNames();
    for (const auto& file : action.files)
        if (auto failure = importFile(file, taken))
            failures.push_back(std::move(*failure));

    if (failures.empty())
        show(Modal::Dialog::loadPreset);
    else
        reportImportFailures(action.method, failures);
    if (action.method == PresetImportMethod::secondLaunch)
        dispatcher.dispatch<actions::BringAllWindowsToFront>();
}

// Joins the listed names with every entry in the folder, whatever its kind, since a folder or a
// foreign file blocks a name as well.
PresetsMediator::TakenFileNames PresetsMediator::findTakenFileNames() const
{
    TakenFileNames taken;
    const auto presets = model.getPresetsSubtree();
    taken.reserve(static_cast<std::size_t>(presets.getNumChildren()) * 2);
    for (const auto& preset : presets)
        taken.insert((preset[presetsTreeConstants::presetName].toString() + presetFile::fileExtension).toStdString());
    const auto product = model.getProductName();
    const auto folder = product ? presetFile::getFolder(*product) : std::nullopt;
    if (! folder)
        return taken;
    // The entries' names alone: the framework's listing would look up every entry's kind and times.
    namespace fs = std::filesystem;
    std::error_code error;
    // With an error code nothing is thrown: a folder that does not exist yet adds no names, and an
    // error midway ends the loop with the names found so far.
    for (auto entry = fs::directory_iterator(folder->getFullPathName().toStdString(), error);
         ! error && entry != fs::directory_iterator(); entry.increment(error))
        taken.insert(entry->path().filename().string());
    return taken;
}

// Returns nothing on success and the failure otherwise. A failed read is handed on as it is, being
// logged already; later refusals are logged by the lambda below.
std::optional<PresetsMediator::ImportFailure> PresetsMediator::importFile(
    const juce::File& file, TakenFileNames& taken)
{
    const auto summary = readForShownProduct(file);
    if (! summary)
        return summary.error();
    auto metadata = summary->metadata;
    const auto refused = [&](PresetFailReason reason, const juce::String& why)
    {
        logPresetProblem("The preset could not be imported: " + why + ": " + file.getFullPathName());
        return ImportFailure { reason, file.getFileName() + ": " + why };
    };
    // The stored name becomes the copy's file name: one that cannot name a preset file is refused
    // for its own reason, never numbered as if it were taken.
    if (const auto valid = presetName::check(metadata.name); ! valid)
        return refused(PresetFailReason::notAReadablePreset,
            "the name it holds cannot name a preset (" + juce::String(valid.error().what()) + ")");
    // A file of the product's own folder under its own name is one of the user's presets already.
    if (getPresetFile(metadata.name) == file)
    {
        // No copy is made. A listed preset gets the details its file holds now, and one that came
        // into the folder after the listing is added.
        if (model.hasPreset(metadata.name))
            model.updatePreset(metadata.name, metadata);
        else
            model.addPreset(metadata);
        return std::nullopt;
    }

    // An import never takes the place of the user's own preset: a taken name is numbered.
    const auto name = presetName::findFreeName(metadata.name,
        [&](const juce::String& candidate)
        { return taken.count((candidate + presetFile::fileExtension).toStdString()) > 0; });
    // Having no free name and having no folder both end here, as neither leaves a place to write
    // to.
    const auto target = name ? getPresetFile(*name) : std::nullopt;
    if (! target)
        return refused(PresetFailReason::notWritten, "no free name is left for \"" + metadata.name + "\"");
    // Set before the write, so that the copy holds the same name as its file.
    metadata.name = *name;
    // The copy in the product's folder is what later loads read, and what the next run lists.
    if (const auto written = presetFile::write(*target, metadata, summary->device); ! written)
        return refused(PresetFailReason::notWritten,
            "its copy could not be stored among your presets: " + juce::String(written.error().what()));
    // Lets the next file of the same import see this one: of two that both hold "Live", the first
    // may become "Live.kd2" and the second then gets a numbered name.
    taken.insert(target->getFileName().toStdString());
    model.addPreset(metadata);
    return std::nullopt;
}

} // namespace tamberly
