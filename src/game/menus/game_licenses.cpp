/*
 * Assembles the text of the licences panel as one string. Each section is a heading followed by
 * its body, with an empty line between sections, and the library sections come last, in table
 * order.
 */
#include "game/menus/game_licenses.h"

#include "platform/os/system.h"

namespace vantrel {

std::string GameLicenses::full_text() {
    std::string t;
    auto line = [&t](const std::string& s) {
        t += s;
        t += '\n';
    };
    line(std::string("--- ") + ENGINE_NAME + " " + platform::os::version_string() +
         " (MIT License) ---");
    line(platform::os::engine_license_text());
    line("");
    line("--- DejaVu Sans fonts (Bitstream Vera License; DejaVu changes public domain) ---");
    line(DEJAVU_LICENSE);
    line("");
    line("--- Kaushan Script font (SIL Open Font License 1.1) ---");
    line(KAUSHAN_LICENSE);
    line("");
    line(WEAPON_PACK_HEADER);
    line(WEAPON_PACK_NOTE);
    for (const LibraryNotice& n : LIBRARIES()) {
        line("");
        line(std::string("--- ") + n.name + " (from the Debian package " + n.package + ") ---");
        line(n.text);
    }
    // The engine heading alone guarantees a character to remove, even if the library list is
    // empty.
    t.pop_back();  // the parts are joined by line breaks, with none after the last
    return t;
}

}  // namespace vantrel
