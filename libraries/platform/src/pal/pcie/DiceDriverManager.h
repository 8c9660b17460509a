#pragma once

#include "pal/TransportManager.h"
#include "pal/pcie/DiceDriverConnection.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Pal
{

class ConnectedDiceRootDriver;

// The PCIe/Thunderbolt transport: one root per driver instance present. Detection passes run on
// the thread that calls initialise() or detectAddedOrRemovedKexts() (the platform's arrival and
// removal notifications); every delegate call of this transport comes from there or from the
// driver's notification callback.
class DiceDriverManager : public TransportManager
{
public:
    // On Linux the maker's driver does not exist: the manager finds no driver instance.
    static std::shared_ptr<DiceDriverManager> createDiceDriverManager(SystemDelegate* delegate);
    static std::shared_ptr<DiceDriverManager> createDiceDriverManager(
        SystemDelegate* delegate, std::shared_ptr<DiceDriverServices> services);

    DiceDriverManager(SystemDelegate* delegate, std::shared_ptr<DiceDriverServices> services);
    ~DiceDriverManager() override;

    void initialise() override;
    void shutdown() override;
    // Every root reports its bus changes again.
    void updateKexts();
    // Drops the roots whose driver instance has gone and adds one for each new instance;
    // returns whether anything changed.
    bool detectAddedOrRemovedKexts();

    std::vector<std::shared_ptr<ConnectedDiceRootDriver>> getRootDrivers() const;

private:
    const std::shared_ptr<DiceDriverServices> services;
    mutable std::recursive_mutex mutex;
    std::vector<std::shared_ptr<ConnectedDiceRootDriver>> rootDrivers;
};

} // namespace Pal
