#pragma once

// The blocks of the remote-control tree whose children are added and removed at run time
// ("Inputs", "Outputs", "Mixes", a mix's "Channels"): a Role, an Enabled flag that the program
// switches with `enable()` and `disable()`, and the children.

#include "aes70/DeviceConnection.h"
#include "aes70/DynamicBlock.h"
#include "korvalund/oca/AdapterObject.h"
#include "korvalund/oca/OcaAdapterBase.h"

namespace korvalund::oca
{

namespace detail
{
class DynamicBlockAdapter : public OcaAdapterBase
{
public:
    using OcaAdapterBase::OcaAdapterBase;
};
} // namespace detail

using DynamicBlock = AdapterObject<aes70::dynamic_device::dynamic_block_tpl<detail::DynamicBlockAdapter>>;

} // namespace korvalund::oca
