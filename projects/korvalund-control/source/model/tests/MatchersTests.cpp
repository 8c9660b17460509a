/*
 * Runs predicates from the matchers over small hand-made value trees and checks whether each
 * accepts the node it is given. A table pairs every predicate with one tree and the expected
 * answer. Several cases turn on where the node sits in a larger tree, so the parent trees are
 * built first and kept alive throughout the test.
 */
#include "model/Matchers.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace matchersTests
{

namespace
{

// The null argument means that no undo manager records the change. Without properties the node is
// bare, which is enough for predicates that look at the type.
juce::ValueTree node(const char* type, std::initializer_list<std::pair<const char*, juce::var>> properties = {})
{
    juce::ValueTree tree(type);
    for (const auto& [name, value] : properties)
        tree.setProperty(name, value, nullptr);
    return tree;
}

MonoOutputChannel output(int id)
{
    return { "Out", "O", vov::DestinationId { id }, OutputType::line, {} };
}

TEST(Matchers, MatchTheNodeOfOneItem)
{
    // An input pair carries the left id on the outer node and nests the other half inside it,
    // whereas the output pair below has no id of its own and holds both halves as children.
    const auto stereoInput
        = test::withChildren(node("Input", { { "inputId", 0 } }), { node("Input", { { "inputId", 1 } }) });
    // Taken from the tree, not built afresh, because being half of an input shows in the parent. A
    // child does not keep its parent alive, so stereoInput has to outlive the checks.
    const auto nestedInput = stereoInput.getChild(0);
    const auto stereoOutput = test::withChildren(
        node("StereoOutput"), { node("MonoOutput", { { "outputId", 4 } }), node("MonoOutput", { { "outputId", 5 } }) });
    const auto nestedOutput = stereoOutput.getChild(1);
    Mix mix;
    mix.leftMixerSource = vov::SourceId { 20 };
    // Left unset so that a routing with input id 0 can show that an invalid source is not mistaken
    // for id 0.
    mix.rightMixerSource = vov::SourceId::invalid;

    struct Case
    {
        const char* what;
        matchers::Predicate predicate;
        juce::ValueTree tree;
        bool matches;
    };
    // An id stored as the text "7" matches source 7, but an invalid id matches nothing, even a
    // node whose id is no number. A pair of outputs 4 and 5 is found by id 5 through its child,
    // and that child matches by id too, yet isOutput() refuses it because it is half of a pair. A
    // routing to output 5 also counts as a routing for the pair. Names must agree exactly, so "mix
    // a" is not "Mix A", and the node type must fit as well.
    const Case cases[] = {
        { "input id", matchers::hasMatchingInputId(vov::SourceId { 1 }), nestedInput, true },
        { "input id as text", matchers::hasMatchingInputId(vov::SourceId { 7 }),
            node("Routing", { { "inputId", "7" } }), true },
        { "unset input id", matchers::hasMatchingInputId(vov::SourceId::invalid),
            node("Routing", { { "inputId", "-" } }), false },
        { "top-level input", matchers::isInputRoot(), stereoInput, true },
        { "half of an input", matchers::isInputRoot(), nestedInput, false },
        { "stereo output by its right half", matchers::hasMatchingOutputId(vov::DestinationId { 5 }), stereoOutput,
            true },
        { "mono output", matchers::hasMatchingOutputId(vov::DestinationId { 5 }), nestedOutput, true },
        { "routing is no output", matchers::hasMatchingOutputId(vov::DestinationId { 5 }),
            node("Routing", { { "outputId", 5 } }), false },
        { "pair is an output", matchers::isOutput(), stereoOutput, true },
        { "half of a pair is not", matchers::isOutput(), nestedOutput, false },
        { "lone mono output", matchers::isOutput(), node("MonoOutput"), true },
        { "routing to a pair's linked output",
            matchers::isRoutingForOutput(StereoOutputChannel { true, "P", "P", output(4), output(5), {} }),
            node("Routing", { { "outputId", 5 } }), true },
        { "routing to another output", matchers::isRoutingForOutput(output(4)), node("Routing", { { "outputId", 5 } }),
            false },
        { "routing from the mix", matchers::isRoutingForMix(mix), node("Routing", { { "inputId", 20 } }), true },
        { "unset mix source matches nothing", matchers::isRoutingForMix(mix), node("Routing", { { "inputId", 0 } }),
            false },
        { "mix id", matchers::hasMatchingMixId(vov::MixId { 2 }), node("Mix", { { "mixId", 2 } }), true },
        { "mix name is exact", matchers::hasMatchingMixName("Mix A"), node("Mix", { { "mixName", "mix a" } }), false },
        { "channel name", matchers::hasMatchingChannelName("Vocal"), node("Input", { { "channelName", "Vocal" } }),
            true },
        { "monitor group without a name", matchers::isMonitorGroupWithName(""), node("MonitorGroup"), true },
        { "monitor group by name", matchers::isMonitorGroupWithName("Main"),
            node("MonitorGroup", { { "groupName", "Alt" } }), false },
        { "preset by name", matchers::isPresetWithName("Live"), node("Preset", { { "name", "Live" } }), true },
        { "other node with the name", matchers::isPresetWithName("Live"), node("Mix", { { "name", "Live" } }), false },
        { "auto gain session", matchers::isAutoGainTree(), node("MultiSelectAutoGain"), true },
        { "input group", matchers::isInputGroup(), node("OutputGroup"), false },
        { "output group", matchers::isOutputGroup(), node("OutputGroup"), true },
        { "routing source group", matchers::isRoutingSourceGroup(), node("RoutingSourceGroup"), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.predicate(c.tree), c.matches);
    }
}

} // namespace

} // namespace matchersTests
} // namespace tamberly
