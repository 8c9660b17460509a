#pragma once

// Where the zq family keeps the level, mute and pan of every mixer input. Built on first use,
// so no static initialiser can read them half built.

#include "kdp/appspace/Path.h"

namespace vov::kdp::zq
{

inline const ::kdp::appspace::Path& inputLevelDb()
{
    static const ::kdp::appspace::Path path(::kdp::appspace::Path::Identifier("inputLevelsDb"));
    return path;
}

inline const ::kdp::appspace::Path& inputMute()
{
    static const ::kdp::appspace::Path path(::kdp::appspace::Path::Identifier("inputMuteStates"));
    return path;
}

inline const ::kdp::appspace::Path& inputPan()
{
    static const ::kdp::appspace::Path path(::kdp::appspace::Path::Identifier("inputPans"));
    return path;
}

} // namespace vov::kdp::zq
