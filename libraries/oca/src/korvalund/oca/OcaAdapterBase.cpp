/*
 * Keeps an object's enabled state under two hands: a program that disables the object holds it so,
 * and set_enabled requests are ignored until the program enables it again.
 */
#include "korvalund/oca/OcaAdapterBase.h"

#include "aes70/ClassDefinitions.h"

#include <utility>

namespace korvalund::oca
{

OcaAdapterBase::OcaAdapterBase(std::string role)
    : role(std::move(role))
{
}

void OcaAdapterBase::set_enabled(bool requested) noexcept
{
    if (! heldByProgram)
        enabled = requested;
}

void OcaAdapterBase::setEnabled(bool shouldBeEnabled)
{
    // Set before the comparison, so that disabling an object that is already disabled still takes
    // the hold, without an announcement.
    heldByProgram = ! shouldBeEnabled;
    if (enabled == shouldBeEnabled)
        return;
    enabled = shouldBeEnabled;
    announce(aes70::classes::worker::enabled, enabled);
}

} // namespace korvalund::oca
