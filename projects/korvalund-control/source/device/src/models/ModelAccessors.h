#pragma once

// The functions every model namespace offers over its own tables(); expanded once inside each
// model's namespace, after tables() is declared.

#include "device/VirtualModel.h"

#define TAMBERLY_VIRTUAL_MODEL_ACCESSORS                                                                               \
    const virtualModel::Sources& sources()                                                                             \
    {                                                                                                                  \
        return tables().sources;                                                                                       \
    }                                                                                                                  \
    const virtualModel::Destinations& destinations()                                                                   \
    {                                                                                                                  \
        return tables().destinations;                                                                                  \
    }                                                                                                                  \
    const virtualModel::InputLinks& defaultInputLinks()                                                                \
    {                                                                                                                  \
        return tables().defaultInputLinks;                                                                             \
    }                                                                                                                  \
    const virtualModel::OutputLinks& defaultOutputLinks()                                                              \
    {                                                                                                                  \
        return tables().defaultOutputLinks;                                                                            \
    }                                                                                                                  \
    const vov::Routings& defaultRoutings()                                                                             \
    {                                                                                                                  \
        return tables().defaultRoutings;                                                                               \
    }                                                                                                                  \
    const std::vector<vov::Mix>& mixes()                                                                               \
    {                                                                                                                  \
        return tables().mixes;                                                                                         \
    }                                                                                                                  \
    const vov::Clocks& clocks()                                                                                        \
    {                                                                                                                  \
        return tables().clocks;                                                                                        \
    }                                                                                                                  \
    vov::SourceId sourceId(const std::string& name)                                                                    \
    {                                                                                                                  \
        return virtualModel::findId(sources(), name);                                                                  \
    }                                                                                                                  \
    vov::DestinationId destinationId(const std::string& name)                                                          \
    {                                                                                                                  \
        return virtualModel::findId(destinations(), name);                                                             \
    }                                                                                                                  \
    DeviceInput::LevelWithRange withDefaultRanges(const utils::Level& level)                                           \
    {                                                                                                                  \
        return virtualModel::withDefaultRanges(level);                                                                 \
    }
