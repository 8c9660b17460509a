#pragma once

// The dispatcher of the generic device requests: a fixed table from each request record's type
// to the function that answers it. The table is built on first use inside the translation unit
// that defines it, so no static initialiser can see it half built and the registration cannot
// be dropped by a linker that leaves out unreferenced objects.
//
// Used on the device's task sequencer, one request at a time; the table is immutable once built.

#include "vov/strategy/KdpDeviceStrategy.h"

#include "kdp/AppSpace.h"
#include "utils/Error.h"

#include <any>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace Pal
{
class Device;
}

namespace vov::kdp
{

// A struct rather than the function type itself as the table's value: the answer, an expected of
// std::any, converts from any value, and as a template argument of the table's iterators it
// brings its comparison with a plain value into the table's own iterator comparisons, which
// clang then rejects as ambiguous.
struct RequestHandler
{
    std::function<utils::Result<std::any>(Pal::Device&, ::kdp::AppSpace&, const std::any&)> call;
};
using RequestHandlers = std::unordered_map<std::type_index, RequestHandler>;

// The table entry for Record: takes the record out of the request, calls the function and packs
// its value into the answer (an empty answer for a function without one).
template <typename Record, typename Function>
std::pair<std::type_index, RequestHandler> makeHandlerFor(Function function)
{
    return { std::type_index(typeid(Record)),
        RequestHandler { [function](Pal::Device& device, ::kdp::AppSpace& appSpace,
                             const std::any& request) -> utils::Result<std::any>
            {
                // The table's key guarantees the type; another type throws std::bad_any_cast.
                auto answer = function(device, appSpace, std::any_cast<const Record&>(request));
                if (! answer)
                    return utils::unexpected(std::move(answer).error());
                if constexpr (std::is_void_v<typename decltype(answer)::value_type>)
                    return utils::Result<std::any>(std::in_place);
                else
                    return utils::Result<std::any>(std::in_place, std::move(*answer));
            } } };
}

// The ten request kinds of the generic request operation.
const RequestHandlers& handlers();

class CommandHandler
{
public:
    CommandHandler(Pal::Device& device, ::kdp::AppSpace& appSpace);

    // A request whose type has no entry, an empty one included, fails as not implemented with
    // "command not handled".
    utils::Result<std::any> handle(const std::any& request) const;

private:
    Pal::Device& device;
    ::kdp::AppSpace& appSpace;
};

// The request operation of a protocol-backed device once it is known to be mounted: answered
// from an app space made for this request over the strategy's description.
utils::Result<std::any> answerGenericRequest(
    Pal::Device& device, const KdpDeviceStrategy& strategy, const std::any& request);

} // namespace vov::kdp
