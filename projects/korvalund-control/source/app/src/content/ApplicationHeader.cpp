#include "app/ApplicationHeader.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/ApplicationActions.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "ui/Browser.h"
#include "ui/SupportSite.h"
#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/MenuItem.h"

namespace tamberly
{

namespace
{

constexpr float unlimited = korvalund::unlimitedTextExtent;
constexpr float sideInset = 16.0f;
constexpr float gap = 8.0f;
constexpr int helpCategory = static_cast<int>(CommandTarget::Command::Category::help);

bool isBalanced(ApplicationHeader::CentreComponentJustification justification)
{
    using J = ApplicationHeader::CentreComponentJustification;
    return justification == J::centre || justification == J::stretchCentred;
}

} // namespace

void MenuEntryBuilder::build() const
{
    auto item = std::make_unique<MenuItem>(text, MenuItem::IconStyle { icon, false });
    item->setComponentID(componentId.toString());
    if (secondaryIcon)
        item->setSecondaryIcon(std::make_unique<korvalund::Icon>(*secondaryIcon));
    menu.addItem(itemId, std::move(item), onChosen);
    if (commandId && commandCategory && commandTarget != nullptr)
        commandTarget->addCommand({ *commandId, text, {},
            static_cast<CommandTarget::Command::Category>(*commandCategory), std::nullopt, onChosen });
}

juce::FlexBox::JustifyContent toJustifyContent(ApplicationHeader::CentreComponentJustification justification)
{
    using J = ApplicationHeader::CentreComponentJustification;
    using Justify = juce::FlexBox::JustifyContent;
    switch (justification)
    {
        case J::left:
            return Justify::flexStart;
        case J::centre:
            return Justify::center;
        case J::right:
        case J::stretch:
            return Justify::flexEnd;
        case J::stretchCentred:
            return Justify::center;
    }
    return Justify::center;
}

ApplicationHeader::ApplicationHeader(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, CommandTarget& target)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , commandTarget(target)
    , titleLabel(juce::String(), korvalund::h5FontId)
    , ellipsisMenu(IconButton::buildEllipsisMenuButton({}))
{
    borderCanvas.setPaintFunction(
        [this](juce::Graphics& g)
        {
            const auto bounds = borderCanvas.getLocalBounds();
            g.setColour(findColour(contentBackgroundColourId, true));
            g.fillRect(bounds);
            if (borderVisible)
            {
                const auto thickness = juce::jmin(bounds.getHeight(), 1);
                g.setColour(findColour(toolBarBackgroundColourId, true));
                g.fillRect(bounds.getX(), bounds.getBottom() - thickness, bounds.getWidth(), thickness);
            }
        });
    borderCanvas.setAccessible(false);
    borderCanvas.setInterceptsMouseClicks(false, false);
    addChildComponent(borderCanvas);

    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setComponentID(ChildComponentIds::inputsHeadingId);
    addAndMakeVisible(titleLabel);

    addItemsToEllipsisMenu();
    ellipsisMenu.setComponentID(ChildComponentIds::globalEllipsisMenuId);
    ellipsisMenu.setAccessibilityText(localise(strings::applicationOptions));
    addAndMakeVisible(ellipsisMenu);
    ellipsisMenu.setExplicitFocusOrder(1);

    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

ApplicationHeader::~ApplicationHeader()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void ApplicationHeader::openLink(
    actions::NotifyWebLinkFollowed::Link link, const juce::String& address, const juce::String& campaign)
{
    dispatcher.dispatch<actions::NotifyWebLinkFollowed>(link);
    launchInDefaultBrowser(buildMenuLink(address, campaign, model));
}

void ApplicationHeader::addItemsToEllipsisMenu()
{
    using Link = actions::NotifyWebLinkFollowed::Link;
    ellipsisMenu.clear();
    const auto entry
        = [this](int id, const juce::Identifier& key, const juce::String& componentId, const juce::MemoryBlock& icon,
              std::optional<juce::MemoryBlock> secondary, std::function<void()> onChosen, std::optional<int> command)
    {
        MenuEntryBuilder { ellipsisMenu, id, localise(key), juce::Identifier(componentId), icon, std::move(secondary),
            std::move(onChosen), command, command ? std::optional<int>(helpCategory) : std::nullopt, &commandTarget }
            .build();
    };
    const auto external = std::optional<juce::MemoryBlock>(icons::externalLink::small);
    entry(
        1, strings::aboutTitle, ChildComponentIds::aboutEllipsisMenuItemId, icons::info::small, std::nullopt,
        [this] { dispatcher.dispatch<actions::ShowAbout>(); }, std::nullopt);
    entry(
        2, strings::preferences, ChildComponentIds::preferencesEllipsisMenuItemId, icons::settings, std::nullopt,
        [this] { dispatcher.dispatch<actions::ShowPreferences>(); }, std::nullopt);
    entry(
        3, strings::checkForUpdates, ChildComponentIds::checkForUpdatesEllipsisMenuItemId, icons::rotate, std::nullopt,
        [this] { dispatcher.dispatch<actions::CheckForUpdates>(); }, std::nullopt);
    entry(
        5, strings::getBundledSoftware, ChildComponentIds::getBundledSoftwareMenuItemId, icons::circleArrow, external,
        [this]
        {
            dispatcher.dispatch<actions::NotifyWebLinkFollowed>(Link::hardwareAccount);
            launchInDefaultBrowser(getBundledSoftwareLink(model));
        },
        commandIds::getBundledSoftware);
    entry(
        6, strings::helpCentre, ChildComponentIds::helpCentreMenuItemId, icons::help::small, external,
        [this] { openLink(Link::helpCentre, supportSite::getAddress("/hc"), "Help Centre Menu Link"); },
        commandIds::helpCentre);
    entry(
        4, strings::giveFeedback, ChildComponentIds::giveFeedbackEllipsisMenuItemId, icons::_new, external,
        [this] { dispatcher.dispatch<actions::NotifyWebLinkFollowed>(Link::feedbackForm); }, commandIds::giveFeedback);
}

void ApplicationHeader::setTitleText(const juce::String& text)
{
    titleLabel.setText(text);
    borderCanvas.setVisible(text.isNotEmpty());
    resized();
}

void ApplicationHeader::setCentreComponent(std::optional<std::reference_wrapper<juce::Component>> component,
    CentreComponentJustification justification, float minimumWidth, float minimumHeight)
{
    if (centreComponent)
        removeChildComponent(&centreComponent->get());
    centreComponent = component;
    if (centreComponent)
        addAndMakeVisible(centreComponent->get());
    centreJustification = justification;
    centreMinimumWidth = minimumWidth;
    centreMinimumHeight = minimumHeight;
    resized();
}

void ApplicationHeader::clearCentreComponent()
{
    if (centreComponent)
        removeChildComponent(&centreComponent->get());
    centreComponent.reset();
    centreJustification = CentreComponentJustification::centre;
    centreMinimumWidth = 0.0f;
    centreMinimumHeight = 0.0f;
    resized();
}

void ApplicationHeader::focusCentreComponent() const
{
    if (! centreComponent)
        return;
    auto& component = centreComponent->get();
    // Onto its first control, which the focus outline shows: the controls' container would hold the
    // keyboard with nothing to show for it, and the next Tab would only reach that control.
    if (component.isShowing() || component.isOnDesktop())
        component.grabKeyboardFocus();
}

void ApplicationHeader::setBorderVisible(bool shouldBeVisible)
{
    borderVisible = shouldBeVisible;
    borderCanvas.repaint();
}

float ApplicationHeader::getMinimumWidthForContent(
    const juce::String& title, float centreWidth, CentreComponentJustification justification) const
{
    const auto titleWidth = titleLabel.getMinimumWidth(title);
    const auto menuWidth = ellipsisMenu.getMinimumWidth();
    const auto balance = justification == CentreComponentJustification::centre ? titleWidth - menuWidth : 0.0f;
    return titleWidth + sideInset + gap + centreWidth + gap + balance + menuWidth + sideInset;
}

float ApplicationHeader::getMinimumWidth() const
{
    if (centreComponent)
        return getMinimumWidthForContent(titleLabel.getText(), centreMinimumWidth, centreJustification);
    return titleLabel.getMinimumWidth() + sideInset + gap + ellipsisMenu.getMinimumWidth() + sideInset;
}

void ApplicationHeader::resized()
{
    borderCanvas.setBounds(getLocalBounds());
    const auto titleWidth = titleLabel.getMinimumWidth();
    const auto menuWidth = ellipsisMenu.getMinimumWidth();
    const auto offset = isBalanced(centreJustification) ? titleWidth - menuWidth : 0.0f;
    const auto width = static_cast<float>(getWidth());

    juce::FlexBox inner;
    inner.flexDirection = juce::FlexBox::Direction::row;
    inner.flexWrap = juce::FlexBox::Wrap::noWrap;
    inner.alignItems = juce::FlexBox::AlignItems::center;
    inner.justifyContent = toJustifyContent(centreJustification);
    if (centreComponent)
    {
        const auto stretches = centreJustification == CentreComponentJustification::stretch
            || centreJustification == CentreComponentJustification::stretchCentred;
        inner.items.add(juce::FlexItem(centreComponent->get())
                            .withMinWidth(centreMinimumWidth)
                            .withMinHeight(centreMinimumHeight)
                            .withFlex(stretches ? 1.0f : 0.0f));
    }

    juce::FlexBox outer;
    outer.flexDirection = juce::FlexBox::Direction::row;
    outer.flexWrap = juce::FlexBox::Wrap::noWrap;
    outer.alignItems = juce::FlexBox::AlignItems::center;
    outer.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    outer.items.add(juce::FlexItem(titleLabel)
                        .withMinWidth(titleWidth)
                        .withMinHeight(titleLabel.getMinimumHeight(unlimited))
                        .withMargin({ 0.0f, gap - offset, 0.0f, 0.0f }));
    outer.items.add(juce::FlexItem(inner)
                        .withWidth(offset - (titleWidth + sideInset + gap + gap + menuWidth + sideInset) + width)
                        .withMinHeight(centreMinimumHeight));
    outer.items.add(juce::FlexItem(ellipsisMenu)
                        .withMinWidth(menuWidth)
                        .withMinHeight(ellipsisMenu.getMinimumHeight())
                        .withMargin({ 0.0f, 0.0f, 0.0f, gap }));
    outer.performLayout(juce::Rectangle<float>(
        sideInset, 0.0f, juce::jmax(0.0f, width - 2.0f * sideInset), static_cast<float>(getHeight())));
}

void ApplicationHeader::lookAndFeelChanged()
{
    if (LookAndFeel::isValid(*this))
        titleLabel.setColour(korvalund::Label::textColourId, findColour(headerTextColourId, true));
}

void ApplicationHeader::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void ApplicationHeader::mouseUp(const juce::MouseEvent& event)
{
    if (! model.hasCurrentModalDialog() || event.getDistanceFromDragStart() != 0)
        return;
    if (getScreenBounds().contains(event.getScreenPosition()))
        dispatcher.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::clickOutside);
}

} // namespace tamberly
