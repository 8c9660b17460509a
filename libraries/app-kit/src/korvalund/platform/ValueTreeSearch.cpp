/*
 * Searches ValueTrees by predicate or by a path of child indices. The two searches through the
 * whole depth share walk(), which visits a node before its children and stops once the visitor
 * returns true. The trees returned refer to the same nodes as the input, so changing one changes
 * the original.
 */
#include "korvalund/platform/ValueTreeSearch.h"

namespace korvalund
{

namespace
{
// Returns true to stop the walk.
bool walk(const juce::ValueTree& tree, const std::function<bool(const juce::ValueTree&)>& visit)
{
    if (visit(tree))
        return true;
    for (const auto& child : tree)
        if (walk(child, visit))
            return true;
    return false;
}
} // namespace

// Looks at direct children only, neither at the tree itself nor deeper.
std::vector<juce::ValueTree> findMatchingChildren(juce::ValueTree tree, std::function<bool(juce::ValueTree)> predicate)
{
    std::vector<juce::ValueTree> matches;
    for (const auto& child : tree)
        if (predicate(child))
            matches.push_back(child);
    return matches;
}

std::vector<juce::ValueTree> findMatchingTrees(juce::ValueTree tree, std::function<bool(juce::ValueTree)> predicate)
{
    std::vector<juce::ValueTree> matches;
    walk(tree,
        [&](const juce::ValueTree& t)
        {
            if (predicate(t))
                matches.push_back(t);
            // Going on after a match also finds matches nested inside it.
            return false;
        });
    return matches;
}

// The first match in walking order wins, and the root itself can be it. Without a match the result
// is an invalid tree.
juce::ValueTree findMatchingTree(juce::ValueTree tree, std::function<bool(juce::ValueTree)> predicate)
{
    juce::ValueTree match;
    walk(tree,
        [&](const juce::ValueTree& t)
        {
            if (! predicate(t))
                return false;
            match = t;
            return true;
        });
    return match;
}

juce::ValueTree getNestedChild(juce::ValueTree tree, const std::vector<int>& indices)
{
    // The indices {1, 0} lead to the first child of the second child. An index out of range gives
    // an invalid tree, which stays invalid for the remaining steps; an empty list returns the tree
    // itself.
    for (const auto index : indices)
        tree = tree.getChild(index);
    return tree;
}

} // namespace korvalund
