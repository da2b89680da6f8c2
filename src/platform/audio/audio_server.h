#pragma once
// The tree's audio service: named buses (volume in dB, mute, a send bus), all routed into "Master".
// Bus state lives here whatever the device; players and the OpenAL device build on it.
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"

namespace platform {

struct AudioBus {
    std::string name;
    float volume_db = 0.0f;
    bool mute = false;
    std::string send = "Master";
};

class AudioServer : public TreeService {
public:
    AudioServer();
    ~AudioServer() override;

    int bus_count() const { return static_cast<int>(buses_.size()); }
    // Index of the bus with that name, or -1.
    int bus_index(const std::string& name) const;
    // Adds a bus at `at` (-1: the end) and returns its index.
    int add_bus(int at = -1);
    void set_bus_name(int index, const std::string& name);
    const std::string& bus_name(int index) const;
    void set_bus_send(int index, const std::string& send);
    const std::string& bus_send(int index) const;
    void set_bus_volume_db(int index, float db);
    float bus_volume_db(int index) const;
    void set_bus_mute(int index, bool mute);
    bool is_bus_mute(int index) const;
    // The linear gain a sound on this bus gets after its sends are followed to "Master" (0 when muted).
    float effective_bus_gain(const std::string& name) const;

protected:
    // Called when a bus's volume, mute or routing changes, so that playing sounds can follow.
    virtual void buses_changed() {}

private:
    std::vector<AudioBus> buses_;
};

}  // namespace platform
