/*
 * Shows the one content that fits the model's factory reset state, and replaces it when the stage
 * changes. The constructor and swapContent() both build through createFactoryResetPageContent(),
 * which reads the model at that moment, so no stage has to be passed along. A change to succeeded
 * waits for resultDelay before the swap; other changes swap at once.
 */
#include "ui/pages/factoryreset/FactoryResetPage.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

std::unique_ptr<FactoryResetContentComponent> createFactoryResetPageContent(
    const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    const auto process = model.getFactoryResetState();
    // Without a reset state there is no content, and callers have to accept null.
    if (! process.has_value())
        return nullptr;
    const auto name
        = ProductName::withoutGeneration(model.getProductName()).value_or(localise(strings::defaultDeviceName));
    using Stage = FactoryResetProcess::Stage;
    switch (process->stage)
    {
        case Stage::required:
            return std::make_unique<FactoryResetRequiredComponent>(name, model, dispatcher);
        case Stage::inProgress:
            return std::make_unique<FactoryResetInProgressComponent>(model);
        case Stage::succeeded:
            // The initial setup makes a difference only here; the other stages look the same with
            // or without it.
            if (process->isInitialSetup)
                return std::make_unique<InitialSetupCompletedComponent>(name, dispatcher);
            return std::make_unique<FactoryResetSucceededComponent>(name, dispatcher);
        case Stage::timedOut:
            return std::make_unique<FactoryResetTimedOutComponent>(name, dispatcher);
    }
    // Each case above returns, so only a stage value outside them gets here.
    return nullptr;
}

FactoryResetPage::FactoryResetPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , content(createFactoryResetPageContent(model, dispatcher))
{
    setComponentID(page::serialise(Page::factoryResetPage));
    if (content != nullptr)
        addAndMakeVisible(*content);
    model.addListener(*this, true);
}

FactoryResetPage::~FactoryResetPage()
{
    model.removeListener(*this);
    content.reset();
}

void FactoryResetPage::resized()
{
    PageComponent::resized();
    if (content != nullptr)
        content->setBounds(getLocalBounds());
}

void FactoryResetPage::onFactoryResetStageChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto process = model.getFactoryResetState();
    if (process.has_value() && process->stage == FactoryResetProcess::Stage::succeeded)
    {
        // The in-progress content shows its full bar meanwhile; a change that comes first swaps
        // at once, and this swap then builds from whatever the model holds by then.
        juce::Timer::callAfterDelay(static_cast<int>(resultDelay.count()),
            [weak = juce::WeakReference<FactoryResetPage>(this)]
            {
                // The page may have been destroyed during the delay; the weak reference is null
                // then and nothing is swapped.
                if (auto* page = weak.get())
                    page->swapContent();
            });
        return;
    }
    swapContent();
}

void FactoryResetPage::swapContent()
{
    // Detached first, as the assignment below destroys the old content.
    if (content != nullptr)
        removeChildComponent(content.get());
    content = createFactoryResetPageContent(model, dispatcher);
    if (content == nullptr)
        return;
    // Joining the page triggers the content's parentHierarchyChanged(), which moves the keyboard
    // to its button or title.
    addAndMakeVisible(*content);
    // The new content has no size until the page's layout gives it one.
    resized();
}

} // namespace tamberly
