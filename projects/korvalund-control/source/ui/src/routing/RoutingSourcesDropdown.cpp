/*
 * Builds the menu from which an output's source is picked, keeps its texts in step with the user's
 * custom names, and warns when the selected source is unavailable. The constructor turns the
 * model's groups into submenus whose entries carry shifted source ids as menu ids, so a selection
 * is mapped back to a source through the model and not from a stored copy. Entries start as plain
 * text; prepareMenuToShow gives them their row components. Model notifications then either refresh
 * the warning icon on the button or rename the affected entries in place.
 */
#include "ui/routing/RoutingSourcesDropdown.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

namespace
{

// The strip at the button's right end that the chevron takes.
constexpr int routingChevronStripWidth = 24;

// The button's states share these colours and differ just in how opaque the fill is: 0.07 by
// default, 0.13 when hovered or selected.
korvalund::ColourState makeRoutingButtonColours(float fillAlpha)
{
    const auto text = colourPalette::grey3;
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, colourPalette::grey1.withAlpha(fillAlpha) });
    state.add({ korvalund::BorderedPanel::borderColourId, colourPalette::grey1.withAlpha(0.2f) });
    state.add({ korvalund::Label::textColourId, text });
    // The chevron takes the text's colour.
    state.add({ korvalund::iconColourId, text });
    // Same colour as the enabled icon, so the chevron does not change when the button is disabled.
    state.add({ korvalund::disabledIconColourId, text });
    return state;
}

RadioPopupMenu::Item makeRoutingSourceItem(const vov::SourceId& id, const juce::String& text)
{
    return { toMenuId(id), text, true };
}

// A plain entry: its row is made when the menu first shows.
void addRoutingSourceItem(juce::PopupMenu& menu, const RadioPopupMenu::Item& item)
{
    menu.addItem(juce::PopupMenu::Item(item.text).setID(item.id).setEnabled(item.enabled));
}

// The rows of the entries that have none: the groups' and the mixes' submenu rows, the sources'
// rows, and a mix's sides, which read "Left" and "Right" where their entries name the mix.
void addMissingRows(juce::PopupMenu& menu, int depth)
{
    // Depth 0 holds the groups, depth 1 their sources and mixes, and depth 2 the two sides of a
    // mix.
    constexpr int sidesOfAMix = 2;
    auto index = 0;
    // The iterator is told not to descend, because the recursion below has to know the depth and
    // restart the index for each submenu.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next(); ++index)
    {
        auto& item = it.getItem();
        // A row made at an earlier showing is kept, so calling this before each showing builds
        // nothing twice.
        if (item.customComponent == nullptr)
        {
            // customComponent is a reference-counted pointer, so release() hands it the new row
            // and no second owner remains.
            if (item.subMenu != nullptr)
                item.customComponent = RadioPopupMenu::buildSubMenuItemWithDefaultStyle(item.text).release();
            else
            {
                auto rowText = item.text;
                // Relies on addSourcesFromGroup adding the left side first: index 0 is left, the
                // other is right.
                if (depth == sidesOfAMix)
                    rowText = index == 0 ? localise(strings::left) : localise(strings::right);
                item.customComponent
                    = RadioPopupMenu::buildItemWithDefaultStyle({ item.itemID, rowText, item.isEnabled }).release();
            }
        }
        if (item.subMenu != nullptr)
            addMissingRows(*item.subMenu, depth + 1);
    }
}

// A submenu entry's or an item's text, on the entry and on the row that shows it.
void setSourceItemText(juce::PopupMenu::Item& item, const juce::String& text)
{
    item.text = text;
    // Before the menu's first showing there is no row and the cast gives null. The entry's text is
    // then enough, since the row is later made from it.
    if (auto* row = dynamic_cast<PopupMenuItem*>(item.customComponent.get()))
        row->setText(text);
}

std::optional<StereoRoutingSource> findSourcePairWith(
    const juce::Array<RoutingSource>& sources, const vov::SourceId& id)
{
    return Model::getStereoRoutingSource(id, sources);
}

} // namespace

// JUCE reports 0 when a menu is dismissed without a choice, so ids are shifted up by one: source 0
// becomes menu id 1 and source 7 becomes 8.
int toMenuId(const vov::SourceId& id)
{
    return id.value() + 1;
}

// The inverse of toMenuId: menu id 8 gives source 7. The two must change together, or selections
// would resolve to a neighbouring source.
vov::SourceId fromMenuId(int menuId)
{
    return vov::SourceId { menuId - 1 };
}

// Appends the custom name in brackets, so "Mix 1" with the custom name "Band" reads "Mix 1
// (Band)". With no entry, or an empty custom name, the name comes back unchanged.
juce::String withCustomNameAdded(const juce::String& name, const RoutingSource& source, const Model& model)
{
    const auto id = getChannelId(source);
    const auto entry = model.findCustomNameEntry(id);
    if (! entry.has_value())
        return name;
    std::optional<juce::String> customName;
    // A pair's custom name is built from the names of both sides, a single channel's from its id.
    if (const auto* pair = std::get_if<StereoRoutingSource>(&source))
        customName = customChannelName::buildStereoCustomName(*entry, pair->left.name, pair->right.name);
    else
        customName = customChannelName::buildMonoCustomName(*entry, id);
    if (! customName.has_value() || customName->isEmpty())
        return name;
    return name + " (" + *customName + ")";
}

// Cuts at the first " (", turning "Mix 1 - L (Band)" into "Mix 1 - L"; text without a bracket is
// returned whole. This relies on the plain name having no " (" of its own.
juce::String withCustomNameRemoved(const juce::String& text)
{
    const auto bracket = text.indexOf(" (");
    return bracket < 0 ? text : text.substring(0, bracket);
}

// Returns a copy, so changing the result does not change the menu; an empty menu gives nullopt.
std::optional<juce::PopupMenu::Item> getFirstItem(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        return it.getItem();
    return std::nullopt;
}

bool isSubMenuItem(const juce::PopupMenu::Item& item)
{
    return item.subMenu != nullptr;
}

bool isMixItem(const juce::PopupMenu::Item& item)
{
    return item.text.startsWith("Mix ");
}

RoutingSourcesDropdown::RoutingDropDownButton::RoutingDropDownButton()
    : TextButton({}, bodyMediumFontId)
    , warningIcon(icons::error::small)
{
    setTextJustification(juce::Justification::centredLeft);
    setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    setPadding({ 4.0f, 8.0f, 4.0f, 4.0f });
    setCornerRadius(4.0f);
    setBorderThickness(1.0f);
    setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::chevron::down));
    warningIcon.setColour(korvalund::iconColourId, colourPalette::red300);
    warningIcon.setComponentID(ChildComponentIds::warningIcon);
    warningIcon.setAccessible(true);
    // Clicks on the icon fall through to the button, so the menu opens there too.
    warningIcon.setInterceptsMouseClicks(false, false);
    // Added without being made visible: the icon appears once showWarningIcon is called.
    addChildComponent(warningIcon);
}

void RoutingSourcesDropdown::RoutingDropDownButton::showWarningIcon(const juce::String& text)
{
    warningIcon.setTitle(text);
    // The text serves as the accessible title. Without one there is nothing to read out, so the
    // icon is then no keyboard stop.
    warningIcon.setWantsKeyboardFocus(text.isNotEmpty());
    warningIcon.setVisible(true);
}

void RoutingSourcesDropdown::RoutingDropDownButton::hideWarningIcon()
{
    warningIcon.setVisible(false);
}

korvalund::ColourState RoutingSourcesDropdown::RoutingDropDownButton::getDefaultColourState() const
{
    return makeRoutingButtonColours(0.07f);
}

korvalund::ColourState RoutingSourcesDropdown::RoutingDropDownButton::getHoveredColourState() const
{
    return makeRoutingButtonColours(0.13f);
}

korvalund::ColourState RoutingSourcesDropdown::RoutingDropDownButton::getSelectedColourState() const
{
    return getHoveredColourState();
}

void RoutingSourcesDropdown::RoutingDropDownButton::resized()
{
    TextButton::resized();
    // The icon sits just left of the chevron strip and shrinks before it would overlap it. With a
    // natural width of 16, a button 100 wide puts it at x = 60; one 30 wide leaves it 6. Below 24
    // the width counts as 24, which gives the icon no width instead of a negative one.
    const auto width = std::max(getWidth(), routingChevronStripWidth);
    const auto iconWidth = std::min(width - routingChevronStripWidth, warningIcon.getNaturalWidth());
    warningIcon.setBounds(width - routingChevronStripWidth - iconWidth, 0, iconWidth, getHeight());
}

RoutingSourcesDropdown::RoutingSourcesDropdown(const Model& modelToUse, bool stereo)
    : RadioPopupMenu(std::unique_ptr<TextButton>(std::make_unique<RoutingDropDownButton>()))
    , model(modelToUse)
    , isStereo(stereo)
{
    setComponentID(ChildComponentIds::dropdown);
    for (const auto& group : model.getRoutingSourceGroups())
        addSourcesFromGroup(group);
    // Registered after the entries exist, so a notification finds a filled menu.
    model.addListener(*this, true);
}

RoutingSourcesDropdown::~RoutingSourcesDropdown()
{
    model.removeListener(*this);
    onItemSelected = nullptr;
    onMenuClosed = nullptr;
}

// Adds one group as a submenu. A stereo output gets one entry per pair, under the left channel's
// id. A mono output gets both channels as separate entries, except that a mix becomes a further
// submenu holding its two sides. Sources that are not pairs are skipped.
void RoutingSourcesDropdown::addSourcesFromGroup(const RoutingSourceGroup& group)
{
    auto subMenu = std::make_unique<juce::PopupMenu>();
    for (const auto& source : group.sources)
    {
        const auto* pair = std::get_if<StereoRoutingSource>(&source);
        if (pair == nullptr)
            continue;
        if (isStereo)
        {
            addRoutingSourceItem(
                *subMenu, makeRoutingSourceItem(pair->left.id, withCustomNameAdded(pair->name, *pair, model)));
        }
        else if (pair->name.contains("Mix"))
        {
            // A mix offered to one output: either of its sides, the button naming the mix and the side.
            auto sides = std::make_unique<juce::PopupMenu>();
            const auto side = [&](const MonoRoutingSource& channel, const juce::Identifier& sideKey)
            {
                addRoutingSourceItem(*sides,
                    makeRoutingSourceItem(
                        channel.id, withCustomNameAdded(pair->name + " - " + localise(sideKey), *pair, model)));
            };
            side(pair->left, strings::leftAbbreviated);
            side(pair->right, strings::rightAbbreviated);
            juce::PopupMenu::Item mix(withCustomNameAdded(pair->name, *pair, model));
            // The mix's own entry carries subMenuId and no source id, so code that needs its
            // source has to look at the sides inside.
            mix.itemID = subMenuId;
            mix.subMenu = std::move(sides);
            subMenu->addItem(std::move(mix));
        }
        else
        {
            for (const auto* channel : { &pair->left, &pair->right })
                addRoutingSourceItem(
                    *subMenu, makeRoutingSourceItem(channel->id, withCustomNameAdded(channel->name, *channel, model)));
        }
    }
    addSubmenuItemWithDefaultStyle(group.name, std::move(subMenu));
}

void RoutingSourcesDropdown::prepareMenuToShow()
{
    // The rows must exist before the margins are updated, since that step works on custom items.
    addMissingRows(getMenu(), 0);
    updateCustomItemMargins();
}

std::optional<vov::SourceId> RoutingSourcesDropdown::getSelectedSourceId() const
{
    const auto selected = getSelectedItems();
    if (selected.empty())
        return std::nullopt;
    return fromMenuId(selected.front().id);
}

// Looks the selected id up in the model on each call, as a pair or a single channel depending on
// isStereo. The result is empty when nothing is selected or the model finds no source for the id.
std::optional<RoutingSource> RoutingSourcesDropdown::getSelectedSource() const
{
    const auto id = getSelectedSourceId();
    if (! id.has_value())
        return std::nullopt;
    if (isStereo)
    {
        if (auto pair = model.getStereoRoutingSource(*id))
            return RoutingSource { std::move(*pair) };
        return std::nullopt;
    }
    if (auto mono = model.getMonoRoutingSource(*id))
        return RoutingSource { std::move(*mono) };
    return std::nullopt;
}

// Selects without notification, so a change coming from the model is not reported back as the
// user's choice. A source that the menu cannot select clears the selection, so the button does not
// go on naming the previous one.
void RoutingSourcesDropdown::setSelectedSource(const std::optional<RoutingSource>& source)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A cleared selection hides the icon too: nothing is left for it to warn about.
    if (! source.has_value() || ! selectItem(toMenuId(getChannelId(*source)), juce::dontSendNotification))
        deselectAllItems();
    updateWarningIcon();
}

void RoutingSourcesDropdown::setSelectedSourceId(const vov::SourceId& id)
{
    KC_ASSERT_MESSAGE_THREAD();
    selectItem(toMenuId(id), juce::dontSendNotification);
    updateWarningIcon();
}

// Empty when the model gives no reason; the icon is then still shown, but without a title or
// keyboard focus.
juce::String RoutingSourcesDropdown::getWarningText() const
{
    if (const auto reason = model.getRoutingSourcesUnavailableReason())
        return Model::routingSourcesUnavailableReasonToString(*reason);
    return {};
}

RoutingSourcesDropdown::RoutingDropDownButton* RoutingSourcesDropdown::getRoutingButton() const
{
    return dynamic_cast<RoutingDropDownButton*>(&getOpener());
}

void RoutingSourcesDropdown::showWarningIcon(const juce::String& text)
{
    if (auto* button = getRoutingButton())
        button->showWarningIcon(text);
}

void RoutingSourcesDropdown::hideWarningIcon()
{
    if (auto* button = getRoutingButton())
        button->hideWarningIcon();
}

// The icon needs both a selection and a source that the model reports as unavailable; in other
// cases it is hidden.
void RoutingSourcesDropdown::updateWarningIcon()
{
    if (const auto id = getSelectedSourceId(); id.has_value() && ! model.isRoutingSourceAvailable(*id))
        showWarningIcon(getWarningText());
    else
        hideWarningIcon();
}

void RoutingSourcesDropdown::onMixerAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateWarningIcon();
}

void RoutingSourcesDropdown::onRoutingSourceAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateWarningIcon();
}

// Renames the entries that the changed custom name belongs to, in place, so ids and rows survive.
// Plain entries, a mix's own entry and a mix's sides each need their own handling.
void RoutingSourcesDropdown::onCustomInputNameChanged(const Model&, const customChannelName::Entry& entry)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Fetched once, so that all lookups in this pass work on the same list.
    const auto sources = model.getRoutingSources();

    const auto renamePlainItem = [&](juce::PopupMenu::Item& item)
    {
        const auto id = fromMenuId(item.itemID);
        std::optional<RoutingSource> source;
        if (isStereo)
        {
            if (auto pair = findSourcePairWith(sources, id))
                source = RoutingSource { std::move(*pair) };
        }
        else if (auto mono = Model::getMonoRoutingSource(id, sources))
        {
            source = RoutingSource { std::move(*mono) };
        }
        if (source && customChannelName::isEntryFor(getChannelId(*source), entry))
            setSourceItemText(item, withCustomNameAdded(getChannelName(*source), *source, model));
    };

    // A side of a mix: the row keeps reading "Left" or "Right"; the text the button shows names
    // the mix and the side.
    const auto renameSideItem = [&](juce::PopupMenu::Item& item)
    {
        if (const auto pair = findSourcePairWith(sources, fromMenuId(item.itemID));
            pair && customChannelName::isEntryFor(pair->left.id, entry))
            item.text = withCustomNameAdded(withCustomNameRemoved(item.text), *pair, model);
    };

    // The top level holds the groups, whose titles never change; inside a group a submenu is a mix
    // offered side by side.
    for (juce::PopupMenu::MenuItemIterator groups(getMenu()); groups.next();)
    {
        auto* group = groups.getItem().subMenu.get();
        if (group == nullptr)
            continue;
        for (juce::PopupMenu::MenuItemIterator it(*group); it.next();)
        {
            auto& item = it.getItem();
            if (! isSubMenuItem(item))
            {
                renamePlainItem(item);
                continue;
            }
            // The mix's entry has no source id, so its pair is found through its first side, the
            // left one, which is also the side the custom name is matched against.
            if (const auto first = getFirstItem(*item.subMenu))
            {
                const auto id = fromMenuId(first->itemID);
                if (const auto pair = findSourcePairWith(sources, id); pair && customChannelName::isEntryFor(id, entry))
                    setSourceItemText(item, withCustomNameAdded(pair->name, *pair, model));
            }
            for (juce::PopupMenu::MenuItemIterator side(*item.subMenu); side.next();)
                renameSideItem(side.getItem());
        }
    }
    // The button may be showing the text of an entry that was just renamed.
    updateMenuButton();
}

} // namespace tamberly
