#pragma once

// The server's handle on the tree that paired phones see for the shown interface. Owned and used
// on the server's network thread only: it is built there from the records of
// RemoteDeviceConfiguration, and every later update reaches a block through it.

#include "app/remote/Aes70MaxMeterLevelsCache.h"
#include "app/remote/RemoteDeviceConfiguration.h"

#include "aes70/DeviceImpl.h"
#include "aes70/PropertyChangeBatch.h"
#include "korvalund/actions/Action.h"
#include "korvalund/oca/DeviceModel.h"
#include "korvalund/oca/Sensors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tamberly
{

// Input blocks come in two kinds numbered apart: a real input by its source, a loopback by its
// destination. The same number may stand for one of each (0x606 on the Hexor).
enum class InputBlockKind
{
    input,
    loopback,
};

class Aes70Device
{
public:
    // Where the actions that a phone causes go.
    using ActionSink = std::function<void(std::unique_ptr<korvalund::Action>)>;

    // Holds the device corked; everything the tree sends meanwhile leaves in one flush when the
    // last guard goes.
    class UpdateGuard
    {
    public:
        explicit UpdateGuard(aes70::dynamic_device::device_impl& device);
        ~UpdateGuard();
        UpdateGuard(const UpdateGuard&) = delete;
        UpdateGuard& operator=(const UpdateGuard&) = delete;

    private:
        aes70::dynamic_device::device_impl& device;
    };

    // Builds the fixed part of the tree; the phone's sets reach the control adapter.
    Aes70Device(aes70::dynamic_device::device_impl& device,
        std::shared_ptr<korvalund::oca::DeviceControlAdapter> controlAdapter,
        korvalund::oca::DeviceInfoConfig deviceInfo, korvalund::oca::SettingsConfig settings,
        std::optional<korvalund::oca::MainOutputsConfig> mainOutputs);
    ~Aes70Device();
    Aes70Device(const Aes70Device&) = delete;
    Aes70Device& operator=(const Aes70Device&) = delete;

    // The kind follows from the configuration's type.
    std::shared_ptr<korvalund::oca::InputChannel> addInputChannel(
        int number, korvalund::oca::InputChannelConfig config);
    std::shared_ptr<korvalund::oca::OutputChannel> addOutputChannel(
        int destination, korvalund::oca::OutputChannelConfig config, korvalund::oca::RoutingSources sources);
    std::shared_ptr<korvalund::oca::Mix> addMix(int mix, korvalund::oca::MixConfig config);
    std::shared_ptr<korvalund::oca::MixerChannel> addMixerChannel(
        int mix, int source, korvalund::oca::MixerChannelConfig config);
    bool removeMixerChannel(int mix, int source);
    std::shared_ptr<korvalund::oca::InputChannel> findInputChannel(InputBlockKind kind, int number);
    std::shared_ptr<korvalund::oca::OutputChannel> findOutputChannel(int destination);
    std::shared_ptr<korvalund::oca::Mix> findMix(int mix);
    std::shared_ptr<korvalund::oca::MixerChannel> findMixChannel(int mix, int source);
    void setMixerEnabled(bool enabled);
    void forEachMix(const std::function<void(int, korvalund::oca::Mix&)>& visit);
    void forEachInputChannel(const std::function<void(InputBlockKind, int, korvalund::oca::InputChannel&)>& visit);
    korvalund::oca::AutoGain& getAutoGain();
    korvalund::oca::Settings& getSettings();
    std::shared_ptr<korvalund::oca::MainOutputs> getMainOutputs();

    [[nodiscard]] std::unique_ptr<UpdateGuard> queueUpdates();

    // The batch's values to their level sensors, announced together in the batch's order; blocks
    // the tree does not have are skipped. The blocks of a plan's targets are found at its first batch and kept
    // while the plan lasts.
    void updateLevels(const Aes70LevelBatch& batch);

private:
    // A level sensor found once, with what a batch needs of it: its number in the tree (none
    // once it has left) and its range. The sensors lie apart in memory and have left the
    // processor's cache by the next batch, so a batch reads these instead and only writes the
    // readings into the sensors.
    struct LevelSink
    {
        korvalund::oca::sensors::LevelSensor* sensor = nullptr;
        aes70::OcaONo number = aes70::object_numbers::none;
        korvalund::oca::sensors::detail::OcaLevelSensorAdapter::Range range;
    };
    struct LevelSinks
    {
        bool found = false;
        LevelSink left;
        LevelSink right;
    };

    int inputIndexOf(InputBlockKind kind, int number) const;
    // The block's sensor; the block is kept while the plan lasts.
    template <class Block, class Sensor>
    LevelSink sinkOf(std::shared_ptr<Block> block, Sensor sensor);
    LevelSinks findLevelSinks(const Aes70LevelUpdate& update);
    LevelSink& renumber(LevelSink& sink) const noexcept;

    aes70::dynamic_device::device_impl& device;
    std::shared_ptr<korvalund::oca::DeviceControlAdapter> controlAdapter;
    std::shared_ptr<korvalund::oca::DeviceModel> model;
    // The tree keys inputs by one number: each (kind, number) gets its own.
    std::vector<std::pair<InputBlockKind, int>> inputKeys;
    // The level sinks of one plan's targets, by its entries, found when first used, and the
    // tree's count of added and removed objects when their numbers were read.
    std::uint64_t levelPlan = 0;
    std::vector<LevelSinks> levelSinks;
    std::vector<std::shared_ptr<void>> levelBlocks;
    std::uint64_t levelTreeChanges = 0;
    // A batch's readings, announced together; kept between batches.
    aes70::device::property_change_batch levelChanges;
};

// The tree of an interface that the phone cannot control: its identity only.
class Aes70UnsupportedDevice
{
public:
    Aes70UnsupportedDevice(
        aes70::dynamic_device::device_impl& device, korvalund::oca::UnsupportedDeviceInfoConfig config);

private:
    std::shared_ptr<korvalund::oca::UnsupportedDeviceModel> model;
};

// Builds the whole tree under one cork, so that a connected phone receives it in one flush. The
// tree becomes `current` (releasing the one before) before its blocks are added: a step that
// fails leaves what was added so far in place.
void buildAes70Device(std::shared_ptr<Aes70Device>& current, aes70::dynamic_device::device_impl& device,
    std::shared_ptr<korvalund::oca::DeviceControlAdapter> controlAdapter,
    korvalund::oca::RemoteDeviceConfiguration configuration);

} // namespace tamberly
