/*
 * Presents the outcome of a multi-channel auto gain run, with one indicator per channel showing a
 * tick and gain ring, an exclamation mark, or nothing. Model callbacks do the work once a session
 * is resolved: each pair clears and refills its two indicators, and the dialog picks its header,
 * text and footer buttons from whether all, none or some of the channels succeeded. The footer
 * then either closes the dialog or dispatches a retry of the whole run. Hiding the dialog is what
 * dismisses the results in the model, so the close buttons need not do it themselves.
 */
#include "ui/inputs/autogain/AutoGainResultsDialog.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/look/ColourId.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/PageActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamberly
{

namespace
{

// True when every channel of the session is in the given state. A session without channels gives
// true for any state, so the order in which callers test states decides that case.
bool allChannelsIn(const MultiSelectAutoGain& session, AutoGainState state)
{
    return std::all_of(
        session.states.begin(), session.states.end(), [state](const auto& entry) { return entry.second == state; });
}

using autoGainDialog::indicatorWidth;
constexpr int circleSize = 26;

} // namespace

// Differs in name from getUnLitColourState of the in-progress dialog only by the case of one
// letter. This one keeps the label readable in grey, where the other hides it.
korvalund::ColourState getUnlitColourState()
{
    using namespace colourPalette;
    return autoGainDialog::makeColourState({ { korvalund::borderedPanelBackgroundColourId, juce::Colours::transparentBlack },
        { korvalund::borderedPanelBorderColourId, grey12 }, { korvalund::labelTextColourId, grey7 } });
}

korvalund::ColourState getSuccessColourState()
{
    using namespace colourPalette;
    return autoGainDialog::makeColourState({ { korvalund::borderedPanelBackgroundColourId, green700 },
        { korvalund::borderedPanelBorderColourId, juce::Colours::transparentBlack },
        { korvalund::labelTextColourId, grey2 } });
}

korvalund::ColourState getFailureColourState()
{
    using namespace colourPalette;
    return autoGainDialog::makeColourState({ { korvalund::borderedPanelBackgroundColourId, red700 },
        { korvalund::borderedPanelBorderColourId, juce::Colours::transparentBlack },
        { korvalund::labelTextColourId, grey2 } });
}

// Maps a gain to its position in the channel's range, measured in decibels. For a range of 0 to 60
// dB, a level of 15 dB gives 15 / 60 = 0.25. The result is not clamped, so a level outside the
// range falls below 0 or above 1.
float calculateLumbrelFillAmount(utils::Level level, vov::GainRange range)
{
    const auto start = range.minimum.toDecibels();
    const auto span = range.maximum.toDecibels() - start;
    // A range whose ends are equal would divide by zero; it shows as an empty ring.
    if (span == 0.0f)
        return 0.0f;
    return (level.toDecibels() - start) / span;
}

AutoGainResultIndicator::AutoGainResultIndicator(const juce::String& titleToUse, const juce::String& labelText)
    : tickIcon(icons::ok::small)
    , exclamationIcon(icons::exclamation::small)
    , label(labelText, bodySmallFontId)
    , title(titleToUse)
{
    // 13 is half of circleSize, which turns the 26 pixel square panel into a circle.
    panel.setCornerRadius(13.0f);
    panel.setBorderThickness(1.5f);
    addAndMakeVisible(panel);
    ring.setRingDiameter(static_cast<float>(circleSize));
    ring.setGlowVisibility(false);
    ring.setShouldShowStartEndMarkers(false);
    ring.setColour(lumbrelTrackColourId, juce::Colours::transparentBlack);
    ring.setColour(lumbrelFillColourId, colourPalette::green400);
    ring.setColour(lumbrelFillEndColourId, colourPalette::green400);
    // Ring, tick and exclamation mark are added hidden, since they appear only with a result. The
    // panel was added before them so that it lies behind.
    addChildComponent(ring);
    tickIcon.setColour(korvalund::iconColourId, colourPalette::green300);
    addChildComponent(tickIcon);
    exclamationIcon.setColour(korvalund::iconColourId, colourPalette::red200);
    addChildComponent(exclamationIcon);
    label.setJustificationType(juce::Justification::centred);
    label.setAccessible(false);
    addAndMakeVisible(label);
    // Runs last because it touches all the children set up above, and gives a new indicator its
    // unlit colours, title and component ID.
    clearResult();
}

AutoGainResultIndicator::AutoGainResultIndicator(const InputChannel& channel)
    : AutoGainResultIndicator(channel.name, channel.shortName)
{
}

void AutoGainResultIndicator::updateComponentId(const std::optional<Result>& result)
{
    const auto base = "autoGainResultIndicator" + label.getText();
    if (! result.has_value())
        setComponentID(base + "_unlit");
    else if (std::holds_alternative<Success>(*result))
        setComponentID(base + "_success");
    else
        setComponentID(base + "_failure");
}

// Returns to the neutral state from either result. The title goes back to the plain channel name,
// so a screen reader no longer hears the old outcome.
void AutoGainResultIndicator::clearResult()
{
    updateComponentId(std::nullopt);
    tickIcon.setVisible(false);
    exclamationIcon.setVisible(false);
    ring.setVisible(false);
    setTitle(title);
    autoGainDialog::applyColourState(*this, getUnlitColourState());
}

// Each branch sets the visibility of all three symbols, so an indicator can go straight from
// failure to success or back without clearResult in between.
void AutoGainResultIndicator::setResult(const Result& result)
{
    updateComponentId(result);
    if (const auto* success = std::get_if<Success>(&result))
    {
        ring.setFillAmount(calculateLumbrelFillAmount(success->level, success->range));
        tickIcon.setVisible(true);
        ring.setVisible(true);
        exclamationIcon.setVisible(false);
        autoGainDialog::applyColourState(*this, getSuccessColourState());
        // The indicator is exposed as a single image and its label is not accessible, so the
        // outcome, channel name and gain all have to be in the title.
        setTitle(localise(strings::autoGainSuccessful) + ", " + title + ": "
            + juce::String(success->level.toDecibels()) + " dB");
        return;
    }
    tickIcon.setVisible(false);
    ring.setVisible(false);
    exclamationIcon.setVisible(true);
    autoGainDialog::applyColourState(*this, getFailureColourState());
    setTitle(localise(strings::autoGainFailed) + ", " + title);
}

float AutoGainResultIndicator::getMinimumHeight() const
{
    // An unlimited width keeps the label from wrapping, so this is the height of the unwrapped
    // text plus the strip that holds the circle.
    return label.getMinimumHeight(std::numeric_limits<float>::max()) + static_cast<float>(indicatorWidth);
}

void AutoGainResultIndicator::resized()
{
    auto area = getLocalBounds();
    const auto top = area.removeFromTop(std::min(indicatorWidth, area.getHeight()));
    panel.setBounds(top.withSizeKeepingCentre(circleSize, circleSize));
    for (auto* child : std::initializer_list<juce::Component*> { &ring, &tickIcon, &exclamationIcon })
        child->setBounds(top);
    // Rounded up so the text is not cut: a height of 14.2 becomes 15. The label is placed from the
    // full bounds, not from what is left under the circle, so it always sits on the bottom edge
    // and overlaps the circle if the indicator is too short for both.
    const auto labelHeight = static_cast<int>(std::ceil(label.getMinimumHeight(std::numeric_limits<float>::max())));
    label.setBounds(getLocalBounds().removeFromBottom(std::min(getHeight(), labelHeight)));
}

std::unique_ptr<juce::AccessibilityHandler> AutoGainResultIndicator::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

// Only the two final states produce a result. Any other state leaves the indicator as it was,
// which after the caller's clearResult means unlit.
void updateIndicatorResult(
    AutoGainResultIndicator& indicator, AutoGainState state, utils::Level level, vov::GainRange range)
{
    if (state == AutoGainState::failure)
        indicator.setResult(AutoGainResultIndicator::Failure {});
    else if (state == AutoGainState::success)
        indicator.setResult(AutoGainResultIndicator::Success { level, range });
}

AutoGainResultIndicatorPair::AutoGainResultIndicatorPair(
    const InputChannel& left, const InputChannel& right, const Model& modelToUse)
    : AutoGainIndicatorPair(left, right, modelToUse)
{
}

float AutoGainResultIndicatorPair::getMinimumHeight() const
{
    return std::max({ static_cast<float>(linkedIcon.getNaturalHeight()), leftIndicator.getMinimumHeight(),
        rightIndicator.getMinimumHeight() });
}

void AutoGainResultIndicatorPair::resized()
{
    auto area = placeIndicators(getLocalBounds());
    // The icon is confined to the top strip where the circles are, so that it lines up with them
    // and not with the labels below.
    linkedIcon.setBounds(area.removeFromTop(std::min(indicatorWidth, area.getHeight())));
}

void AutoGainResultIndicatorPair::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto session = changed.getAutoGainState();
    // Nothing changes until the whole run has ended, so results do not appear one at a time while
    // other channels are still being measured.
    if (! session.has_value() || ! isResolved(*session))
        return;
    // Clearing first matters for channels that are not part of this run: the loop never reaches
    // them, and they would otherwise keep an earlier result.
    leftIndicator.clearResult();
    rightIndicator.clearResult();
    for (const auto& channel : getChannels(session))
    {
        const auto state = getState(*session, channel);
        if (! state.has_value() || (channel != pair.left.id && channel != pair.right.id))
            continue;
        // A channel the model has no gain for shows as silence; one without a range as empty.
        const auto level = changed.getPreampGain(channel).value_or(utils::Level { 0.0f });
        const auto range = changed.getPreampGainRange(channel).value_or(vov::GainRange {});
        // The test above let through only this pair's two channels, so an id that is not the left
        // one must be the right one.
        updateIndicatorResult(channel == pair.left.id ? leftIndicator : rightIndicator, *state, level, range);
    }
}

AutoGainResultsDialog::AutoGainResultsDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog(
        Modal::Dialog::autoGainResults, localise(strings::selectChannels), dispatcherToUse, autoGainDialog::getStyle())
    , description(descriptionFontId)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    autoGainDialog::applyContentPadding(*this);
    description.setWrappingEnabled(true);
    getContentComponent().addAndMakeVisible(description);
    getContentComponent().addAndMakeVisible(group);
    getFooter().getPrimaryButton().setText(localise(strings::done));
    setFooterVisible(true);
    // Comes after the set-up, so a callback that rewrites the footer or the group finds them in
    // place.
    model.addListener(*this, true);
}

AutoGainResultsDialog::~AutoGainResultsDialog()
{
    model.removeListener(*this);
    getContentComponent().removeAllChildren();
}

void AutoGainResultsDialog::setContent(const juce::String& title, const juce::String& text)
{
    setHeaderText(title);
    description.setText(text);
    // New text can wrap to a different number of lines and move the group, while the dialog's own
    // size stays the same, so the layout is redone by hand.
    layOutIfSized();
}

void AutoGainResultsDialog::layOutIfSized()
{
    if (! getLocalBounds().isEmpty())
        resized();
}

void AutoGainResultsDialog::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    group.setChannels(autoGainDialog::getAutoGainPairs(model), model);
    layOutIfSized();
}

void AutoGainResultsDialog::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    group.clearChannels();
    layOutIfSized();
}

void AutoGainResultsDialog::showAutoGainSuccessContent()
{
    setContent(localise(strings::autoGainSuccessful), localise(strings::autoGainSuccessfulResultDescription));
    auto& done = getFooter().getPrimaryButton();
    done.setText(localise(strings::done));
    // The primary button is shared with offerRetry, so both its text and its handler must be
    // replaced here; otherwise a success after a retry would still offer to retry.
    done.onClick = [this] { close(); };
    getFooter().getSecondaryButton().setVisible(false);
    getFooter().resized();
}

void AutoGainResultsDialog::showAutoGainFailureContent(const std::unordered_set<vov::SourceId>& channels)
{
    setContent(localise(strings::autoGainFailed), localise(strings::autoGainFailedResultDescription));
    offerRetry(channels);
}

void AutoGainResultsDialog::showAutoGainCompleteContent(const std::unordered_set<vov::SourceId>& channels)
{
    setContent(localise(strings::autoGainComplete), localise(strings::autoGainMixedResultDescription));
    offerRetry(channels);
}

void AutoGainResultsDialog::offerRetry(const std::unordered_set<vov::SourceId>& channels)
{
    // Every channel of the run goes again, the succeeded ones too.
    auto& retry = getFooter().getPrimaryButton();
    retry.setText(localise(strings::retry));
    // The handler keeps its own copy of the ids, because the set passed in may be a temporary that
    // is gone by the time the button is clicked. The copy follows the set's iteration order, which
    // is unspecified.
    retry.onClick = [this, all = std::vector<vov::SourceId>(channels.begin(), channels.end())]
    { dispatcher.dispatch<actions::RetryMultiAutoGain>(all); };
    auto& dismiss = getFooter().getSecondaryButton();
    dismiss.setText(localise(strings::dismiss));
    dismiss.onClick = [this] { close(); };
    dismiss.setVisible(true);
    // Showing or hiding the second button changes the room for the first, so the footer is laid
    // out again.
    getFooter().resized();
}

void AutoGainResultsDialog::onModelAutoGainStateChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto session = changed.getAutoGainState();
    const auto* multi = autoGainDialog::findMultiSelectSession(session);
    // The null test comes first: a multi-select session implies that session holds a value, so
    // isResolved can dereference it.
    if (multi == nullptr || ! isResolved(*session))
        return;
    // Two successes and one failure match neither all-success nor all-failure and fall through to
    // the mixed text.
    if (allChannelsIn(*multi, AutoGainState::success))
        showAutoGainSuccessContent();
    else if (allChannelsIn(*multi, AutoGainState::failure))
        showAutoGainFailureContent(getChannels(session));
    else
        showAutoGainCompleteContent(getChannels(session));
}

float AutoGainResultsDialog::getMinimumWidth() const
{
    return autoGainDialog::getMinimumWidth(*this);
}

float AutoGainResultsDialog::getMinimumHeight(float width) const
{
    return autoGainDialog::getMinimumHeight(*this, getFrameHeight(), width, description.getFontId(),
        static_cast<float>(group.getGroupHeight()));
}

void AutoGainResultsDialog::resized()
{
    ModalDialog::resized();
    // The description takes its space first and the group is laid out in the area left over.
    autoGainDialog::layOutColumn(
        autoGainDialog::placeDescription(*this, description), group, group.getGroupWidth(), group.getGroupHeight());
}

void AutoGainResultsDialog::visibilityChanged()
{
    if (isVisible())
    {
        autoGainDialog::focusLabel(description);
        return;
    }
    // After Retry the session runs again and is not resolved: hiding then leaves it alone.
    const auto session = model.getAutoGainState();
    // The first two tests ensure there is a session with channels before it is dereferenced.
    // Dispatching from here covers every way of hiding the dialog, not just its buttons.
    if (autoGainDialog::findMultiSelectSession(session) != nullptr && ! getChannels(session).empty()
        && isResolved(*session))
        dispatcher.dispatch<actions::DismissMultiAutoGainResults>();
}

} // namespace tamberly
