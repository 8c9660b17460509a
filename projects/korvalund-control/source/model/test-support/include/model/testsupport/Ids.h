#pragma once

// Short forms of the identities and levels that tests build device states and actions from.

#include "model/DeviceState.h"

namespace tamberly::test
{

inline vov::SourceId source(int id)
{
    return vov::SourceId { id };
}

inline vov::DestinationId destination(int id)
{
    return vov::DestinationId { id };
}

inline utils::Level decibels(double value)
{
    return utils::Decibels(value).toLevel();
}

} // namespace tamberly::test
