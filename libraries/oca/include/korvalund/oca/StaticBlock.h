#pragma once

// Blocks of the remote-control tree whose members are fixed when they are built. Each block's
// adapter starts from StaticBlockAdapter (the Role and the Enabled flag), owns its member
// objects as fields and lists, through `list_members()`, those that the phone sees; an object
// left out of the list is never numbered, so the phone cannot reach it.

#include "aes70/DeviceConnection.h"
#include "aes70/StaticBlock.h"
#include "korvalund/oca/AdapterObject.h"
#include "korvalund/oca/OcaAdapterBase.h"

namespace korvalund::oca
{

namespace detail
{
class StaticBlockAdapter : public OcaAdapterBase
{
public:
    using OcaAdapterBase::OcaAdapterBase;
};
} // namespace detail

template <class Adapter>
using StaticBlock = AdapterObject<aes70::dynamic_device::static_block<Adapter>>;

} // namespace korvalund::oca
