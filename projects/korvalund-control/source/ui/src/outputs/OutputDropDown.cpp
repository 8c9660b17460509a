/*
 * Lets the user pick one output from a popup list whose opener shows the choice. The entries
 * vector is the source of truth: menu item ids are its indices plus one, and findSelectedEntry
 * maps the selected id back to an entry. With fewer than two entries the control turns into a
 * plain heading without chevron, mouse, focus or accessibility, and replaceEntries can move it
 * between both forms.
 */
#include "ui/outputs/OutputDropDown.h"

#include "ui/look/ColourScheme.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

namespace tamberly
{

namespace
{

korvalund::ColourState makeOutputDropDownColours(float fillAlpha)
{
    // The opener keeps the standard theme's greys whatever theme the window has.
    const auto scheme = ColourScheme::getStandardColourScheme();
    const auto fill = fillAlpha > 0.0f ? scheme.grey1.withAlpha(fillAlpha) : juce::Colour();
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId, fill });
    state.add({ korvalund::BorderedPanel::borderColourId, scheme.grey1.withAlpha(0.2f) });
    state.add({ korvalund::Label::textColourId, scheme.grey2 });
    return state;
}

} // namespace

bool isMainOutputs(const OutputDropDown::Entry& entry)
{
    return ! entry.output.has_value();
}

OutputDropDown::Button::Button(bool singleEntry)
    : TextButton({}, bodyMediumFontId)
{
    setBorderThickness(0.0f);
    setCornerRadius(4.0f);
    setPadding(juce::BorderSize<float>(4.0f));
    setTextJustification(juce::Justification::centredLeft);
    showChevron(! singleEntry);
}

void OutputDropDown::Button::showChevron(bool shown)
{
    // The secondary icon itself records whether the chevron is shown, so asking for the present
    // state changes nothing.
    if (shown == (getSecondaryIcon() != nullptr))
        return;
    if (! shown)
    {
        clearSecondaryIcon();
        return;
    }
    setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::chevron::down));
    setSecondaryIconBackgroundColour(ColourScheme::getStandardColourScheme().grey1.withAlpha(0.13f));
}

korvalund::ColourState OutputDropDown::Button::getDefaultColourState() const
{
    return makeOutputDropDownColours(0.0f);
}

korvalund::ColourState OutputDropDown::Button::getHoveredColourState() const
{
    return makeOutputDropDownColours(0.07f);
}

korvalund::ColourState OutputDropDown::Button::getSelectedColourState() const
{
    return makeOutputDropDownColours(0.07f);
}

// The base is initialised before the members, so the button counts entriesToShow while it is still
// full. After the move singleEntry must read entries instead, which requires entries to be
// declared before it.
OutputDropDown::OutputDropDown(std::vector<Entry> entriesToShow)
    : RadioPopupMenu(std::unique_ptr<TextButton>(std::make_unique<Button>(entriesToShow.size() < 2)))
    , entries(std::move(entriesToShow))
    , singleEntry(entries.size() < 2)
{
    showEntries();
    if (getNumItems() > 0)
        selectItem(1, juce::dontSendNotification);
}

void OutputDropDown::replaceEntries(std::vector<Entry> newEntries, std::size_t selectedIndex)
{
    entries = std::move(newEntries);
    singleEntry = entries.size() < 2;
    clear();
    showEntries();
    if (auto* button = dynamic_cast<Button*>(&getOpener()))
        button->showChevron(! singleEntry);
    // Selection is silent, so the caller refreshes whatever depends on it. An index past the end,
    // as with an empty list, leaves nothing selected.
    if (selectedIndex >= entries.size()
        || ! selectItem(static_cast<int>(selectedIndex) + 1, juce::dontSendNotification))
        deselectAllItems();
}

void OutputDropDown::showEntries()
{
    // Ids start at 1 because popup menus reserve 0 for no choice: entries[0] gets id 1.
    for (std::size_t i = 0; i < entries.size(); ++i)
        addItemWithDefaultStyle({ static_cast<int>(i) + 1, entries[i].name, true });
    // A lone entry is a heading: nothing to choose, so nothing to click, tab to or announce.
    setAccessible(! singleEntry);
    setInterceptsMouseClicks(! singleEntry, ! singleEntry);
    getOpener().setWantsKeyboardFocus(! singleEntry);
}

OutputDropDown::~OutputDropDown()
{
    onItemSelected = nullptr;
    onMenuClosed = nullptr;
}

std::optional<OutputDropDown::Entry> OutputDropDown::findSelectedEntry() const
{
    const auto selected = getSelectedItems();
    if (selected.empty())
        return std::nullopt;
    const auto id = selected.front().id;
    // Ids outside 1 to entries.size() give no entry. With three entries, id 3 returns entries[2]
    // and id 4 returns nothing.
    if (id <= 0 || static_cast<std::size_t>(id) > entries.size())
        return std::nullopt;
    return entries[static_cast<std::size_t>(id) - 1];
}

} // namespace tamberly
