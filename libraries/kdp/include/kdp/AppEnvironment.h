#pragma once

#include "kdp/EnvironmentVariables.h"
#include "pal/Device.h"
#include "utils/Error.h"

#include <map>
#include <optional>
#include <string>

namespace kdp
{

// The environment variables of one device. Every call reads the whole "App_Env" segment and a
// change rewrites it (erase, then program), so two writers at once would lose an update: all
// calls for a device run on its task sequencer. The device must outlive this object.
class AppEnvironment
{
public:
    explicit AppEnvironment(Pal::Device& device)
        : device(device)
    {
    }

    utils::Result<std::optional<std::string>> get(const std::string& key) const;
    // A rewrite that would not fit the segment fails before anything is erased.
    utils::Result<void> set(const std::string& key, const std::string& value);
    // Rewrites the segment even when the key was absent.
    utils::Result<void> remove(const std::string& key);
    utils::Result<std::map<std::string, std::string>> getAll() const;

private:
    Pal::Device& device;
};

// The device's serial string from the head of "App_Env", or the transport's serial number
// when that holds none.
utils::Result<std::string> getSerialString(Pal::Device& device);

} // namespace kdp
