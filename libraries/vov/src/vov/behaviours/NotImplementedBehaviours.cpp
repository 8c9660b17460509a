/*
 * Builds the errors behind the not-implemented placeholders: each public function supplies the
 * wording for one kind of call, and a shared helper fills in the name and wraps the text as
 * vov::NotImplemented.
 */
#include "vov/behaviours/NotImplementedBehaviours.h"

namespace vov::kdp::detail
{

namespace
{
utils::unexpected<utils::Error> notImplemented(fmt::format_string<const char*> message, const char* name)
{
    // The callers' literals are checked when the format_string is built; with the name "gain", the
    // stop text becomes "gain: stop not implemented".
    return vov::result::error<vov::NotImplemented>(
        fmt::vformat(fmt::string_view(message), fmt::make_format_args(name)));
}
} // namespace

utils::unexpected<utils::Error> getterNotImplemented(const char* name)
{
    return notImplemented("{}: getter not implemented", name);
}

utils::unexpected<utils::Error> setterNotImplemented(const char* name)
{
    return notImplemented("{}: setter not implemented", name);
}

utils::unexpected<utils::Error> startNotImplemented(const char* name)
{
    return notImplemented("{}: start not implemented", name);
}

utils::unexpected<utils::Error> stopNotImplemented(const char* name)
{
    return notImplemented("{}: stop not implemented", name);
}

utils::unexpected<utils::Error> currentStateNotImplemented(const char* name)
{
    return notImplemented("{}: currentState not implemented", name);
}

} // namespace vov::kdp::detail
