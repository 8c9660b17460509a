/*
 * Drives a picker of mix tabs in a desktop window with simulated clicks, keys and hovers, and
 * checks both what it shows and which actions it dispatches. The fixture fills a Model from a
 * page, builds the picker from the model's mixes and records what goes through the dispatcher.
 * Nothing here carries a recorded action back into the model, so a test that needs a model change
 * makes it directly, and the cases of one test start from the same stored name and colour. Clicks,
 * key presses and fades take effect through the message loop, which has to run before their
 * results are read.
 */
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"
#include "ui/menus/MixColourMenuItem.h"
#include "ui/menus/MixPicker.h"

#include "model/actions/CustomNameActions.h"
#include "model/actions/MixerActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace mixPickerTests
{

namespace
{

using namespace tamberly;

// Mixes A (stored green, custom name "Guitar" on its pair), B (no stored colour) and C (a stored
// value beyond the ten colours), shown in a picker in a window.
struct ShownMixPicker : ::testing::Test
{
    // Members are destroyed in reverse order, so the theme outlives the window and picker drawn
    // with it, and the model and dispatcher outlive the picker built on them.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    juce::Component window;
    MixPicker picker { model, bus };

    ShownMixPicker()
    {
        // The number after each mix name is the first source of its pair, so the custom name on 20
        // and 21 belongs to Mix A.
        test::PageFixture()
            .stereoInput(1, 2, "Analogue 1 - 2")
            .mix(0, "Mix A", 20, MixColour::green)
            .mix(1, "Mix B", 22)
            .mix(2, "Mix C", 24, static_cast<MixColour>(42))
            .stereoCustomName(20, 21, "Guitar")
            .showIn(model);
        window.setLookAndFeel(theme.get());
        window.setSize(480, 56);
        window.addAndMakeVisible(picker);
        picker.setComponentID(MixPicker::componentId);
        picker.setBounds(window.getLocalBounds());
        picker.build(model.getMixes());
        picker.setActiveMix(vov::MixId { 0 });
        window.addToDesktop(0);
        window.setVisible(true);
        // Whatever building, selecting and showing set off is delivered first and then forgotten,
        // so a test counts its own actions alone.
        testsupport::drainMessageLoop();
        recorder.clear();
    }

    ~ShownMixPicker() override
    {
        // A component owns neither its children nor its look and feel, so the window lets go of
        // both while they still exist.
        window.removeFromDesktop();
        window.removeAllChildren();
        window.setLookAndFeel(nullptr);
    }

    // Looks a tab up by mix id. The result is dereferenced unchecked, so the id must be 0, 1 or 2.
    MixPickerTabButton& tab(int id) { return *picker.getTab(vov::MixId { id }); }

    // The swatches live in the custom component of a menu item, so they can be read without
    // opening the menu. The item must hold a MixColourMenuItem, as a failed cast would be
    // dereferenced.
    MixColourMenuItem& colourMenu(int id)
    {
        auto* item = tab(id).getMenu().getItem(MixPickerTabButton::colourItemId);
        return *dynamic_cast<MixColourMenuItem*>(item->customComponent.get());
    }

    void click(MixPickerTabButton& button)
    {
        testsupport::clickAt(button, button.getLocalBounds().getCentre());
        testsupport::drainMessageLoop();
    }
};

TEST_F(ShownMixPicker, TabsShowEachMixsColourNameAndTitle)
{
    struct Case
    {
        int id;
        const char* componentId;
        juce::Colour accent;
        const char* text;
        const char* title;
    };
    // Mix A takes its stored green. Mix B has no stored colour and falls back to amber, while the
    // 42 of Mix C matches no colour and gives a grey. A custom name puts the mix's own name in
    // brackets in the title, hence "Guitar (Mix A)" but plain "Mix B".
    const Case cases[] = {
        { 0, "Mix AButton", colourPalette::green500, "Guitar", "Guitar (Mix A)" },
        { 1, "Mix BButton", colourPalette::amber500, "Mix B", "Mix B" },
        { 2, "Mix CButton", colourPalette::grey10, "Mix C", "Mix C" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto& button = tab(c.id);
        EXPECT_EQ(button.getComponentID(), c.componentId);
        EXPECT_EQ(button.getAccentColour(), c.accent);
        EXPECT_EQ(button.getNameEditor().getText(), c.text);
        // The editor shows the name; the button's own label, laid over it, once drew it again.
        EXPECT_EQ(button.getLabel().getText(), "");
        EXPECT_EQ(button.getTitle(), c.title);
        EXPECT_EQ(button.getMeters().getComponentID(), "mixMeters");
    }
    ASSERT_NE(picker.getPicker(), nullptr);
    EXPECT_EQ(picker.getPicker()->getTitle(), "Mix navigation bar");
}

TEST_F(ShownMixPicker, ClickingAnotherTabAsksForItsMixAndTheSelectedTabAsksNothing)
{
    click(tab(2));
    ASSERT_EQ(recorder.names(), std::vector<std::string> { "SetActiveMix" });
    EXPECT_EQ(recorder.single<actions::SetActiveMix>()->mix, vov::MixId { 2 });
    // The clicked tab switches on at once, without waiting for the model to confirm the mix.
    EXPECT_TRUE(tab(2).getToggleState());

    recorder.clear();
    // A second click on the selected tab must not switch it off, as it would with a plain toggle
    // button.
    click(tab(2));
    EXPECT_EQ(recorder.size(), 0u);
    EXPECT_TRUE(tab(2).getToggleState());

    // The model's answer comes back without notification.
    picker.setActiveMix(vov::MixId { 0 });
    // Running the loop gives a delayed notification the chance to reach the recorder before the
    // count is checked.
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.size(), 0u);
    EXPECT_TRUE(tab(0).getToggleState());
}

TEST_F(ShownMixPicker, PasteFollowsTheMixerClipboardInEveryTabMenu)
{
    const auto enabled = [this](int tabId, int itemId) { return tab(tabId).getMenu().getItem(itemId)->isEnabled; };
    for (int id = 0; id < 3; ++id)
        EXPECT_FALSE(enabled(id, MixPickerTabButton::pasteItemId));

    // Neither a rebuild nor a run of the message loop comes between the clipboard change and the
    // check, so the menus must be up to date when the call returns.
    model.saveMixToClipboard(model.getMixes()[1]);
    for (int id = 0; id < 3; ++id)
        EXPECT_TRUE(enabled(id, MixPickerTabButton::pasteItemId)) << id;

    model.clearMixerClipboard();
    for (int id = 0; id < 3; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(enabled(id, MixPickerTabButton::pasteItemId));
        EXPECT_TRUE(enabled(id, MixPickerTabButton::renameItemId));
        EXPECT_TRUE(enabled(id, MixPickerTabButton::copyItemId));
    }
}

TEST_F(ShownMixPicker, RenamingAndColouringDispatchOnlyRealChanges)
{
    // The act performs a gesture, expected names the actions it must dispatch in order, and check
    // looks into their contents. Cases that dispatch nothing mostly need no check.
    struct Case
    {
        const char* name;
        std::function<void(ShownMixPicker&)> act;
        std::vector<std::string> expected;
        std::function<void(ShownMixPicker&)> check = {};
    };
    // Builds a gesture that types a text into the name of Mix A and ends with the given key. The
    // closure keeps the pointer, not a copy, so the text has to be a literal.
    const auto rename = [](const char* text, int key)
    {
        return [text, key](ShownMixPicker& f)
        {
            auto& field = f.tab(0).getNameEditor();
            field.beginEditing();
            testsupport::drainMessageLoop();
            // Typed over the whole name, as the user types a new one; an empty one is erased.
            field.selectAll();
            // With an empty text the loop below types nothing and the selected name would survive,
            // so Backspace erases it.
            const juce::String typed(text);
            if (typed.isEmpty())
                testsupport::pressKey(f.window, juce::KeyPress(juce::KeyPress::backspaceKey));
            for (const auto character : typed)
                testsupport::pressKey(f.window, juce::KeyPress(static_cast<int>(character), {}, character));
            testsupport::pressKey(f.window, juce::KeyPress(key));
            testsupport::drainMessageLoop();
        };
    };
    // Removal has no action of its own: it is the same action with an empty custom name. The pair
    // is addressed by its first source, 20.
    const auto expectCustomName = [](const char* custom)
    {
        return [custom](ShownMixPicker& f)
        {
            const auto* action = f.recorder.single<actions::SetStereoCustomName>();
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->channel, vov::SourceId { 20 });
            EXPECT_EQ(action->defaultName, "Mix A");
            EXPECT_EQ(action->customName, custom);
        };
    };
    const auto choose = [](int tabId, MixColour colour)
    {
        return [tabId, colour](ShownMixPicker& f)
        {
            // The swatch is clicked in the menu's own window, once the menu shows it.
            f.tab(tabId).getMenu().showMenu();
            auto& swatch = f.colourMenu(tabId).getSwatch(colour);
            // A failed wait returns from this lambda alone, so the case still goes on to compare
            // the action names.
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return swatch.isShowing(); }));
            testsupport::clickAt(swatch, swatch.getLocalBounds().getCentre());
            testsupport::drainMessageLoop();
            // A menu left open would still be on screen when the next case clicks or types.
            juce::PopupMenu::dismissAllActiveMenus();
            testsupport::drainMessageLoop();
        };
    };
    const auto expectColour = [](int tabId, MixColour colour)
    {
        return [tabId, colour](ShownMixPicker& f)
        {
            const auto* action = f.recorder.single<actions::SetMixColour>();
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->mix, vov::MixId { tabId });
            EXPECT_EQ(action->colour, colour);
        };
    };

    // What counts as a change is judged against the stored value, not the shown one. Green on Mix
    // A is already stored and sends nothing, whereas amber on Mix B sends an action although the
    // tab already looks amber, because no colour is stored for it.
    const Case cases[] = {
        { "the shown name unchanged", rename("Guitar", juce::KeyPress::returnKey), {} },
        { "the mix's own name removes the custom name", rename("Mix A", juce::KeyPress::returnKey),
            { "SetStereoCustomName" }, expectCustomName("") },
        { "an empty name removes it too", rename("", juce::KeyPress::returnKey), { "SetStereoCustomName" },
            expectCustomName("") },
        { "so does a name of only white space", rename("  ", juce::KeyPress::returnKey), { "SetStereoCustomName" },
            expectCustomName("") },
        { "a new name", rename("Keys", juce::KeyPress::returnKey), { "SetStereoCustomName" },
            expectCustomName("Keys") },
        { "Escape restores the shown name", rename("Keys", juce::KeyPress::escapeKey), {},
            [](ShownMixPicker& f) { EXPECT_EQ(f.tab(0).getNameEditor().getText(), "Guitar"); } },
        { "the stored colour", choose(0, MixColour::green), {} },
        { "another colour", choose(0, MixColour::red), { "SetMixColour" }, expectColour(0, MixColour::red) },
        { "the default of a mix without a stored colour", choose(1, MixColour::amber), { "SetMixColour" },
            expectColour(1, MixColour::amber) },
    };
    // The cases share one picker. "Keys" is sent before the Escape case, yet Escape brings back
    // "Guitar", because the model still holds that name.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.clear();
        c.act(*this);
        EXPECT_EQ(recorder.names(), c.expected);
        if (c.check)
            c.check(*this);
        EXPECT_FALSE(tab(0).isEditing());
    }

    // The ticks follow the model.
    EXPECT_TRUE(colourMenu(0).getSwatch(MixColour::green).getToggleState());
    // Choosing red above left green ticked, since dispatching alone does not alter the model. This
    // direct change moves the tick and the tab's accent.
    model.setMixColour(vov::MixId { 0 }, MixColour::purple);
    EXPECT_TRUE(colourMenu(0).getSwatch(MixColour::purple).getToggleState());
    EXPECT_FALSE(colourMenu(0).getSwatch(MixColour::green).getToggleState());
    EXPECT_EQ(colourMenu(0).getSwatch(MixColour::grey).getComponentID(), "mixColourSwatch_grey");
    EXPECT_EQ(colourMenu(0).getSwatch(MixColour::grey).getTitle(), "Neutral");
    EXPECT_EQ(tab(0).getAccentColour(), colourPalette::purple300);
}

TEST_F(ShownMixPicker, HoverRevealsTheEllipsisAndNarrowsTheName)
{
    auto& button = tab(1);
    // Measured before the pointer arrives, because the name gives up width to the ellipsis on
    // hover.
    const auto fullWidth = button.getNameEditor().getWidth();
    EXPECT_EQ(button.getMenu().getComponentID(), "mixEllipsisMenu");
    testsupport::moveMouseTo(button, button.getLocalBounds().getCentre());
    // The ellipsis fades in, so the loop runs until it is fully opaque.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return button.getMenu().getAlpha() == 1.0f; }));
    EXPECT_LT(button.getNameEditor().getWidth(), fullWidth);
    // 8 points from the right edge.
    EXPECT_EQ(button.getMenu().getRight(), button.getWidth() - 8);

    // Under 8 points wide the ellipsis sits at the left edge in a slice of no width.
    button.setSize(6, button.getHeight());
    // Centring in a slice of no width puts half of the ellipsis left of the edge: a minimum width
    // of 24 would give x = -12.
    EXPECT_EQ(button.getMenu().getX(), (0 - juce::roundToInt(button.getMenu().getMinimumWidth())) / 2);
}

// The picker in the standard theme with the middle tab hovered, and under it the colour menu of
// the first tab as its popup shows it.
TEST_F(ShownMixPicker, GalleryShowsColouredTabsAHoveredEllipsisAndTheColourMenu)
{
    auto& hovered = tab(1);
    testsupport::moveMouseTo(hovered, hovered.getLocalBounds().getCentre());
    testsupport::runMessageLoopUntil([&] { return hovered.getMenu().getAlpha() == 1.0f; });

    struct Gallery : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(LookAndFeel::getColourScheme(*this).background); }
    } gallery;
    // The gallery is not a child of the themed window, so it needs the theme itself; its children
    // then inherit it.
    gallery.setLookAndFeel(theme.get());
    gallery.setSize(480, 140);
    // A snapshot leaves the picker in its window, where the hover is in effect, instead of moving
    // it into the gallery.
    auto snapshot = picker.createComponentSnapshot(picker.getLocalBounds(), true, 1.0f);
    juce::ImageComponent pickerImage;
    pickerImage.setImage(snapshot);
    pickerImage.setBounds(0, 0, 480, 56);
    gallery.addAndMakeVisible(pickerImage);

    struct MenuBackground : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            getLookAndFeel().drawPopupMenuBackgroundWithOptions(g, getWidth(), getHeight(), {});
        }
    } menuBackground;
    auto menuItem = std::make_unique<MixColourMenuItem>(model.getMixes()[0], model, bus);
    // Four points are left around the item: 152 by 64 outside, 144 by 56 inside. The top at 60
    // clears the picker image, which is 56 high.
    menuBackground.setBounds(16, 60, 152, 64);
    gallery.addAndMakeVisible(menuBackground);
    menuItem->setBounds(4, 4, 144, 56);
    menuBackground.addAndMakeVisible(*menuItem);
    EXPECT_TRUE(testsupport::saveScreenshot(gallery, juce::File("mix-picker.png")));
    // The children are locals too, so they are detached before any of them goes out of scope.
    menuBackground.removeAllChildren();
    gallery.removeAllChildren();
    gallery.setLookAndFeel(nullptr);
}

} // namespace

} // namespace mixPickerTests
