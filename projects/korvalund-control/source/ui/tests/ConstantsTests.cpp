/*
 * Pins the texts of the listed component identifiers and the values of the start-up constants, so
 * a changed literal shows up as a failing test. An X-macro table pairs identifier constants with
 * the text expected of them; the first test expands it into an array, compares it row by row, and
 * then checks identifiers that are built at run time. The second test compares paddings,
 * placeholder strings and the preset file picker's default folder with values written out again
 * here. The tests share no state, open no window and run no message loop, so their order doesn't
 * matter.
 */
#include "ui/ComponentIds.h"
#include "ui/StartupConstants.h"

#include <gtest/gtest.h>

namespace constantsTests
{

namespace
{

using namespace tamberly::componentIds;

// Every identifier constant with its text, as the component tree shows it.
#define KC_COMPONENT_ID_ROWS(X)                                                                                        \
    X(ApplicationIds::applicationWindowComponentId, "applicationWindowComponentId")                                    \
    X(ApplicationIds::aboutWindowComponentId, "aboutWindowComponentId")                                                \
    X(ApplicationIds::preferencesWindowComponentId, "preferencesWindowComponentId")                                    \
    X(ApplicationContentIds::activePageId, "activePage")                                                               \
    X(ApplicationContentIds::modalHostId, "modalHost")                                                                 \
    X(ApplicationContentIds::navBarId, "navBar")                                                                       \
    X(ApplicationContentIds::inputNavButton, "inputNavButton")                                                         \
    X(ApplicationContentIds::mixerNavButton, "mixerNavButton")                                                         \
    X(ApplicationContentIds::routingNavButton, "routingNavButton")                                                     \
    X(ApplicationContentIds::meteringNavButton, "meteringNavButton")                                                   \
    X(ApplicationContentIds::directMonitorSwitchId, "directMonitorSwitch")                                             \
    X(ApplicationContentIds::deviceMenuButtonId, "deviceMenuButton")                                                   \
    X(ApplicationContentIds::presetsButtonId, "presetsButton")                                                         \
    X(ApplicationContentIds::outputsPanelId, "outputsPanel")                                                           \
    X(ApplicationHeaderIds::inputsHeadingId, "inputsHeadingId")                                                        \
    X(ApplicationHeaderIds::globalEllipsisMenuId, "globalEllipsisMenuId")                                              \
    X(ApplicationHeaderIds::checkForUpdatesEllipsisMenuItemId, "checkForUpdatesEllipsisMenuItemId")                    \
    X(ApplicationHeaderIds::aboutEllipsisMenuItemId, "aboutEllipsisMenuItemId")                                        \
    X(ApplicationHeaderIds::preferencesEllipsisMenuItemId, "preferencesEllipsisMenuItemId")                            \
    X(ApplicationHeaderIds::giveFeedbackEllipsisMenuItemId, "giveFeedbackEllipsisMenuItemId")                          \
    X(ApplicationHeaderIds::getBundledSoftwareMenuItemId, "getBundledSoftwareMenuItemId")                              \
    X(ApplicationHeaderIds::helpCentreMenuItemId, "helpCentreMenuItemId")                                              \
    X(InputsPageIds::globalEllipsisMenuId, "globalEllipsisMenuId")                                                     \
    X(InputsPageIds::inputsPanelId, "inputsPanelId")                                                                   \
    X(OutputsPanelIds::outputLevelKnob, "outputLevelKnob")                                                             \
    X(OutputsPanelIds::outputsDropDown, "outputsDropDown")                                                             \
    X(OutputsPanelIds::outputsLabel, "outputsLabel")                                                                   \
    X(ModalHostIds::backdropId, "modalBackdropId")                                                                     \
    X(MainModalHostIds::connectMobileAppDialogId, "connectMobileAppDialogId")                                          \
    X(MainModalHostIds::connectVirtualDeviceDialogId, "connectVirtualDeviceDialogId")                                  \
    X(MainModalHostIds::mixDestinationsDialogId, "mixDestinationsDialogId")                                            \
    X(MainModalHostIds::scanQrCodeDialogId, "scanQrCodeDialogId")                                                      \
    X(MainModalHostIds::gettingStartedWithPresetsDialogId, "gettingStartedWithPresetsView")                            \
    X(MainModalHostIds::presetImportFailureDialogId, "presetImportFailureDialogId")                                    \
    X(MainModalHostIds::savePresetDialogId, "saveNewPresetView")                                                       \
    X(MainModalHostIds::loadPresetDialogId, "loadPresetView")                                                          \
    X(MainModalHostIds::presetWarningDialogId, "presetWarningDialog")                                                  \
    X(MainModalHostIds::renamePresetDialogId, "renamePresetView")                                                      \
    X(MainModalHostIds::selectAutoGainChannelsDialogId, "selectAutoGainChannelsDialogId")                              \
    X(MainModalHostIds::autoGainInProgressDialogId, "autoGainInProgressDialogId")                                      \
    X(MainModalHostIds::autoGainResultsDialogId, "autoGainResultsDialogId")                                            \
    X(MainModalHostIds::editMainMonitorGroupDialogId, "editMainMonitorGroupDialogId")                                  \
    X(MainModalHostIds::editAltMonitorGroupDialogId, "editAltMonitorGroupDialogId")                                    \
    X(MainModalHostIds::editAlt2MonitorGroupDialogId, "editAlt2MonitorGroupDialogId")                                  \
    X(MainModalHostIds::mixerChannelLinksDialogId, "mixerChannelLinksDialog")                                          \
    X(MainModalHostIds::preampLinksDialogId, "preampLinksDialog")                                                      \
    X(MainModalHostIds::autoGainCountInDialogId, "autoGainCountInDialog")                                              \
    X(MainModalHostIds::autoGainCountInSettingsDialogId, "autoGainCountInSettingsDialog")                              \
    X(PreferencesModalHostIds::factoryResetDialog, "factoryResetDialogId")                                             \
    X(PreferencesModalHostIds::removeRemoteDeviceConfirmation, "removeRemoteDeviceConfirmationId")                     \
    X(PreferencesModalHostIds::deviceRestartConfirmation, "deviceRestartConfirmationId")                               \
    X(PreferencesModalHostIds::deviceRestartInProgress, "deviceRestartInProgressId")                                   \
    X(ModalDialogHeaderIds::headerTitleId, "headerTitleId")                                                            \
    X(ModalDialogHeaderIds::headerSecondaryTextId, "headerSecondaryTextId")                                            \
    X(ModalDialogHeaderIds::closeButtonId, "closeButtonId")                                                            \
    X(ModalDialogFooterIds::primaryButtonId, "modalPrimaryActionButton")                                               \
    X(ModalDialogFooterIds::secondaryButtonId, "modalSecondaryActionButton")                                           \
    X(AutoGainCountInDialogIds::cancelButton, "autoGainInProgressDialogCancelButton")                                  \
    X(AutoGainInProgressDialogIds::cancelButton, "autoGainInProgressDialogCancelButton")                               \
    X(LoadPresetDialogIds::presetsList, "loadPresetList")                                                              \
    X(LoadPresetSubHeaderIds::addPresetButton, "loadPresetNewPresetButton")                                            \
    X(LoadPresetSubHeaderIds::importPresetButton, "loadPresetImportPresetButton")                                      \
    X(RenamePresetDialogIds::renamePresetInput, "renamePresetNameInput")                                               \
    X(SavePresetDialogIds::presetNameInput, "saveNewPresetNameInput")                                                  \
    X(RemoveRemoteDeviceConfirmationDialogIds::cancelButtonId, "removeRemoteDeviceDialogCancelButton")                 \
    X(RemoveRemoteDeviceConfirmationDialogIds::removeButtonId, "removeRemoteDeviceDialogRemoveButton")                 \
    X(DeviceDisconnectedPageIds::indicationTextId, "indicationText")                                                   \
    X(DeviceDisconnectedPageIds::instructionTextId, "instructionText")                                                 \
    X(DeviceDisconnectedPageIds::helpMeConnectLinkId, "helpMeConnectLink")                                             \
    X(DeviceFirmwareUpdatePageIds::firmwareUpdateAvailablePanelId, "firmwareUpdateAvailablePanelId")                   \
    X(DeviceFirmwareUpdatePageIds::firmwareUpdateProgressPanelId, "firmwareUpdateProgressPanelId")                     \
    X(DeviceFirmwareUpdatePageIds::firmwareUpdateSucceededPanelId, "firmwareUpdateSucceededPanelId")                   \
    X(DeviceUnsupportedPageIds::downloadKorvalundControlButtonId, "downloadKorvalundControlButtonId")                  \
    X(MenuItemIds::ellipsisMenuId, "menuItemEllipsisMenuId")                                                           \
    X(DropDownActionButtonIds::dropDownActionButtonActionListId, "dropDownActionButtonActionListId")                   \
    X(DropDownToggleButtonIds::dropDownToggleButtonRadioListId, "dropDownToggleButtonRadioListId")                     \
    X(RadioPopupMenuIds::menuButtonId, "popupMenuButton")                                                              \
    X(TextFieldIds::textEditor, "juceTextEditor")                                                                      \
    X(LabelledTextFieldIds::errorText, "textFieldErrorText")                                                           \
    X(KnobIds::knobLumbrelId, "knobLumbrelId")                                                                         \
    X(LumbrelIds::lumbrelStartMarkerId, "lumbrelStartMarkerId")                                                        \
    X(LumbrelIds::lumbrelEndMarkerId, "lumbrelEndMarkerId")                                                            \
    X(MonoLevelMeterIds::peakIndicatorId, "peakIndicatorId")                                                           \
    X(PeakIndicatorIds::levelTextId, "levelTextId")                                                                    \
    X(AutoGainInProgressIndicatorIds::baseComponentId, "autoGainInProgressIndicator")                                  \
    X(AutoGainInProgressIndicatorIds::litSuffix, "_lit")                                                               \
    X(AutoGainInProgressIndicatorIds::unlitSuffix, "_unlit")

// Covers the constants that have a row in the table above, so a new constant is compared once it
// is added there. The text can't be generated from the constant's name, as the two may differ:
// gettingStartedWithPresetsDialogId holds "gettingStartedWithPresetsView". Uniqueness isn't
// checked, and some texts do occur twice, such as "globalEllipsisMenuId" for the application
// header and for the inputs page.
TEST(ComponentIds, EveryConstantHoldsItsText)
{
    // One table entry as data, so that a single loop body serves the whole table. It is an
    // aggregate, and the order of its fields must match the order of the macro's two arguments.
    struct Row
    {
        // A reference, so building the array doesn't give each row a String of its own. It also
        // makes Row non-assignable, which is no hindrance in a const array.
        const juce::String& constant;
        // Kept as a plain literal, since the trace below takes it as it is and a String is made
        // from it for the comparison.
        const char* text;
    };
// The comma at the end joins the expanded rows into one initialiser list; the one left over after
// the last row is allowed there. X(ApplicationContentIds::navBarId, "navBar") becomes Row {
// ApplicationContentIds::navBarId, "navBar" }, for example.
#define KC_ROW(constant, text) Row { constant, text },
    // The array takes its size from the expanded table, so a row can be added or removed without
    // touching a count. KC_ROW must be defined at this point, where the table is expanded, and
    // isn't needed afterwards.
    const Row rows[] = { KC_COMPONENT_ID_ROWS(KC_ROW) };
#undef KC_ROW
    for (const auto& row : rows)
    {
        // The rows share one EXPECT line, so the line number in a failure doesn't tell them apart;
        // the trace adds the row's text to the message. Rows with the same text, such as the two
        // cancel buttons of the auto gain dialogs, also get the same trace.
        SCOPED_TRACE(row.text);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports the
        // differing rows together. The comparison is case-sensitive.
        EXPECT_EQ(row.constant, juce::String(row.text));
    }
    // The identifier is the base text, the given text and a suffix in a row:
    // "autoGainInProgressIndicator" + "2" + "_lit". The three parts are literals here, so this
    // also fails if the parts are joined in another order or with a separator.
    EXPECT_EQ(makeAutoGainInProgressIndicatorId("2", true), juce::String("autoGainInProgressIndicator2_lit"));
    // With false the suffix changes and nothing else does, so the lit and unlit components for the
    // same "2" have different identifiers and can be looked up separately.
    EXPECT_EQ(makeAutoGainInProgressIndicatorId("2", false), juce::String("autoGainInProgressIndicator2_unlit"));
}

// The expected values are written out and not derived from other constants, so a deliberate change
// to one of them has to be made here as well.
TEST(StartupConstants, HoldTheirValues)
{
    using namespace tamberly::startupConstants;
    struct Case
    {
        const juce::BorderSize<float>& padding;
        // The order of juce::BorderSize's constructor, which isn't the clockwise order known from
        // CSS: left comes second and right last. { 4, 12, 4, 16 } therefore means 12 on the left
        // and 16 on the right.
        float top, left, bottom, right;
    };
    // The padding with an icon is uneven, 12 left and 16 right, while the one without has 8 on
    // both sides. Swapping left and right would thus be noticed in the first case but not in the
    // second.
    for (const auto& c : { Case { primaryButtonCompactPaddingWithIcon, 4, 12, 4, 16 },
             Case { primaryButtonCompactPaddingWithoutIcon, 4, 8, 4, 8 } })
    {
        // Comparing whole BorderSize objects covers the four sides in one check. Exact equality is
        // fine for these floats, as small whole numbers are represented without rounding.
        EXPECT_EQ(c.padding, juce::BorderSize<float>(c.top, c.left, c.bottom, c.right));
    }
    // Top 8, then 16 on the other three sides. The left and right values equal those of the header
    // padding below, so changing one of the two alone would shift header and content against each
    // other.
    EXPECT_EQ(preferencesCategoryContentPadding, juce::BorderSize<int>(8, 16, 16, 16));
    EXPECT_EQ(preferencesCategoryHeaderPadding, juce::BorderSize<int>(10, 16, 10, 16));

    // length() counts characters, not bytes. The second character takes three bytes in UTF-8, so a
    // literal decoded byte by byte would give 4 here instead of 2.
    EXPECT_EQ(peakIndicatorNoSignal.length(), 2);
    EXPECT_EQ(peakIndicatorNoSignal[0], '-');
    // The infinity sign, written as a code point so that the check doesn't depend on how this
    // source file is encoded.
    EXPECT_EQ(peakIndicatorNoSignal[1], juce::juce_wchar(0x221E));
    EXPECT_EQ(presetsButtonNoPresetName.length(), 1);
    // The em dash, a single character although it takes three bytes in UTF-8; the hyphen checked
    // above is a different character and would fail here.
    EXPECT_EQ(presetsButtonNoPresetName[0], juce::juce_wchar(0x2014));
    // This checks the last part of the path and the next line the folder it lies in. Together they
    // fix the whole path without spelling out a user's home folder. Only paths are compared, so
    // the folder needn't exist on the machine running the test.
    EXPECT_EQ(presetFilePickerDefaultDirectory().getFileName(), juce::String("Korvalund Control 2"));
    EXPECT_EQ(presetFilePickerDefaultDirectory().getParentDirectory(),
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
}

} // namespace

} // namespace constantsTests
