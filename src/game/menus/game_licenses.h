#pragma once
// The licence notices the LICENSES panel shows: the platform layer's own licence, the two fonts, every
// library the executable links and the note on the weapon models. The fonts' and libraries' texts are
// made from the Debian packages' copyright files by tools/gather-licenses.py (license_notices.cpp).
#include <string>
#include <vector>

namespace vantrel {

struct LibraryNotice {
    const char* name;     // as the panel names it ("OpenAL Soft")
    const char* package;  // the Debian package its notice came from
    const char* text;
};

class GameLicenses {
public:
    GameLicenses() = delete;

    // What the game calls the engine it stands on (the platform layer), in its notices.
    static constexpr const char* ENGINE_NAME = "Vantrel Platform";

    // The DejaVu fonts: the Bitstream Vera notice lines, the note that the DejaVu changes are in the
    // public domain, then the Bitstream Vera font licence.
    static const char* const DEJAVU_LICENSE;
    // Kaushan Script: its notice lines with the reserved font name, then the SIL Open Font License 1.1.
    static const char* const KAUSHAN_LICENSE;
    // Every library the executable links, in the order the panel lists them.
    static const std::vector<LibraryNotice>& LIBRARIES();

    static constexpr const char* WEAPON_PACK_HEADER =
        "--- Weapon models: Vantrel Arms set by Orbisk (made for this game, not from a store) ---";
    static constexpr const char* WEAPON_PACK_NOTE =
        "The brushes, blades, ink guns and shoulder cannon are built for Vantrel from simple shapes by the "
        "game's own Blender scripts. They may be used freely in personal and commercial games made with "
        "them; the source files may not be sold or redistributed on their own. Their shapes follow the "
        "concept designs drawn by Orbisk for the game.";

    // Every notice in one text: the platform's, the fonts', the weapon models' and then the libraries'.
    static std::string full_text();
};

}  // namespace vantrel
