#pragma once

// The credential store of the platform, kept out of the model so that the model needs no system
// service. Message thread only.

#include "model/CredentialStore.h"

#include <memory>

namespace tamberly::credentials
{

// The store to use for this run, chosen at start: the Secret Service of the user's session when
// one answers, otherwise an in-memory store, which keeps nothing across runs, so that the
// settings file keeps the connection key (the log says so once).
std::unique_ptr<CredentialStore> openPlatformStore();

} // namespace tamberly::credentials
