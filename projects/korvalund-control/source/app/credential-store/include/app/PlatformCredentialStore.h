#pragma once

// The credential store of the platform, kept out of the model so that the model needs no system
// service. Message thread only.

#include "model/CredentialStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace tamberly::credentials
{

// The store to use for this run, chosen at start from the settings read before: the Secret
// Service of the user's session when one answers. Otherwise, where a keyring held the key before
// (the settings remember it), the keyring is away for this run, and the store reads nothing and
// keeps nothing, so that no new key replaces the one it holds; where none did, an in-memory
// store, which keeps nothing across runs, so that the settings file keeps the connection key.
// A keyring that answers locked while the settings file holds the key cannot take it: the file
// keeps it for this run, as without a keyring. The log says once which.
std::unique_ptr<CredentialStore> openPlatformStore(const juce::ValueTree& settingsAtStart = {});

} // namespace tamberly::credentials
