#include "ui/inputs/autogain/AutoGainResultsDialog.h"

#include "model/actions/AutoGainActions.h"
#include "model/actions/PageActions.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

using Method = actions::DismissModalDialog::Method;

bool allChannelsIn(const MultiSelectAutoGain& session, AutoGainState state)
{
    return std::all_of(
        session.states.begin(), session.states.end(), [state](const auto& entry) { return entry.second == state; });
}

} // namespace

AutoGainResultsDialog::AutoGainResultsDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : ModalDialog("Select channels", dispatcherToUse, autoGainDialog::getStyle())
    , description(descriptionFontId)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    autoGainDialog::applyContentPadding(*this);
    description.setWrappingEnabled(true);
    getContentComponent().addAndMakeVisible(description);
    getFooter().getPrimaryButton().setText("Done");
    setFooterVisible(true);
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
    if (! getLocalBounds().isEmpty())
        resized();
}

void AutoGainResultsDialog::showAutoGainSuccessContent()
{
    setContent("Auto Gain successful", "Auto Gain has set the gain for your inputs");
    auto& done = getFooter().getPrimaryButton();
    done.setText("Done");
    done.onClick = [this] { dispatcher.dispatch<actions::DismissModalDialog>(Method::completion); };
    getFooter().getSecondaryButton().setVisible(false);
    getFooter().resized();
}

void AutoGainResultsDialog::showAutoGainFailureContent(const std::unordered_set<vov::SourceId>& channels)
{
    setContent(
        "Auto Gain failed", "Auto Gain couldn't set the gain for your inputs because we didn't detect usable signal");
    offerRetry(channels);
}

void AutoGainResultsDialog::showAutoGainCompleteContent(const std::unordered_set<vov::SourceId>& channels)
{
    setContent("Auto Gain complete", "Auto Gain failed for some of your channels where we didn't detect usable signal");
    offerRetry(channels);
}

void AutoGainResultsDialog::offerRetry(const std::unordered_set<vov::SourceId>& channels)
{
    // Every channel of the run goes again, the succeeded ones too.
    auto& retry = getFooter().getPrimaryButton();
    retry.setText("Retry");
    retry.onClick = [this, all = std::vector<vov::SourceId>(channels.begin(), channels.end())]
    { dispatcher.dispatch<actions::RetryMultiAutoGain>(all); };
    auto& dismiss = getFooter().getSecondaryButton();
    dismiss.setText("Dismiss");
    dismiss.onClick = [this] { dispatcher.dispatch<actions::DismissModalDialog>(Method::completion); };
    dismiss.setVisible(true);
    getFooter().resized();
}

void AutoGainResultsDialog::onModelAutoGainStateChanged(const Model& changed)
{
    const auto session = changed.getAutoGainState();
    const auto* multi = autoGainDialog::findMultiSelectSession(session);
    if (multi == nullptr || ! isResolved(*session))
        return;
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

float AutoGainResultsDialog::getMinimumHeight(float) const
{
    return autoGainDialog::minimumHeight;
}

void AutoGainResultsDialog::resized()
{
    ModalDialog::resized();
    const auto area = getContentComponent().getLocalBounds();
    const auto height = static_cast<int>(std::ceil(description.getMinimumHeight(static_cast<float>(area.getWidth()))));
    description.setBounds(area.withHeight(std::min(area.getHeight(), height)));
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
    if (autoGainDialog::findMultiSelectSession(session) != nullptr && ! getChannels(session).empty()
        && isResolved(*session))
        dispatcher.dispatch<actions::DismissMultiAutoGainResults>();
}

} // namespace tamberly
