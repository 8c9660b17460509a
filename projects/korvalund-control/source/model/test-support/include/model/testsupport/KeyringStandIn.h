#pragma once

// A credential store that stands in for a desktop keyring: held in memory, it counts as keeping
// what it holds across runs, which a test's runs share by sharing the object.

#include "model/CredentialStore.h"

namespace tamberly::test
{

class KeyringStandIn final : public InMemoryCredentialStore
{
public:
    bool keepsAcrossRuns() const override { return true; }
};

} // namespace tamberly::test
