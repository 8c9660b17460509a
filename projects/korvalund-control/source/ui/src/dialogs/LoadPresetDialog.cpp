/*
 * Lists the saved presets, loads the one clicked and offers rename, overwrite, delete and export
 * in a menu on each row. Row numbers are positions in presetNames, which rebuildRows copies from
 * the model together with the active preset. The model events handled here all lead to
 * rebuildRows; while the dialog is hidden it only marks the rows as out of date, and
 * visibilityChanged catches up later. Menu choices go through runOption, which dispatches actions
 * instead of changing the list itself.
 */
#include "ui/dialogs/LoadPresetDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"
#include "model/actions/PresetActions.h"
#include "ui/look/Icons.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

namespace
{

constexpr float loadPresetDialogWidth = 360.0f;

} // namespace

LoadPresetDialog::LoadPresetDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : MenuDialog(Modal::Dialog::loadPreset, localise(strings::yourSavedPresets), dispatcherToUse)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    getContentComponent().setComponentID(ChildComponentIds::presetsList);
    onItemClicked = [this](int index)
    {
        // Guards the index into presetNames before it is used.
        if (index < 0 || index >= static_cast<int>(presetNames.size()))
            return;
        dispatcher.dispatch<actions::LoadPreset>(presetNames[static_cast<std::size_t>(index)]);
        close();
    };

    setFooterVisible(true);
    auto& save = getFooter().getPrimaryButton();
    save.setText(localise(strings::saveANewPreset));
    save.setComponentID(componentIds::LoadPresetSubHeaderIds::addPresetButton);
    save.onClick = [this]
    {
        Modal modal;
        modal.dialog = Modal::Dialog::savePreset;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
    };
    auto& import = getFooter().getSecondaryButton();
    import.setText(localise(strings::importPreset));
    import.setComponentID(componentIds::LoadPresetSubHeaderIds::importPresetButton);
    import.onClick = [this]
    {
        fileRequests.importChosenFiles(*this,
            [this](std::vector<juce::File> files)
            {
                dispatcher.dispatch<actions::ImportPresets>(
                    std::move(files), actions::ImportPresets::Method::loadPresetDialog);
            });
    };

    // If the dialog is not visible yet, this only sets rowsOutOfDate and the rows are built at the
    // first showing.
    rebuildRows();
    model.addListener(*this, true);
}

LoadPresetDialog::~LoadPresetDialog()
{
    // Model events must stop before the members they use are destroyed. The callbacks below are
    // cleared because they captured this.
    model.removeListener(*this);
    onItemClicked = nullptr;
    onHeightChanged = nullptr;
    getFooter().getPrimaryButton().onClick = nullptr;
    getFooter().getSecondaryButton().onClick = nullptr;
}

// Searches the names from the last rebuild, so with B second in the list "B" asks for item 1. An
// unknown name gives null, and of two equal names the first is found.
MenuItem* LoadPresetDialog::findRow(const juce::String& presetName) const
{
    const auto found = std::find(presetNames.begin(), presetNames.end(), presetName);
    return found == presetNames.end() ? nullptr : findItem(static_cast<int>(found - presetNames.begin()));
}

// Runs the same menu action as a click on that option. A name without a row is ignored.
void LoadPresetDialog::chooseOption(const juce::String& presetName, Option option)
{
    if (auto* row = findRow(presetName))
        row->getEllipsisMenu().triggerMenuItemActionById(option);
}

void LoadPresetDialog::rebuildRows()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! isVisible())
    {
        rowsOutOfDate = true;
        return;
    }
    rowsOutOfDate = false;
    presetNames.clear();
    for (const auto& preset : model.getPresets())
        presetNames.push_back(preset.name);
    // Must be read before the rows are built, since buildRow compares each name with it to set the
    // tick.
    activePreset = model.getActivePreset();
    setRows(static_cast<int>(presetNames.size()), [this](int index) { return buildRow(index); });
    // Tells the owner that the number of rows, and with it the height, may have changed. The copy
    // survives if the callback replaces onHeightChanged.
    if (const auto callback = onHeightChanged)
        callback();
}

// The index must be valid for presetNames, which is why rebuildRows fills that list first.
std::unique_ptr<MenuItem> LoadPresetDialog::buildRow(int index)
{
    const auto& name = presetNames[static_cast<std::size_t>(index)];
    auto row = std::make_unique<MenuItem>(name, MenuItem::IconStyle { icons::ok::medium, true });
    row->setToggled(activePreset == name);
    row->setEllipsisMenuVisibility(true);
    row->getEllipsisMenu().setTitle(localise(strings::presetOptions));
    const struct
    {
        Option option;
        juce::Identifier text;
        const juce::MemoryBlock& icon;
    } options[] = {
        { renameOption, strings::rename, icons::edit },
        { overwriteOption, strings::overwrite, icons::circleArrow },
        { deleteOption, strings::deleteString, icons::bin },
        { exportOption, strings::_export, icons::externalLink::medium },
    };
    // The option value doubles as the menu item id that chooseOption triggers. The handler
    // captures the name by value, because name refers into presetNames, which the next rebuild
    // clears.
    for (const auto& entry : options)
        row->addEllipsisMenuItem(entry.option,
            std::make_unique<MenuItem>(localise(entry.text), MenuItem::IconStyle { entry.icon, false }),
            [this, name, option = entry.option] { runOption(name, option); });
    return row;
}

void LoadPresetDialog::runOption(const juce::String& presetName, Option option)
{
    KC_ASSERT_MESSAGE_THREAD();
    using Kind = actions::ShowPresetConfirmationModal::Kind;
    // The confirmation runs later, from the warning dialog: this dialog may be gone by then.
    const auto safeThis = juce::Component::SafePointer<LoadPresetDialog>(this);
    switch (option)
    {
        // Renaming needs no callback here, as the action receives the preset name and nothing is
        // left to run later.
        case renameOption:
            dispatcher.dispatch<actions::ShowRenamePresetModal>(presetName);
            return;
        case overwriteOption:
            dispatcher.dispatch<actions::ShowPresetConfirmationModal>(Kind::overwritePreset, presetName,
                [safeThis, presetName]
                {
                    if (safeThis != nullptr)
                        safeThis->dispatcher.dispatch<actions::OverwritePreset>(presetName);
                });
            return;
        case deleteOption:
            dispatcher.dispatch<actions::ShowPresetConfirmationModal>(Kind::deletePreset, presetName,
                [safeThis, presetName]
                {
                    if (safeThis != nullptr)
                        safeThis->dispatcher.dispatch<actions::DeletePreset>(presetName);
                });
            return;
        case exportOption:
            // Without a chooseExportFile function the option does nothing.
            if (fileRequests.chooseExportFile)
                fileRequests.chooseExportFile(presetName,
                    [safeThis, presetName](juce::File file)
                    {
                        // The file may be chosen after the dialog has gone; the export is then
                        // dropped.
                        if (safeThis != nullptr)
                            safeThis->dispatcher.dispatch<actions::ExportPreset>(presetName, file);
                    });
            return;
    }
}

void LoadPresetDialog::onTamberlyDeviceConnected()
{
    rebuildRows();
}

void LoadPresetDialog::onPresetsAdded(const Model&, const std::vector<PresetMetadata>&)
{
    rebuildRows();
}

void LoadPresetDialog::onPresetRemoved(const Model&)
{
    rebuildRows();
}

void LoadPresetDialog::onPresetUpdated(const Model&)
{
    rebuildRows();
}

void LoadPresetDialog::onActivePresetChanged(const Model&)
{
    // The list is unchanged, but the tick is set while building a row, so the rows are built
    // again.
    rebuildRows();
}

void LoadPresetDialog::visibilityChanged()
{
    // Catches up on changes that arrived while hidden; if there were none, the existing rows are
    // kept.
    if (isVisible() && rowsOutOfDate)
        rebuildRows();
}

// Returns the largest of the fixed width, the menu's own minimum and the room for both footer
// buttons. Buttons of 180 and 150 need 180 + 150 + 48 = 378, which exceeds 360.
float LoadPresetDialog::getMinimumWidth() const
{
    const auto& footer = getFooter();
    // The button getters are not const, so the cast is needed to call them here; only their widths
    // are read.
    const auto buttons = const_cast<Footer&>(footer).getPrimaryButton().getMinimumWidth()
        + const_cast<Footer&>(footer).getSecondaryButton().getMinimumWidth() + 48.0f;
    return std::max({ loadPresetDialogWidth, MenuDialog::getMinimumWidth(), buttons });
}

} // namespace tamberly
