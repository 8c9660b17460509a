/*
 * Routes a type-erased request to the function registered for the record type it holds.
 * answerGenericRequest takes the strategy's description, builds an app space over it and hands
 * both device and app space to a CommandHandler, which looks the type up in one shared table. A
 * missing description, a failed app space construction and an unknown type each come back as an
 * error result.
 */
#include "vov/requests/CommandHandler.h"

#include "vov/Exception.h"
#include "vov/Result.h"
#include "vov/requests/Commands.h"
#include "vov/requests/GenericRequests.h"

#include <optional>

namespace vov::kdp
{

const RequestHandlers& handlers()
{
    // The record named in an entry must be the one its function takes, or the entry does not
    // compile.
    static const RequestHandlers table {
        makeHandlerFor<commands::GetAppSpaceMember>(getAppSpaceMember),
        makeHandlerFor<commands::SetAppSpaceMember>(setAppSpaceMember),
        makeHandlerFor<commands::GetAppSpaceMemberNames>(getAppSpaceMemberNames),
        makeHandlerFor<commands::GetBufferSize>(getBufferSize),
        makeHandlerFor<commands::SetBufferSize>(setBufferSize),
        makeHandlerFor<commands::GetMixerLevel>(getMixerLevel),
        makeHandlerFor<commands::SetMixerLevel>(setMixerLevel),
        makeHandlerFor<commands::GetPeaks>(getPeaks),
        makeHandlerFor<commands::GetMetadata>(getMetadata),
        makeHandlerFor<commands::GetMixerConfig>(getMixerConfig),
    };
    return table;
}

CommandHandler::CommandHandler(Pal::Device& device, ::kdp::AppSpace& appSpace)
    : device(device)
    , appSpace(appSpace)
{
}

utils::Result<std::any> CommandHandler::handle(const std::any& request) const
{
    const auto& table = handlers();
    // An empty std::any reports the type void, which has no entry, so it ends in the error below.
    const auto handler = table.find(std::type_index(request.type()));
    if (handler == table.end())
        return result::error<NotImplemented>("command not handled");
    return handler->second.call(device, appSpace, request);
}

utils::Result<std::any> answerGenericRequest(
    Pal::Device& device, const KdpDeviceStrategy& strategy, const std::any& request)
{
    const auto metadata = strategy.getMetadata();
    if (! metadata)
        return result::error("device does not have metadata");
    // Apart from the strategy's own app space, and gone when the request ends. Making it reads
    // the device: a failed read is this request's error, never an exception through the caller.
    std::optional<::kdp::AppSpace> appSpace;
    if (auto made = utils::captureExceptions([&] { appSpace.emplace(device, *metadata); }); ! made)
        return utils::unexpected(std::move(made.error()));
    // The handler keeps only references, so the app space must outlive this call.
    return CommandHandler(device, *appSpace).handle(request);
}

} // namespace vov::kdp
