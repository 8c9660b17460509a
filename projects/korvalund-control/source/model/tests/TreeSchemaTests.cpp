/*
 * Checks the constants that name the nodes and properties of the model's trees: their stored text,
 * their identity across areas, and their use before main starts or from several threads at once.
 * The text is compared with literals written out here, because a saved tree holds the text and not
 * the constant; with a changed text, old trees would no longer match.
 */
#include "model/MidiDevice.h"
#include "model/TreeSchema.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tamberly
{
namespace treeSchemaTests
{

namespace
{

// Read while this file is statically initialised, in no particular order with other files.
const juce::String linkNameAtStaticInitialisation = inputNodeConstants::link.toString();

// The order in which globals of different source files are initialised isn't defined. The constant
// therefore has to build its identifier when it is first asked for, or the string above could be
// made from one that doesn't exist yet.
TEST(TreeSchema, NamesAreUsableDuringStaticInitialisation)
{
    EXPECT_EQ(linkNameAtStaticInitialisation, "linked");
}

TEST(TreeSchema, ConstantsWhoseStoredNameDiffersFromTheirOwn)
{
    struct Case
    {
        const juce::Identifier& constant;
        const char* stored;
    };
    // Constants with equal text, such as the two for "RemoteClient", compare as equal identifiers,
    // so the parent node has to tell them apart.
    const Case cases[] = {
        { inputNodeConstants::link, "linked" },
        { deviceTreeConstants::clockSyncState, "syncState" },
        { commonTreeConstants::monitorGroupType, "MonitorGroup" },
        { commonTreeConstants::monitorChannelType, "MonitorChannel" },
        { commonTreeConstants::controlsSubTreeType, "Controls" },
        { applicationTreeConstants::applicationTreeType, "Model" },
        { remoteClientsTreeConstants::remoteClientId, "RemoteClient" },
        { pendingRemoteClientTreeConstants::pendingRemoteClientId, "RemoteClient" },
        { customChannelNamesTreeConstants::inputsSubtreeType, "Inputs" },
        { digitalIoTreeConstants::modeTreeType, "AvailableMode" },
        { updateTreeConstants::updateTreeType, "AutoUpdateStream" },
        { dynamicMonitorSwitchingTreeConstants::monitorSwitchingTreeType, "MonitorSwitching" },
        { staticMonitorSwitchingTreeConstants::monitorSwitchingTreeType, "StaticMonitorSwitching" },
        { presetsTreeConstants::presetName, "name" },
        { presetsTreeConstants::presetVersion, "version" },
        { autoGainTreeConstants::singleAutoGainTreeType, "SingleTriggerAutoGain" },
        { autoGainTreeConstants::multiAutoGainTreeType, "MultiSelectAutoGain" },
        { MidiDevice::treeType, "MidiDevice" },
        { MidiDevice::identifierProperty, "identifier" },
        { MidiDevice::nameProperty, "name" },
        { MidiDevice::isAvailableProperty, "isAvailable" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(c.constant.toString(), c.stored);
    }
    // The prefix is a C string, not an identifier, so its characters are compared and not its
    // address.
    EXPECT_STREQ(autoGainTreeConstants::channelPropertyPrefix, "ch_");
}

TEST(TreeSchema, ANameSharedByAreasIsOneProperty)
{
    juce::ValueTree node(mixTreeConstants::mixTreeType);
    // Written through one area's constant and read through another's. If the text of just one of
    // them changed, the property wouldn't be found and the read would give 0.
    node.setProperty(mixTreeConstants::mixId, 4, nullptr);
    EXPECT_EQ(static_cast<int>(node[activeMixTreeConstants::mixId]), 4);
    EXPECT_TRUE(node.hasType(juce::Identifier("Mix")));
    EXPECT_TRUE(mixTreeConstants::mixTreeType == node.getType());
    EXPECT_EQ(inputsTreeConstants::inputsTreeType.get(), customChannelNamesTreeConstants::inputsSubtreeType.get());
}

// The literal must stay unique to this test. If other code had already asked for the same
// constant, it would exist before the threads start and no first use would be raced.
TEST(TreeSchema, FirstUseFromManyThreadsGivesOneIdentifier)
{
    using Probe = IdentifierConstant<"aNameNoOtherTestUses">;
    // The vector has its full size before the threads start, and each thread writes just its own
    // slot, so no lock is needed. Growing it meanwhile would move the slots away from under the
    // threads.
    std::vector<const juce::Identifier*> seen(8);
    std::vector<std::thread> threads;
    // slot is a reference to the element, so the lambda's capture keeps pointing at that element
    // after the loop has moved on.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &Probe::get(); });
    // The slots may be read only after the joins, which make the other threads' writes visible
    // here.
    for (auto& thread : threads)
        thread.join();
    // Compares addresses, so all threads must have got the same object, not just equal text.
    for (const auto* identifier : seen)
        EXPECT_EQ(identifier, seen.front());
    EXPECT_EQ(seen.front()->toString(), "aNameNoOtherTestUses");
}

} // namespace

} // namespace treeSchemaTests
} // namespace tamberly
