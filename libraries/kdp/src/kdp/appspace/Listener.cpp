#include "kdp/appspace/Listener.h"

namespace kdp::appspace
{

Listener::Listener(AppSpace& appSpace)
    : appSpace(appSpace)
    , handlers(std::make_shared<std::vector<std::shared_ptr<const Handler>>>())
    , alive(std::make_shared<bool>(true))
{
    appSpace.addListener(*this);
}

Listener::~Listener()
{
    *alive = false;
    appSpace.removeListener(*this);
}

void Listener::addHandler(Handler handler)
{
    handlers->push_back(std::make_shared<const Handler>(std::move(handler)));
}

void Listener::onAppSpaceMemberChanged(const Member& member, const ValueChange& change, const std::vector<int>& indices)
{
    // Handlers subscribed during the call wait for the next change; a handler that destroys the
    // listener ends the call.
    const auto running = handlers;
    const auto stillAlive = alive;
    const auto count = running->size();
    for (std::size_t i = 0; i < count && *stillAlive; ++i)
    {
        const auto handler = (*running)[i];
        (*handler)(member, change, indices);
    }
}

} // namespace kdp::appspace
