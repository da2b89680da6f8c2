#pragma once
// What the rule systems of the match (the hit feedback, the round flow) are given by the game around
// them, once, when Main builds them: one context instead of a row of pointers in every setup.
// Nothing here is owned; the fighters, the rig, the layer and the sound player are Main's children
// and the systems keep them as Refs.
#include <vector>

#include "platform/assets/texture.h"

namespace platform {
class AudioPlayer3D;
class Node;
}  // namespace platform

namespace vantrel {

class Fighter;
class FighterWorld;
class RulesHost;
class TimeScale;
class VantrelCameraRig;
struct MatchState;

struct MatchContext {
    RulesHost* host = nullptr;
    FighterWorld* world = nullptr;
    MatchState* state = nullptr;
    TimeScale* time_scale = nullptr;
    Fighter* player = nullptr;
    Fighter* enemy = nullptr;
    VantrelCameraRig* camera_rig = nullptr;
    platform::Node* interface_layer = nullptr;  // the gameplay layer the round cards go on
    const std::vector<platform::TexturePtr>* splats = nullptr;  // the screen splat images
    platform::AudioPlayer3D* impact_audio = nullptr;  // the reusable impact sound
};

}  // namespace vantrel
