/*
 * Tracks a factory reset as a single node directly under the root, not under the device node.
 * Starting appends the node, an update changes its stage and clearing removes it. All three use
 * the same callback, and only when they have changed the tree.
 */
#include "model/Model.h"
#include "model/TreeSchema.h"

namespace tamberly
{

namespace
{
namespace reset = factoryResetProcessTreeConstants;
} // namespace

std::optional<FactoryResetProcess> Model::getFactoryResetState() const
{
    return FactoryResetProcess::fromValueTree(getRoot().getChildWithName(reset::factoryResetProcessTreeType));
}

void Model::startFactoryResetProcess(const FactoryResetProcess& process)
{
    // A running process is only ever moved on by its stage, never restarted.
    if (getRoot().getChildWithName(reset::factoryResetProcessTreeType).isValid())
        return;
    getRoot().appendChild(process.toValueTree(), nullptr);
    callListeners(&Listener::onFactoryResetStageChanged, *this);
}

void Model::updateFactoryResetStage(FactoryResetProcess::Stage stage)
{
    // An update with no process to read is dropped, so it cannot start one, and repeating the
    // current stage notifies nobody.
    const auto current = getFactoryResetState();
    if (! current || current->stage == stage)
        return;
    getRoot()
        .getChildWithName(reset::factoryResetProcessTreeType)
        .setProperty(reset::stage, juce::VariantConverter<FactoryResetProcess::Stage>::toVar(stage), nullptr);
    callListeners(&Listener::onFactoryResetStageChanged, *this);
}

void Model::clearFactoryResetProcess()
{
    const auto node = getRoot().getChildWithName(reset::factoryResetProcessTreeType);
    if (! node.isValid())
        return;
    getRoot().removeChild(node, nullptr);
    callListeners(&Listener::onFactoryResetStageChanged, *this);
}

} // namespace tamberly
