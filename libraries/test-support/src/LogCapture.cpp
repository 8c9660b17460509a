/*
 * Keeps log records in memory for tests to read back. One process-wide sink passes each record to
 * all captures alive at that moment, so overlapping captures each get their own copy. The system
 * log is captured separately, through a writer that replaces the current one.
 */
#include "testsupport/LogCapture.h"

#include "utils/LogFormat.h"

#include <algorithm>

namespace testsupport
{
namespace
{

struct Registry
{
    std::mutex mutex;
    std::vector<LogCapture*> captures;
};

Registry& registry()
{
    static Registry r;
    return r;
}

class ForwardingSink final : public utils::log::Sink
{
public:
    // Holds the registry's mutex throughout, so a capture cannot finish its destructor while a
    // record is being added to it. The lock order is registry first, then capture.
    void log(const utils::log::Record& record) const override
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto* capture : r.captures)
            capture->add(record);
    }
};

} // namespace

LogCapture::LogCapture()
{
    // The static initialiser installs the sink once, with the first capture. It stays installed
    // afterwards and forwards to nobody when no capture is alive.
    static const bool installed = []
    {
        utils::log::setSink(std::make_unique<ForwardingSink>());
        return true;
    }();
    (void)installed;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.captures.push_back(this);
}

LogCapture::~LogCapture()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.captures.erase(std::remove(r.captures.begin(), r.captures.end(), this), r.captures.end());
}

void LogCapture::add(const utils::log::Record& record)
{
    std::lock_guard lock(mutex);
    captured.push_back({ record.level, std::string(record.category.view()), std::string(record.message.view()),
        std::this_thread::get_id() });
}

std::vector<CapturedRecord> LogCapture::records() const
{
    std::lock_guard lock(mutex);
    return captured;
}

// An empty category selects all records; otherwise the name must match exactly.
std::vector<std::string> LogCapture::messages(std::string_view category) const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> result;
    for (const auto& r : captured)
        if (category.empty() || r.category == category)
            result.push_back(r.message);
    return result;
}

std::vector<std::string> LogCapture::lines(std::string_view category) const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> result;
    for (const auto& r : captured)
        if (category.empty() || r.category == category)
            result.push_back(std::string(utils::log::levelName(r.level)) + ": " + r.message);
    return result;
}

void LogCapture::clear()
{
    std::lock_guard lock(mutex);
    captured.clear();
}

struct SystemLogCapture::Writer final : utils::log::SystemLogWriter
{
    mutable std::mutex mutex;
    mutable std::vector<Line> lines;

    // Enables every type, so no record is held back before it reaches write.
    bool isEnabled(utils::log::OsLogType) const override { return true; }
    void write(utils::log::OsLogType type, std::string_view category, const char* message) const override
    {
        std::lock_guard lock(mutex);
        lines.push_back({ type, std::string(category), message });
    }
};

SystemLogCapture::SystemLogCapture()
    : writer(std::make_shared<Writer>())
{
    utils::log::setSystemLogWriter(writer);
}

SystemLogCapture::~SystemLogCapture()
{
    // Clears the writer rather than restoring an earlier one, so when two of these overlap, the
    // first to end stops the other's capture too.
    utils::log::setSystemLogWriter(nullptr);
}

std::vector<SystemLogCapture::Line> SystemLogCapture::lines() const
{
    std::lock_guard lock(writer->mutex);
    return writer->lines;
}

} // namespace testsupport
