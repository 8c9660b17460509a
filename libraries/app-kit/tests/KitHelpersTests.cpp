/*
 * Exercises placeholder replacement, value tree search and property listening, the project's name
 * and version, the settings folder, and focus that is moved later. The search tests share a
 * fixture that marks its nodes through the same single-match search they go on to check, so a
 * fault there can show in several of them. The focus test needs a desktop that gives a window the
 * keyboard focus, and it runs the message loop itself. The other tests run straight through
 * without a loop.
 */
#include "korvalund/platform/FormatString.h"
#include "korvalund/widgets/GrabFocusAsync.h"
#include "korvalund/platform/ProjectInfo.h"
#include "korvalund/platform/UserSettingsDirectory.h"
#include "korvalund/platform/ValueTreeProperty.h"
#include "korvalund/platform/ValueTreeSearch.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace kitHelpersTests
{

namespace
{

TEST(FormatString, ReplacesFirstOccurrencesInOrder)
{
    using korvalund::formatString;
    // A pair is used up by one occurrence, so a placeholder that appears twice needs two pairs.
    // With one pair the second {a} stays in the text.
    EXPECT_EQ(formatString("{a} and {a}", { { "a", "1" } }), "1 and {a}");
    EXPECT_EQ(formatString("{a} and {a}", { { "a", "1" }, { "a", "2" } }), "1 and 2");
    // The x pair inserts the text {y}. The y pair has to pass over that inserted text and fill the
    // later placeholder, which gives "{y} Y" and not "Y {y}".
    EXPECT_EQ(formatString("{x} {y}", { { "x", "{y}" }, { "y", "Y" } }), "{y} Y")
        << "a value is shown as it is, never searched for placeholders";
    // The second pair finds no placeholder left, because the one inside the inserted value does
    // not count, so its "x" is dropped.
    EXPECT_EQ(formatString("Update {DeviceName}", { { "DeviceName", "{DeviceName} 2" }, { "DeviceName", "x" } }),
        "Update {DeviceName} 2");
    // Names are case sensitive, and a placeholder without a pair stays visible as it was written.
    EXPECT_EQ(formatString("{Name} {name}", { { "name", "n" } }), "{Name} n");
    EXPECT_EQ(formatString("+ {number} more", { { "other", "1" } }), "+ {number} more");

    // This form hands a list of values to one repeated placeholder from left to right. Surplus
    // values are dropped, and occurrences without a value stay.
    EXPECT_EQ(formatString("Inputs {Inputs} and {Inputs}", { "1-2", "3-4" }, "{Inputs}"), "Inputs 1-2 and 3-4");
    EXPECT_EQ(formatString("Inputs {Inputs}", { "1-2", "3-4" }, "{Inputs}"), "Inputs 1-2");
    EXPECT_EQ(formatString("{Inputs}", {}, "{Inputs}"), "{Inputs}");
    EXPECT_EQ(formatString("{Inputs} and {Inputs}", { "{Inputs}", "3-4" }, "{Inputs}"), "{Inputs} and 3-4");
}

// Every node has a type of its own, so a list of types tells both which nodes were found and in
// what order.
struct ValueTreeSearchTest : testing::Test
{
    // root
    //   a (match)
    //     a1 (match)
    //     a2
    //     a3 (match)
    //   b
    //     b1 (match)
    juce::ValueTree root { "root" };

    ValueTreeSearchTest()
    {
        juce::ValueTree a("a"), b("b");
        for (const auto* name : { "a1", "a2", "a3" })
            a.appendChild(juce::ValueTree(name), nullptr);
        b.appendChild(juce::ValueTree("b1"), nullptr);
        root.appendChild(a, nullptr);
        root.appendChild(b, nullptr);
        // A juce::ValueTree is a handle to a shared node, so setting the property on the returned
        // temporary marks the node inside root.
        for (const auto* name : { "a", "a1", "a3", "b1" })
            korvalund::findMatchingTree(root, [&](juce::ValueTree t) { return t.hasType(name); })
                .setProperty("match", true, nullptr);
    }

    static juce::StringArray types(const std::vector<juce::ValueTree>& trees)
    {
        juce::StringArray result;
        for (const auto& t : trees)
            result.add(t.getType().toString());
        return result;
    }

    // The default of false makes a node without the property, such as root, a2 or b, count as no
    // match.
    static bool matches(juce::ValueTree t) { return t.getProperty("match", false); }
};

TEST_F(ValueTreeSearchTest, DepthFirstRootFirst)
{
    // A predicate that accepts everything shows the bare order: the start node itself, then each
    // child followed by its own subtree.
    EXPECT_EQ(types(korvalund::findMatchingTrees(root, [](juce::ValueTree) { return true; })),
        (juce::StringArray { "root", "a", "a1", "a2", "a3", "b", "b1" }));
    EXPECT_EQ(types(korvalund::findMatchingTrees(root, matches)), (juce::StringArray { "a", "a1", "a3", "b1" }));
    // Only direct children are tested. The matches a1, a3 and b1 lie one level deeper and must not
    // appear.
    EXPECT_EQ(types(korvalund::findMatchingChildren(root, matches)), (juce::StringArray { "a" }));
    EXPECT_EQ(types(korvalund::findMatchingChildren(root.getChild(0), matches)), (juce::StringArray { "a1", "a3" }));

    EXPECT_EQ(korvalund::findMatchingTree(root, matches).getType().toString(), "a") << "a match stops the search";
    // The start node b has no mark, so the search goes on into its children.
    EXPECT_EQ(korvalund::findMatchingTree(root.getChild(1), matches).getType().toString(), "b1");
    EXPECT_FALSE(korvalund::findMatchingTree(root, [](juce::ValueTree) { return false; }).isValid());
    // Searching an invalid tree gives an empty list, not a list that holds an invalid tree.
    EXPECT_TRUE(korvalund::findMatchingTrees(juce::ValueTree(), matches).empty());
}

TEST_F(ValueTreeSearchTest, NestedChildByIndices)
{
    // An empty path leads to the start node itself.
    EXPECT_EQ(korvalund::getNestedChild(root, {}), root);
    EXPECT_EQ(korvalund::getNestedChild(root, { 0, 2 }).getType().toString(), "a3");
    EXPECT_FALSE(korvalund::getNestedChild(root, { 0, 5 }).isValid());
    // The first step already leaves the tree, so the second index is applied to nothing and the
    // result must still be an invalid tree.
    EXPECT_FALSE(korvalund::getNestedChild(root, { 5, 0 }).isValid());
    EXPECT_FALSE(korvalund::getNestedChild(root, { -1 }).isValid());
}

TEST(ValueTreeProperty, WritesThroughTheConverterAndHearsOnlyItsProperty)
{
    juce::ValueTree node("UserPreferences");
    juce::ValueTree child("Child");
    node.appendChild(child, nullptr);

    korvalund::ValueTreeProperty<bool> consent(node, "consent");
    consent.set(true); // without a callback
    EXPECT_TRUE(static_cast<bool>(node.getProperty("consent")));

    int calls = 0;
    consent.onChange = [&] { ++calls; };
    // Both handles refer to one node, so a change made through either of them has to reach the
    // callback.
    juce::ValueTree otherHandle = node;
    otherHandle.setProperty("consent", false, nullptr);
    EXPECT_EQ(calls, 1);
    otherHandle.setProperty("consent", false, nullptr);
    EXPECT_EQ(calls, 1) << "an unchanged value is no change";
    node.setProperty("other", 1, nullptr);
    // Value tree listeners also hear changes in descendants. The child uses the same property
    // name, so a filter on the name alone would count this change.
    child.setProperty("consent", true, nullptr);
    EXPECT_EQ(calls, 1) << "other properties and descendants do not count";
    consent.set(true);
    EXPECT_EQ(calls, 2);
    // Removing the property counts as a change too, although no new value is written.
    node.removeProperty("consent", nullptr);
    EXPECT_EQ(calls, 3);
}

TEST(ProjectInfo, NameVersionAndSettingsFolder)
{
    EXPECT_EQ(korvalund::getProjectName(), "Korvalund Control 2");
    juce::StringArray parts;
    // An empty token passes containsOnly, so the check for emptiness is what catches a version
    // such as "1..2.3", which also splits into four parts.
    parts.addTokens(korvalund::getProjectVersion(), ".", {});
    EXPECT_EQ(parts.size(), 4);
    for (const auto& part : parts)
        EXPECT_TRUE(part.containsOnly("0123456789") && part.isNotEmpty()) << part;

    // Every form tells the same name and version.
    EXPECT_EQ(korvalund::project::name(), "Korvalund Control 2");
    EXPECT_EQ(korvalund::project::version(), korvalund::getProjectVersion().toStdString());
    EXPECT_EQ(korvalund::project::versionCStr(), korvalund::project::version());
    // Two C strings are compared by their characters here; EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(korvalund::getProjectVersionCStr(), korvalund::project::versionCStr());

    const auto folder = korvalund::getUserSettingsDirectory();
    const auto expected = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                              .getChildFile(".config/Korvalund/Korvalund Control 2");
    EXPECT_EQ(folder.getFullPathName(), expected.getFullPathName());
}

struct FocusableComponent : juce::Component
{
    FocusableComponent()
    {
        setWantsKeyboardFocus(true);
        setSize(100, 100);
    }
};

TEST(GrabFocusAsync, FocusesLaterOnlyAComponentThatStillShows)
{
    FocusableComponent window;
    // The window has to be on the desktop and showing before it can take the keyboard focus, so
    // the test waits for that first.
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return window.isShowing(); }));

    korvalund::grabFocusAsync(window);
    EXPECT_FALSE(window.hasKeyboardFocus(false)) << "the focus moves on a later turn of the loop";
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return window.hasKeyboardFocus(false); }));

    // The component is destroyed while its request is still pending, so the request must notice
    // this and not touch it.
    auto gone = std::make_unique<FocusableComponent>();
    window.addAndMakeVisible(*gone);
    korvalund::grabFocusAsync(*gone);
    gone.reset();

    // addChildComponent adds the component without making it visible, so it has a showing parent
    // but does not show itself.
    FocusableComponent hidden;
    window.addChildComponent(hidden);
    korvalund::grabFocusAsync(hidden);
    testsupport::drainMessageLoop();
    EXPECT_TRUE(window.hasKeyboardFocus(false)) << "neither a destroyed nor a hidden component takes the focus";
    window.removeChildComponent(&hidden);
}

} // namespace

} // namespace kitHelpersTests
