#pragma once

#include "pal/System.h"

#include <memory>
#include <vector>

namespace Pal
{

// The only System. Built and destroyed by whoever creates it or drops its last reference; the
// transports it owns report on their own threads.
class SystemImpl final : public System
{
public:
    enum RunningStatus : int
    {
        NotInitialised = 0,
        running = 1,
        shutDown = 2,
    };

    SystemImpl(SystemDelegate* delegate, const TransportBuilder& builder);
    ~SystemImpl() override;

    const std::vector<std::shared_ptr<TransportManager>>& getTransportManagers() const noexcept
    {
        return transportManagers;
    }

private:
    SystemDelegate* const m_delegate;
    std::vector<std::shared_ptr<TransportManager>> transportManagers;
    RunningStatus m_runningStatus = NotInitialised;
};

} // namespace Pal
