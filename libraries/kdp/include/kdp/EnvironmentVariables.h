#pragma once

#include "utils/Error.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kdp
{

// A key is not empty and holds no tab, line break, space, "=" or NUL.
bool isValidKey(const std::string& key);
// A value is not empty and holds no line break or NUL; "=" and spaces are fine.
bool isValidValue(const std::string& value);

// A device's text settings, stored in its "App_Env" segment as key=value lines followed by a
// 0 byte, with "serial_str" always on the first line.
class EnvironmentVariables
{
public:
    // "serial_str" before every other key; the others byte by byte.
    struct KeyCompare
    {
        bool operator()(const std::string& a, const std::string& b) const noexcept;
    };

    // Fails with "invalid key" or "invalid value" and changes nothing.
    utils::Result<void> set(const std::string& key, const std::string& value);
    std::optional<std::string> get(const std::string& key) const;
    // In std::map's own order.
    std::map<std::string, std::string> getAll() const;
    std::size_t clear(const std::string& key);
    std::size_t size() const noexcept { return variables.size(); }

    friend bool operator==(const EnvironmentVariables& a, const EnvironmentVariables& b)
    {
        return a.variables == b.variables;
    }

    std::vector<std::byte> serialise() const;
    // Never fails: lines that do not make a valid variable are dropped.
    static EnvironmentVariables deserialise(const std::vector<std::byte>& bytes);

private:
    std::map<std::string, std::string, KeyCompare> variables;
};

} // namespace kdp
