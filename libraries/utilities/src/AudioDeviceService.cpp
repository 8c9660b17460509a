/*
 * Holds the one audio device service of the process behind a mutex, a NoAudioDeviceService until
 * another is installed. Callers get their own shared_ptr, so a service in use outlives its
 * replacement.
 */
#include "utils/AudioDeviceService.h"

#include <mutex>

namespace utils
{

namespace
{
std::mutex serviceMutex;

std::shared_ptr<AudioDeviceService>& processService()
{
    static std::shared_ptr<AudioDeviceService> service = std::make_shared<NoAudioDeviceService>();
    return service;
}
} // namespace

std::shared_ptr<AudioDeviceService> getAudioDeviceService()
{
    const std::lock_guard lock(serviceMutex);
    return processService();
}

void setAudioDeviceService(std::shared_ptr<AudioDeviceService> service)
{
    // Null brings back the default, so the slot never holds a null pointer.
    if (service == nullptr)
        service = std::make_shared<NoAudioDeviceService>();
    const std::lock_guard lock(serviceMutex);
    processService() = std::move(service);
}

} // namespace utils
