#pragma once
// SymbolPad: the full-screen pad on which a rune is drawn. Shown means open. It reports a recognised
// rune with its accuracy, a cancel, or a drawing it could not read.
#include <string>

#include "platform/core/signal.h"
#include "platform/ui/control.h"

namespace vantrel {

class SymbolPad : public platform::Control {
public:
    SymbolPad() : platform::Control("SymbolPad") { set_process_mode(platform::ProcessMode::Always); }

    // Whether the pad can take a drawing. Its screen and strokes are not built yet (the reading of a
    // finished stroke is: SymbolRecognizer), so the skill key leaves the pad shut rather than slowing
    // the match behind an empty screen.
    static constexpr bool can_draw() { return false; }

    platform::Signal<std::string, double> symbol_cast;
    platform::Signal<> cancelled;
    platform::Signal<> failed;
};

}  // namespace vantrel
