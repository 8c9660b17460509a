#pragma once

// The audio devices of Linux for the device layer, read from ALSA: the USB sound cards, their
// USB identity (product, manufacturer, bus and device number, serial number) and the rate at
// which a card's stream currently runs. Linux keeps no nominal rate or clock source for a card
// that could be set from outside a running stream, so everything else reports
// AudioStatus::notSupported. Listeners for the device list run on the service's own thread.

#include "utils/AudioDeviceService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Pal
{

struct AlsaEnvironment
{
    std::filesystem::path procAsound = "/proc/asound";
    std::filesystem::path sysClassSound = "/sys/class/sound";
    std::filesystem::path devSnd = "/dev/snd";
    // The card numbers; ALSA's own enumeration unless a test lists them.
    std::function<std::vector<int>()> listCards;
};

std::shared_ptr<utils::AudioDeviceService> makeAlsaAudioDeviceService(AlsaEnvironment environment = {});

// One service for the whole process, made on first use. The application installs it as the
// process-wide service at start (utils::setAudioDeviceService); the transports use whichever
// service is installed, so that nothing else links ALSA.
std::shared_ptr<utils::AudioDeviceService> getAlsaAudioDeviceService();

// The rate of an open stream from the text of its hw_params file ("rate: 48000 (48000/1)");
// nothing for a closed stream or text that says no rate.
std::optional<double> parseAlsaHwParamsRate(std::string_view text);

} // namespace Pal
