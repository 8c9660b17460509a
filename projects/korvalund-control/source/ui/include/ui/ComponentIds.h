/*
 * Holds the texts as constants grouped into structs that are never filled with data of their own;
 * the structs serve as named scopes, and a widget reaches its texts through the alias it declares.
 * Some constants are whole identifiers, while those whose name ends in Prefix, and a few others,
 * are only the start of one, completed at run time with a channel, output, group or device key.
 * The inline definitions let any number of sources include the header and still share one String
 * object per constant. Only juce_core is needed here, so including the header brings in no GUI
 * module. JUCE does not check identifiers for uniqueness, so a search has to start from a parent
 * under which the text occurs once.
 */
#pragma once

// The fixed component identifiers that widgets give their children, so a child can be found in the
// component tree whatever the interface language. Each widget class takes its scope as its
// ChildComponentIds (using ChildComponentIds = TextFieldIds). A text is not always its name, and
// two widgets may share one.

#include <juce_core/juce_core.h>

namespace tamberly::componentIds
{

// The strings are built during static initialisation, before main in an ordinary program. A
// namespace-scope object defined after this include may use them in its own initialiser, since
// C++17 initialises an inline variable before a later ordinary one when its definition comes
// first.
struct ApplicationIds
{
    static inline const juce::String applicationWindowComponentId { "applicationWindowComponentId" };
    static inline const juce::String aboutWindowComponentId { "aboutWindowComponentId" };
    static inline const juce::String preferencesWindowComponentId { "preferencesWindowComponentId" };
};

// Members ending in Id drop that ending in their text, while the NavButton members keep their
// whole name. A search for the literal activePageId therefore finds nothing, where activePage
// does. Using the constant avoids the trap, because a misspelt member fails to compile and a
// misspelt text just matches no component.
struct ApplicationContentIds
{
    static inline const juce::String activePageId { "activePage" };
    static inline const juce::String modalHostId { "modalHost" };
    static inline const juce::String navBarId { "navBar" };
    static inline const juce::String inputNavButton { "inputNavButton" };
    static inline const juce::String mixerNavButton { "mixerNavButton" };
    static inline const juce::String routingNavButton { "routingNavButton" };
    static inline const juce::String meteringNavButton { "meteringNavButton" };
    // MixBusChannelStripIds copies this constant, so a new text here changes the identifier in
    // both scopes.
    static inline const juce::String directMonitorSwitchId { "directMonitorSwitch" };
    static inline const juce::String deviceMenuButtonId { "deviceMenuButton" };
    static inline const juce::String presetsButtonId { "presetsButton" };
    static inline const juce::String outputsPanelId { "outputsPanel" };
};

struct ApplicationHeaderIds
{
    static inline const juce::String inputsHeadingId { "inputsHeadingId" };
    // InputsPageIds spells out the same text separately. Changing one leaves the other as it was,
    // and a search through both scopes would then need two texts.
    static inline const juce::String globalEllipsisMenuId { "globalEllipsisMenuId" };
    static inline const juce::String checkForUpdatesEllipsisMenuItemId { "checkForUpdatesEllipsisMenuItemId" };
    static inline const juce::String aboutEllipsisMenuItemId { "aboutEllipsisMenuItemId" };
    static inline const juce::String preferencesEllipsisMenuItemId { "preferencesEllipsisMenuItemId" };
    static inline const juce::String giveFeedbackEllipsisMenuItemId { "giveFeedbackEllipsisMenuItemId" };
    static inline const juce::String getBundledSoftwareMenuItemId { "getBundledSoftwareMenuItemId" };
    static inline const juce::String helpCentreMenuItemId { "helpCentreMenuItemId" };
};

struct InputsPageIds
{
    // Equal to the text in ApplicationHeaderIds but not tied to it, so this identifier alone does
    // not tell which of the two widgets was found.
    static inline const juce::String globalEllipsisMenuId { "globalEllipsisMenuId" };
    // MeteringPageIds has a member of the same name with another text, meteringPanelInputs. The
    // scope chosen decides which panel a lookup means, and the wrong scope compiles without
    // complaint.
    static inline const juce::String inputsPanelId { "inputsPanelId" };
};

struct OutputsPanelIds
{
    static inline const juce::String outputLevelKnob { "outputLevelKnob" };
    static inline const juce::String outputsDropDown { "outputsDropDown" };
    static inline const juce::String outputsLabel { "outputsLabel" };
    static inline const juce::String talkButton { "talkButton" };
    static inline const juce::String outputMonoButton { "outputMonoButton" };
    static inline const juce::String outputMuteButton { "outputMuteButton" };
    static inline const juce::String outputDimButton { "outputDimButton" };
};

// Kept apart from the identifiers of the dialogs, so a host with any set of dialogs can use the
// same backdrop text.
struct ModalHostIds
{
    static inline const juce::String backdropId { "modalBackdropId" };
};

// The endings of these texts follow no single pattern: some end in DialogId, some in Dialog and
// the ones for getting started, saving, loading and renaming in View. A text cannot be worked out
// from the member's name, so take the constant itself when looking for a dialog.
struct MainModalHostIds
{
    static inline const juce::String connectMobileAppDialogId { "connectMobileAppDialogId" };
    static inline const juce::String connectVirtualDeviceDialogId { "connectVirtualDeviceDialogId" };
    static inline const juce::String mixDestinationsDialogId { "mixDestinationsDialogId" };
    static inline const juce::String scanQrCodeDialogId { "scanQrCodeDialogId" };
    static inline const juce::String gettingStartedWithPresetsDialogId { "gettingStartedWithPresetsView" };
    static inline const juce::String presetImportFailureDialogId { "presetImportFailureDialogId" };
    // The text says saveNewPreset where the member says savePreset; the input field in
    // SavePresetDialogIds begins with the same words.
    static inline const juce::String savePresetDialogId { "saveNewPresetView" };
    static inline const juce::String loadPresetDialogId { "loadPresetView" };
    static inline const juce::String presetWarningDialogId { "presetWarningDialog" };
    static inline const juce::String presetWriteFailureDialogId { "presetWriteFailureDialog" };
    static inline const juce::String renamePresetDialogId { "renamePresetView" };
    static inline const juce::String selectAutoGainChannelsDialogId { "selectAutoGainChannelsDialogId" };
    static inline const juce::String autoGainInProgressDialogId { "autoGainInProgressDialogId" };
    static inline const juce::String autoGainResultsDialogId { "autoGainResultsDialogId" };
    static inline const juce::String editMainMonitorGroupDialogId { "editMainMonitorGroupDialogId" };
    static inline const juce::String editAltMonitorGroupDialogId { "editAltMonitorGroupDialogId" };
    static inline const juce::String editAlt2MonitorGroupDialogId { "editAlt2MonitorGroupDialogId" };
    static inline const juce::String mixerChannelLinksDialogId { "mixerChannelLinksDialog" };
    static inline const juce::String preampLinksDialogId { "preampLinksDialog" };
    static inline const juce::String autoGainCountInDialogId { "autoGainCountInDialog" };
    static inline const juce::String autoGainCountInSettingsDialogId { "autoGainCountInSettingsDialog" };
};

// Here the text has the ending Id and the member lacks it, the reverse of ApplicationContentIds.
struct PreferencesModalHostIds
{
    static inline const juce::String factoryResetDialog { "factoryResetDialogId" };
    static inline const juce::String removeRemoteDeviceConfirmation { "removeRemoteDeviceConfirmationId" };
    static inline const juce::String deviceRestartConfirmation { "deviceRestartConfirmationId" };
    static inline const juce::String deviceRestartInProgress { "deviceRestartInProgressId" };
};

struct PreferencesComponentIds
{
    static inline const juce::String deviceCategoryButton { "deviceCategoryButton" };
    static inline const juce::String applicationCategoryButton { "applicationCategoryButton" };
    static inline const juce::String remoteDevicesCategoryButton { "remoteDevicesCategoryButton" };
    // The one identifier in this scope that names no category button, so code that walks the
    // category buttons has to leave it out.
    static inline const juce::String pageScrollContainer { "preferencesPageScrollContainer" };
};

struct ApplicationCategoryPageIds
{
    // The text begins with mixer although the scope is a preferences page, so a search for
    // identifiers starting with mixer matches this menu as well.
    static inline const juce::String meteringModeMenu { "mixerMeteringModeMenu" };
    static inline const juce::String peakAutoResetMenu { "peakAutoResetDurationMenu" };
    static inline const juce::String analyticsSwitch { "analyticsShareSwitch" };
    static inline const juce::String midiDeviceMenu { "midiDeviceMenu" };
    static inline const juce::String midiChannelMenu { "midiChannelMenu" };
    static inline const juce::String midiPickupSwitch { "midiPickupSwitch" };
    static inline const juce::String midiActivityLight { "midiActivityLight" };
};

// A phone's row is followed by its public key.
struct RemoteDevicesCategoryPageIds
{
    // The underscore parts the fixed text from the key: a key ab12 gives remoteDeviceRow_ab12. The
    // text alone matches no complete row identifier, so find a row by the full text or by testing
    // how the identifier starts.
    static inline const juce::String remoteDeviceRow { "remoteDeviceRow_" };
    // Ends in an underscore like the row's text, so it too is the start of an identifier and not a
    // whole one. The two beginnings differ, which keeps a button from being taken for a row that
    // carries the same key.
    static inline const juce::String removeButton { "removeRemoteDeviceButton_" };
    // No underscore follows, unlike the two above: this text is complete as it stands.
    static inline const juce::String connectButton { "connectRemoteDeviceButton" };
    static inline const juce::String serverStatus { "remoteServerStatus" };
};

// These texts name no dialog, so two dialogs with this header carry the same identifiers. Find the
// dialog by its own identifier first and search for the title or close button inside it.
struct ModalDialogHeaderIds
{
    static inline const juce::String headerTitleId { "headerTitleId" };
    static inline const juce::String headerSecondaryTextId { "headerSecondaryTextId" };
    static inline const juce::String closeButtonId { "closeButtonId" };
};

// The buttons are named by their role and not by their caption, so the identifier stays the same
// when a dialog words its action differently. As with the header, the text does not say which
// dialog the button belongs to.
struct ModalDialogFooterIds
{
    static inline const juce::String primaryButtonId { "modalPrimaryActionButton" };
    static inline const juce::String secondaryButtonId { "modalSecondaryActionButton" };
};

struct AutoGainCountInDialogIds
{
    // The text is the one AutoGainInProgressDialogIds uses, although this scope is the count-in
    // dialog's. A search for it from a common parent can find either button; autoGainCountInDialog
    // and autoGainInProgressDialogId tell the dialogs themselves apart.
    static inline const juce::String cancelButton { "autoGainInProgressDialogCancelButton" };
};

struct AutoGainInProgressDialogIds
{
    // Written out a second time and not taken from the count-in scope, so the two stay equal only
    // while both are changed together.
    static inline const juce::String cancelButton { "autoGainInProgressDialogCancelButton" };
};

struct InputsPageHeaderControlsIds
{
    static inline const juce::String preampLinkButton { "preampLinkButton" };
    static inline const juce::String autoGainCountInButton { "autoGainCountInButton" };
};

struct LoadPresetDialogIds
{
    // Names the list as a whole. No prefix for its rows is defined in this scope, so a single
    // preset's row cannot be found through these constants.
    static inline const juce::String presetsList { "loadPresetList" };
};

struct LoadPresetSubHeaderIds
{
    static inline const juce::String addPresetButton { "loadPresetNewPresetButton" };
    static inline const juce::String importPresetButton { "loadPresetImportPresetButton" };
};

struct RenamePresetDialogIds
{
    static inline const juce::String renamePresetInput { "renamePresetNameInput" };
};

struct SavePresetDialogIds
{
    static inline const juce::String presetNameInput { "saveNewPresetNameInput" };
};

// The identifiers of this dialog's two buttons are its own and differ from the general footer
// texts, so searching for modalPrimaryActionButton does not match either of them.
struct RemoveRemoteDeviceConfirmationDialogIds
{
    static inline const juce::String cancelButtonId { "removeRemoteDeviceDialogCancelButton" };
    static inline const juce::String removeButtonId { "removeRemoteDeviceDialogRemoveButton" };
};

struct DeviceDisconnectedPageIds
{
    static inline const juce::String indicationTextId { "indicationText" };
    static inline const juce::String instructionTextId { "instructionText" };
    static inline const juce::String helpMeConnectLinkId { "helpMeConnectLink" };
};

// Each stage has its own panel identifier, so which stage is present can be read from the
// component tree without comparing any translated text.
struct DeviceFirmwareUpdatePageIds
{
    static inline const juce::String firmwareUpdateAvailablePanelId { "firmwareUpdateAvailablePanelId" };
    static inline const juce::String firmwareUpdateProgressPanelId { "firmwareUpdateProgressPanelId" };
    static inline const juce::String firmwareUpdateSucceededPanelId { "firmwareUpdateSucceededPanelId" };
};

struct DeviceUnsupportedPageIds
{
    static inline const juce::String downloadKorvalundControlButtonId { "downloadKorvalundControlButtonId" };
};

// Four scopes share the members page, title, description and button: this one,
// FactoryResetTimedOut, FactoryResetSucceeded and InitialSetupCompleted. Code written against
// those names can serve all four, and renaming a member in one of them breaks that.
struct FactoryResetRequiredComponentIds
{
    static inline const juce::String page { "factoryResetRequiredPage" };
    static inline const juce::String title { "factoryResetRequiredTitle" };
    static inline const juce::String description { "factoryResetRequiredDescription" };
    static inline const juce::String button { "factoryResetRequiredButton" };
};

struct FactoryResetInProgressComponentIds
{
    static inline const juce::String page { "factoryResetInProgressPage" };
    static inline const juce::String title { "factoryResetInProgressTitle" };
    static inline const juce::String description { "factoryResetInProgressDescription" };
    // Takes the place of the button member that the neighbouring result pages have, so code that
    // expects a button does not compile with this scope.
    static inline const juce::String progressBar { "factoryResetProgressBar" };
};

struct FactoryResetTimedOutComponentIds
{
    static inline const juce::String page { "factoryResetTimedOutPage" };
    static inline const juce::String title { "factoryResetTimedOutTitle" };
    static inline const juce::String description { "factoryResetTimedOutDescription" };
    // The text says Back where the succeeded page's says Continue, though the member has the same
    // name in both.
    static inline const juce::String button { "factoryResetTimedOutBackButton" };
};

struct FactoryResetSucceededComponentIds
{
    static inline const juce::String page { "factoryResetSucceededPage" };
    static inline const juce::String title { "factoryResetSucceededTitle" };
    static inline const juce::String description { "factoryResetSucceededDescription" };
    static inline const juce::String button { "factoryResetSucceededContinueButton" };
};

struct InitialSetupCompletedComponentIds
{
    static inline const juce::String page { "initialSetupCompletedPage" };
    static inline const juce::String title { "initialSetupCompletedTitle" };
    static inline const juce::String description { "initialSetupCompletedDescription" };
    static inline const juce::String button { "initialSetupCompletedContinueButton" };
};

// Removing the slashes can make two names equal: 1/2 and 12 both give mixerChannelRow12. The names
// given to these rows have to differ in more than their slashes for a lookup to be exact.
struct MixerChannelsDialogIds
{
    // Followed by the stereo channel's name without slashes.
    static inline const juce::String rowPrefix { "mixerChannelRow" };
};

struct MixerChannelRoutingRowContentIds
{
    // Followed by the channel's name without slashes.
    static inline const juce::String subRowPrefix { "mixerChannelSubRow" };
    // Carries no channel name, unlike the sub-row's identifier, so on its own it does not tell
    // which channel the button acts on.
    static inline const juce::String addRemoveButton { "addRemoveButton" };
};

struct MixerChannelVisibilityRowContentIds
{
    // Has the same text as the prefix in MixerChannelRoutingRowContentIds. With the same name
    // added, both kinds of row yield the same identifier, and the button inside, addRemoveButton
    // or showHideButton, is what tells them apart.
    static inline const juce::String subRowPrefix { "mixerChannelSubRow" };
    static inline const juce::String showHideButton { "showHideButton" };
};

struct LoadingPageIds
{
    static inline const juce::String iconId { "loadingPageIcon" };
};

struct LowPowerPageIds
{
    static inline const juce::String usbIconId { "lowPowerUsbIcon" };
    static inline const juce::String titleId { "lowPowerTitle" };
    static inline const juce::String instructionTextId { "lowPowerInstructionText" };
    // The text speaks of a privacy button while the member is a help link. Keep this in mind when
    // reading identifiers from a dump of the component tree.
    static inline const juce::String helpLinkId { "lowPowerPrivacyButton" };
};

struct WelcomePageIds
{
    static inline const juce::String iconId { "welcomePageIcon" };
    static inline const juce::String titleId { "welcomePageTitleText" };
    static inline const juce::String bodyId { "welcomePageBodyText" };
    static inline const juce::String getStartedButtonId { "welcomePageGetStartedButton" };
};

struct Kd1UninstallPromptPageIds
{
    static inline const juce::String titleId { "kd1UninstallPromptTitle" };
    static inline const juce::String logoId { "kd1UninstallPromptLogo" };
    static inline const juce::String descriptionId { "kd1UninstallPromptDescription" };
    static inline const juce::String buttonId { "kd1UninstallPromptButton" };
    static inline const juce::String howToLinkId { "kd1UninstallPromptHowToLink" };
};

struct AppNeedsUpdatePageIds
{
    static inline const juce::String updateButtonId { "appNeedsUpdateButton" };
};

struct LegacyDeviceOnboardingPageIds
{
    static inline const juce::String continueButtonId { "legacyDeviceOnboardingContinueButton" };
};

struct MeteringPageIds
{
    static inline const juce::String pageId { "meteringPage" };
    static inline const juce::String inputsPanelId { "meteringPanelInputs" };
    static inline const juce::String outputsPanelId { "meteringPanelOutputs" };
    static inline const juce::String scrollContentId { "meteringScrollContent" };
};

struct MixerPageIds
{
    static inline const juce::String pageId { "mixerPage" };
    static inline const juce::String scrollContentId { "mixerScrollContent" };
    // The texts in MixerChannelStripControlsIds and MixerChannelStripHeaderIds begin with this
    // same prefix. A test for identifiers that start with it matches mixerChannelStripFaderId too,
    // so collecting strips needs a look at the parent or the component's type as well.
    static inline const juce::String channelStripPrefix { "mixerChannelStrip" };
    static inline const juce::String monoStereoButtonId { "monoStereoButtonId" };
};

struct MixerPageHeaderControlsIds
{
    static inline const juce::String channelsButton { "mixerChannelsButton" };
};

struct MixerUnavailableWarningIds
{
    static inline const juce::String warningId { "mixerUnavailableWarning" };
    static inline const juce::String changeSampleRateButton { "changeSampleRateButton" };
};

struct MixerChannelsHiddenWarningIds
{
    static inline const juce::String title { "mixerChannelsHiddenWarningTitle" };
    static inline const juce::String description { "mixerChannelsHiddenWarningDescription" };
    static inline const juce::String icon { "mixerChannelsHiddenWarningIcon" };
};

// A route button's identifier does not record whether it stands for a group or an output. If a
// group button and an output carry the same text, they get the same identifier.
struct RoutesToolBarIds
{
    static inline const juce::String toolBarId { "mixerRoutesToolBar" };
    static inline const juce::String noRoutesText { "mixerNoRoutesText" };
    static inline const juce::String editButton { "mixerRoutesEditButton" };
    static inline const juce::String moreButton { "mixerRoutesMoreButton" };
    static inline const juce::String fixedText { "mixerFixedRoutingText" };
    // Followed by the group button's or the output's text.
    static inline const juce::String routeButtonPrefix { "mixOutput" };
};

struct MixDestinationsDialogIds
{
    // Followed by the group's display name or the output's name.
    static inline const juce::String itemPrefix { "mixDestination" };
    // A complete identifier, unlike the item prefix above, and it shares no beginning with the
    // items, so a search by that prefix passes over the label.
    static inline const juce::String routedToLabel { "routedToLabelId" };
};

struct MenuItemIds
{
    static inline const juce::String ellipsisMenuId { "menuItemEllipsisMenuId" };
};

struct DropDownActionButtonIds
{
    static inline const juce::String dropDownActionButtonActionListId { "dropDownActionButtonActionListId" };
};

struct DropDownToggleButtonIds
{
    static inline const juce::String dropDownToggleButtonRadioListId { "dropDownToggleButtonRadioListId" };
};

// The text is general and says nothing of the menu's purpose. Where several such menus stand on a
// page, find the menu by its own identifier, such as sampleRateMenu, and then the button within
// it.
struct RadioPopupMenuIds
{
    static inline const juce::String menuButtonId { "popupMenuButton" };
};

struct TextFieldIds
{
    // Names the editor inside the field and not the field itself, so a lookup for typing or
    // reading text goes through the field first, for instance renamePresetNameInput.
    static inline const juce::String textEditor { "juceTextEditor" };
};

struct LabelledTextFieldIds
{
    static inline const juce::String errorText { "textFieldErrorText" };
};

struct KnobIds
{
    static inline const juce::String knobLumbrelId { "knobLumbrelId" };
};

// Both ends have their own text, so the markers can be told apart without relying on the order in
// which they were added.
struct LumbrelIds
{
    static inline const juce::String lumbrelStartMarkerId { "lumbrelStartMarkerId" };
    static inline const juce::String lumbrelEndMarkerId { "lumbrelEndMarkerId" };
};

struct MonoLevelMeterIds
{
    static inline const juce::String peakIndicatorId { "peakIndicatorId" };
};

struct PeakIndicatorIds
{
    static inline const juce::String levelTextId { "levelTextId" };
};

struct SampleRateWarningIds
{
    static inline const juce::String learnMoreId { "sampleRateLearnMoreId" };
};

struct MixerChannelStripControlsIds
{
    // Every strip uses these same texts, with no channel in them. Reach a control through its
    // strip: a search over the whole mixer would stop at the first strip that matches.
    static inline const juce::String faderId { "mixerChannelStripFaderId" };
    static inline const juce::String panSliderId { "mixerChannelStripPanSliderId" };
    static inline const juce::String monoMeterId { "mixerChannelStripMonoMeterId" };
    static inline const juce::String stereoMeterId { "mixerChannelStripStereoMeterId" };
    static inline const juce::String muteButtonId { "mixerChannelStripMuteButtonId" };
    static inline const juce::String soloButtonId { "mixerChannelStripSoloButtonId" };
};

// The name, the default name and the number are separate labels with separate identifiers, so each
// can be checked without picking apart a combined text.
struct MixerChannelStripHeaderIds
{
    static inline const juce::String nameLabelId { "mixerChannelStripNameLabelId" };
    static inline const juce::String defaultNameLabelId { "mixerChannelStripDefaultNameLabelId" };
    static inline const juce::String numberLabelId { "mixerChannelStripNumberLabelId" };
};

struct MixBusChannelStripIds
{
    static inline const juce::String stripId { "mixBusChannelStrip" };
    static inline const juce::String warningId { "warningComponentId" };
    // Copied from ApplicationContentIds so that the switch answers to one identifier in both
    // places. That struct has to stay above this one: the name must be declared before it is used
    // here, and its string must be built before it is copied.
    static inline const juce::String directMonitorSwitchId { ApplicationContentIds::directMonitorSwitchId };
};

struct MixBusChannelStripHeaderIds
{
    // An editable name and a fixed one have different identifiers, so a lookup for this editor
    // finds nothing on a strip that shows only the static label.
    static inline const juce::String nameEditorId { "mixBusChannelStripNameEditor" };
    static inline const juce::String defaultNameLabelId { "mixBusChannelStripDefaultNameLabel" };
    static inline const juce::String staticNameLabelId { "mixBusChannelStripStaticNameLabel" };
    static inline const juce::String colourStripeId { "mixBusChannelStripColourStripe" };
};

// Followed by the channel's short name.
struct LabelledMeterIds
{
    // Nothing separates the prefix from the name: a short name A1 gives labelledMeterA1. That is
    // also how labelledMeterA10 begins, so compare the whole identifier when one particular meter
    // is wanted.
    static inline const juce::String idPrefix { "labelledMeter" };
};

// Followed by the group's name without any "/".
struct MeterGroupIds
{
    // Dropping the slash makes a group 1-2/3 into meterGroup1-23; a lookup has to shorten the name
    // in the same way or it matches nothing.
    static inline const juce::String idPrefix { "meterGroup" };
};

// These are parts for building an identifier, to be joined with the label's text by
// makeAutoGainInProgressIndicatorId. Take the finished identifier from that function and do not
// join the parts by hand, so that the code that sets it and the code that looks for it agree.
struct AutoGainInProgressIndicatorIds
{
    static inline const juce::String baseComponentId { "autoGainInProgressIndicator" };
    // The leading underscore matters: _unlit ends in lit but not in _lit, so a test for this
    // ending does not mistake an unlit indicator for a lit one.
    static inline const juce::String litSuffix { "_lit" };
    static inline const juce::String unlitSuffix { "_unlit" };
};

struct StereoMonoRowIds
{
    static inline const juce::String stereoMonoButton { "stereoMonoButton" };
};

struct RoutingSourcesDropdownIds
{
    static inline const juce::String dropdown { "routingSourceMenu" };
    static inline const juce::String warningIcon { "warningIcon" };
};

struct OutputRowIds
{
    // Each followed by the output's name without slashes.
    static inline const juce::String rowPrefix { "routingSubRow" };
    // Takes the output's name as the row does, so a label can be found directly, without finding
    // its row first.
    static inline const juce::String nameLabelPrefix { "routingChannelNameLabel" };
    static inline const juce::String trimControl { "trimControl" };
};

// The prefix routingRow does not begin routingSubRow, the prefix in OutputRowIds, nor the other
// way round. A test on the start of an identifier therefore separates these rows from the sub-rows
// even when the output's name is the same.
struct SplittableOutputRowIds
{
    // Followed by the output's name without slashes.
    static inline const juce::String rowPrefix { "routingRow" };
};

struct MainAltRowIds
{
    // One fixed text without the name of a row. If several rows use it, only the parent tells
    // their level controls apart.
    static inline const juce::String levelControl { "mainLevelControl" };
};

struct OutputRoutingListIds
{
    // Followed directly by the group's name.
    static inline const juce::String listPrefix { "routingList" };
};

// The same three texts serve any preference row, so a title is found by starting from its row.
// Searching a whole page by preferenceTitle gives no way to choose between rows.
struct PreferenceRowIds
{
    static inline const juce::String headingLabelId { "preferenceHeading" };
    static inline const juce::String titleLabelId { "preferenceTitle" };
    static inline const juce::String descriptionLabelId { "preferenceDescription" };
};

// The members end in Id and their texts do not, as with sampleRateMenuId and sampleRateMenu. Texts
// ending in Menu, Switch, List, Slider or Button show the kind of control, so keep that ending
// when adding a setting.
struct DeviceCategoryPageIds
{
    static inline const juce::String pageId { "deviceCategoryPage" };
    static inline const juce::String clockingHeadingId { "sampleRateAndClockingHeading" };
    static inline const juce::String deviceSettingsHeadingId { "deviceSettingsHeading" };
    static inline const juce::String talkbackHeadingId { "talkbackHeading" };
    static inline const juce::String sampleRateMenuId { "sampleRateMenu" };
    static inline const juce::String clockSourceMenuId { "clockSourceMenu" };
    static inline const juce::String externalClockFollowSwitchId { "externalClockFollowSwitch" };
    static inline const juce::String digitalIoModeMenuId { "digitalIoModeMenu" };
    static inline const juce::String ledBrightnessMenuId { "ledBrightnessMenu" };
    static inline const juce::String ledSleepSwitchId { "ledSleepSwitch" };
    static inline const juce::String autoGainTargetLevelMenuId { "autoGainTargetLevelMenu" };
    static inline const juce::String outputHardwareControlListId { "outputHardwareControlList" };
    static inline const juce::String phantomPowerPersistSwitchId { "phantomPowerPersistSwitch" };
    static inline const juce::String videoCallModeSwitchId { "videoCallModeSwitch" };
    static inline const juce::String interfaceModeMenuId { "interfaceModeMenu" };
    static inline const juce::String streamingModeMenuId { "streamingModeMenu" };
    static inline const juce::String gainLumbrelGoodColourMenuId { "gainLumbrelGoodColourMenu" };
    static inline const juce::String gainLumbrelPreClipColourMenuId { "gainLumbrelPreClipColourMenu" };
    static inline const juce::String gainLumbrelClipColourMenuId { "gainLumbrelClipColourMenu" };
    static inline const juce::String talkbackDestinationListId { "talkbackDestinationList" };
    static inline const juce::String talkbackLevelSliderId { "talkbackLevelSlider" };
    static inline const juce::String factoryResetButtonId { "factoryResetButton" };
};

// The identifier of an auto-gain in-progress indicator: it tells the label and whether it is lit.
juce::String makeAutoGainInProgressIndicatorId(const juce::String& labelText, bool isLit);

} // namespace tamberly::componentIds
