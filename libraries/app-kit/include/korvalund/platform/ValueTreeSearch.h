#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace korvalund
{

// The direct children that satisfy the predicate, in child order.
std::vector<juce::ValueTree> findMatchingChildren(juce::ValueTree tree, std::function<bool(juce::ValueTree)> predicate);

// Every tree of the subtree, the tree itself included, that satisfies the predicate, depth first:
// a tree before its children, children in order.
std::vector<juce::ValueTree> findMatchingTrees(juce::ValueTree tree, std::function<bool(juce::ValueTree)> predicate);

// The first tree in the order of findMatchingTrees that satisfies the predicate; invalid when none.
juce::ValueTree findMatchingTree(juce::ValueTree tree, std::function<bool(juce::ValueTree)> predicate);

// Follows the child indices from the tree; an index out of range gives an invalid tree.
juce::ValueTree getNestedChild(juce::ValueTree tree, const std::vector<int>& indices);

} // namespace korvalund
