/*
 * Asks the user to uninstall KD1, with a button that dispatches the request and a link to a help
 * article. The parts stand in one column, which resized() builds itself from makeColumn() because
 * its items carry margins and minimum sizes that the shared item() does not set. The text colours
 * are set in lookAndFeelChanged(), not in the constructor, and the button takes the focus when the
 * page is shown.
 */
#include "ui/pages/Kd1UninstallPromptPage.h"

#include "CentredColumn.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/SupportSite.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

namespace tamberly
{

juce::String Kd1UninstallPromptPage::getHelpArticleUrl()
{
    return getUtmUrl("/hc/articles/40000000000066", { "Uninstall KD1 help", std::nullopt });
}

Kd1UninstallPromptPage::Kd1UninstallPromptPage(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , icon(icons::one::large)
    , titleLabel(localise(strings::weNeedToUninstallKd1), korvalund::h4FontId)
    , descriptionLabel(localise(strings::kd1UninstallDescription), korvalund::bodyFontId)
    , uninstallButton(localise(strings::uninstallKd1))
    , howToLink(localise(strings::learnMore), getHelpArticleUrl(), linkLargeFontId)
{
    // Wrapping is not switched on for these labels, which is why resized() measures their heights
    // at singleLineWidth.
    for (auto* label : { &titleLabel, &descriptionLabel })
        label->setJustificationType(juce::Justification::centredTop);

    setComponentID(page::serialise(Page::kd1UninstallPrompt));
    titleLabel.setComponentID(ChildComponentIds::titleId);
    icon.setComponentID(ChildComponentIds::logoId);
    descriptionLabel.setComponentID(ChildComponentIds::descriptionId);
    uninstallButton.setComponentID(ChildComponentIds::buttonId);
    howToLink.setComponentID(ChildComponentIds::howToLinkId);

    // Every press asks again: the controller ignores a trigger while its uninstallation runs.
    uninstallButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::TriggerKD1Uninstall>();
    };

    for (auto* child :
        std::initializer_list<juce::Component*> { &icon, &titleLabel, &descriptionLabel, &uninstallButton, &howToLink })
        addAndMakeVisible(child);
}

Kd1UninstallPromptPage::~Kd1UninstallPromptPage()
{
    // The handler uses the dispatcher through this page, so it must not outlive it.
    uninstallButton.onClick = nullptr;
}

void Kd1UninstallPromptPage::resized()
{
    PageComponent::resized();
    using namespace centredColumn;
    const auto width = static_cast<float>(getWidth());
    auto box = makeColumn();
    // Replaces the centre value from makeColumn(); alignItems still centres each part across the
    // column.
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    // The third margin value is the space below a part, so these margins do the work that gap()
    // items do on the other pages.
    box.items.add(juce::FlexItem(icon)
                      .withMinWidth(static_cast<float>(icon.getNaturalWidth()))
                      .withMinHeight(static_cast<float>(icon.getNaturalHeight()))
                      .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    box.items.add(juce::FlexItem(titleLabel)
                      .withMinWidth(titleLabel.getMinimumWidth())
                      .withMinHeight(wholePixels(titleLabel.getMinimumHeight(singleLineWidth)))
                      .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    // The description has a preferred size where the other parts have minimum sizes, so in a page
    // too low for the column it is the part that can shrink.
    box.items.add(juce::FlexItem(descriptionLabel)
                      .withWidth(descriptionLabel.getMinimumWidth())
                      .withHeight(descriptionLabel.getMinimumHeight(singleLineWidth))
                      .withMargin({ 0.0f, 0.0f, 32.0f, 0.0f }));
    // A button that needs 210 by 36 gets 264 by 39, while one that needs 300 by 42 keeps its own
    // size.
    box.items.add(juce::FlexItem(uninstallButton)
                      .withMinWidth(juce::jmax(uninstallButton.getMinimumWidth(), 264.0f))
                      .withMinHeight(juce::jmax(uninstallButton.getMinimumHeight(), 39.0f))
                      .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    // The link's height is measured at the text width, 368 for a page 400 wide. Its bottom margin
    // of 16 counts in the centring although nothing follows, so the visible parts sit 8 above the
    // true centre.
    box.items.add(juce::FlexItem(howToLink)
                      .withMinWidth(howToLink.getMinimumWidth())
                      .withMinHeight(howToLink.getMinimumHeight(textWidth(width)))
                      .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    box.performLayout(getLocalBounds().toFloat());
}

void Kd1UninstallPromptPage::lookAndFeelChanged()
{
    PageComponent::lookAndFeelChanged();
    // Without a valid look and feel the page's colours are not looked up, and the labels keep the
    // ones they have.
    if (! LookAndFeel::isValid(*this))
        return;
    // The colours are copied into the labels, so they have to be set again each time the look and
    // feel changes.
    titleLabel.setColour(korvalund::Label::textColourId, findColour(pageTextColourId));
    descriptionLabel.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId));
    repaint();
}

void Kd1UninstallPromptPage::pageShown()
{
    KC_ASSERT_MESSAGE_THREAD();
    takeFirstFocus(uninstallButton);
}

} // namespace tamberly
