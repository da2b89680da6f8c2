#pragma once
// Main: the root of the running game.
#include "platform/core/node.h"

namespace vantrel {

class VantrelSettings;

class Main : public platform::Node {
public:
    Main();
    ~Main() override;
    void enter_tree() override;

    VantrelSettings* settings() const { return _settings; }

private:
    VantrelSettings* _settings = nullptr;
};

}  // namespace vantrel
