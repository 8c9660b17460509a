#include "korvalund/platform/PrivateFiles.h"

#include <pthread.h>
#include <sys/stat.h>

namespace korvalund
{

namespace
{

constexpr mode_t othersBits = 0077;

// The mask the user started the process with; read in a forked child, where only
// async-signal-safe calls are allowed, so it is a plain value written once before any fork.
mode_t usersOwnMask = 0;

void restoreUsersOwnMask()
{
    ::umask(usersOwnMask);
}

} // namespace

void makeNewFilesPrivate()
{
    static const bool restoredInChildren = []
    {
        usersOwnMask = ::umask(othersBits);
        ::umask(usersOwnMask);
        return ::pthread_atfork(nullptr, nullptr, restoreUsersOwnMask) == 0;
    }();
    (void)restoredInChildren;
    ::umask(usersOwnMask | othersBits);
}

} // namespace korvalund
