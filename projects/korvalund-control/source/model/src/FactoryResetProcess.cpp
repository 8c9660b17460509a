/*
 * Stores a factory reset's stage and initial setup flag as a node and reads them back.
 */
#include "model/FactoryResetProcess.h"

#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{
namespace reset = factoryResetProcessTreeConstants;
} // namespace

juce::ValueTree FactoryResetProcess::toValueTree() const
{
    juce::ValueTree node(reset::factoryResetProcessTreeType);
    node.setProperty(reset::stage, juce::VariantConverter<Stage>::toVar(stage), nullptr);
    node.setProperty(reset::isInitialSetup, isInitialSetup, nullptr);
    return node;
}

std::optional<FactoryResetProcess> FactoryResetProcess::fromValueTree(const juce::ValueTree& node)
{
    // An invalid tree has no type, so it fails this test too. After it, a missing isInitialSetup
    // reads as false, while the stage goes straight through its converter.
    if (! node.hasType(reset::factoryResetProcessTreeType))
        return std::nullopt;
    return FactoryResetProcess { juce::VariantConverter<Stage>::fromVar(node[reset::stage]),
        vov::storedNumber::toBoolOr(node[reset::isInitialSetup], false) };
}

} // namespace tamberly
