/*
 * Holds the constant tables of characters and ink colours and answers look-ups by id or index. The
 * tables are function-local statics, built on first use and never changed, so a reference into
 * them stays good until the program shuts down. Character look-ups search LIST() by id, while ink
 * look-ups clamp their index before reading INK_COLORS(). A colour meant for the screen goes
 * through shown_ink, which may swap it for a palette entry picked by hue alone.
 */
#include "game/shell/character_roster.h"

#include <algorithm>
#include <cmath>

#include "game/shell/world_looks.h"

namespace vantrel {

namespace {
// Shared by the rows whose "Face" part has seven surfaces. Position is the surface index, so
// reordering puts textures on the wrong surfaces. LIST() copies this vector when first called, so
// that call must not come from another file's static initialiser, which could run before this one.
const std::vector<std::string> FACE_SURFACES{
    "N00_000_00_FaceMouth_00_FACE", "N00_000_00_EyeIris_00_EYE",   "N00_000_00_EyeHighlight_00_EYE",
    "N00_000_00_Face_00_SKIN",      "N00_000_00_EyeWhite_00_EYE", "N00_000_00_FaceBrow_00_FACE",
    "N00_000_00_FaceEyeline_00_FACE"};
}  // namespace

// Row order matters: the first row is what an unknown id gets, and it has to stay the one
// DEFAULT_ID names. The designated initialisers must follow the field order of RosterEntry, while
// stats and brush_style are positional, so reordering the fields of those structs would silently
// shift numbers here.
const std::vector<RosterEntry>& CharacterRoster::LIST() {
    static const std::vector<RosterEntry> list{
        {.id = "nova",
         .ability = "Third combo hit throws an ink crescent",
         .stats = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         .grip = {-80.0f, -108.0f, 0.0f, 0.0f},
         .name = "NOVA",
         .tagline = "Balanced ink duelist",
         .fbx = "assets/character/nova/nova.fbx",
         .dir = "assets/character/nova/",
         .portrait = "assets/character/portraits/nova.png",
         .brush_scale = 1.0f,
         .brush_style = {0.132f, 0.36f, 0.85f, 0.029f, {0.05f, 0.42f}, 0},
         .surfaces = {{"Body", {"N00_000_00_Body_00_SKIN"}}, {"Face", {"N00_000_00_FaceMouth_00_FACE"}}}},
        {.id = "kid",
         .ability = "Double jump in mid-air",
         .stats = {0.8f, 1.15f, 0.9f, 1.18f, 1.6f},
         .grip = {40.0f, 0.0f, 0.0f, 0.0f},
         .name = "KID",
         .tagline = "Small, quick, jumps higher",
         .fbx = "assets/character/kid/kid.fbx",
         .dir = "assets/character/kid/",
         .portrait = "assets/character/portraits/kid.png",
         .brush_scale = 0.72f,
         .brush_style = {0.104f, 0.26f, 1.45f, 0.025f, {0.02f, 0.24f, 0.5f}, 0},
         .surfaces = {{"Body",
                       {"N00_000_00_Body_00_SKIN", "N00_007_01_Tops_01_CLOTH_01", "N00_005_01_Tops_01_CLOTH",
                        "N00_007_01_Tops_01_CLOTH_02", "N00_000_00_HairBack_00_HAIR",
                        "N00_010_01_Onepiece_00_CLOTH_01", "N00_010_01_Onepiece_00_CLOTH_02",
                        "N00_004_01_Shoes_01_CLOTH"}},
                      {"Face", FACE_SURFACES},
                      {"Hair",
                       {"N00_000_Hair_00_HAIR_01", "N00_000_Hair_00_HAIR_02", "N00_000_Hair_00_HAIR_03",
                        "N00_000_Hair_00_HAIR_04"}}}},
        {.id = "ryker",
         .ability = "Dash becomes a shoulder bash",
         .stats = {1.2f, 0.9f, 1.15f, 1.0f, 1.0f},
         .grip = {40.0f, 0.0f, 0.0f, 0.0f},
         .name = "RYKER",
         .tagline = "Heavy hitter in black",
         .fbx = "assets/character/ryker/ryker.fbx",
         .dir = "assets/character/ryker/",
         .portrait = "assets/character/portraits/ryker.png",
         .brush_scale = 1.06f,
         .brush_style = {0.15f, 0.5f, 0.45f, 0.034f, {0.5f}, 7},
         .surfaces = {{"Body",
                       {"N00_000_00_Body_00_SKIN", "N00_006_01_Shoes_01_CLOTH", "N00_001_02_Bottoms_01_CLOTH",
                        "N00_007_03_Tops_01_CLOTH"}},
                      {"Face", FACE_SURFACES},
                      {"Hair", {"N00_000_Hair_00_HAIR"}}}},
    };
    return list;
}

// The position here is the ink index callers pass around. INK_COLOR_COUNT must match the array's
// size, since clamping relies on it to stay in bounds.
const std::array<InkColorEntry, 3>& CharacterRoster::INK_COLORS() {
    static const std::array<InkColorEntry, 3> colors{{{"BLUE", {0.255f, 0.412f, 0.882f, 1.0f}},
                                                      {"GREEN", {0.18f, 0.545f, 0.341f, 1.0f}},
                                                      {"ORANGE", {1.0f, 0.373f, 0.122f, 1.0f}}}};
    return colors;
}

const std::array<glm::vec4, 4>& CharacterRoster::ENEMY_FALLBACK_COLORS() {
    static const std::array<glm::vec4, 4> colors{{{1.0f, 0.373f, 0.122f, 1.0f},
                                                  {0.255f, 0.412f, 0.882f, 1.0f},
                                                  {0.839f, 0.176f, 0.549f, 1.0f},
                                                  {0.18f, 0.545f, 0.341f, 1.0f}}};
    return colors;
}

// Order decides ties in shown_ink. Entries 0 and 4 have almost the same hue (both about 0.560), so
// a small edit to either can change which one a blue turns into.
const std::array<glm::vec4, 6>& CharacterRoster::COLORBLIND_INKS() {
    static const std::array<glm::vec4, 6> colors{{{0.0f, 0.447f, 0.698f, 1.0f},
                                                  {0.902f, 0.624f, 0.0f, 1.0f},
                                                  {0.0f, 0.62f, 0.451f, 1.0f},
                                                  {0.8f, 0.475f, 0.655f, 1.0f},
                                                  {0.337f, 0.706f, 0.914f, 1.0f},
                                                  {0.835f, 0.369f, 0.0f, 1.0f}}};
    return colors;
}

const RosterEntry& CharacterRoster::get_entry(std::string_view character_id) {
    for (const auto& e : LIST())
        if (e.id == character_id) return e;
    return LIST().front();
}

// An unknown id gives 0, the same row get_entry falls back to, so the result can't tell a miss
// from the first character.
int CharacterRoster::index_of(std::string_view character_id) {
    const auto& list = LIST();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == character_id) return static_cast<int>(i);
    return 0;
}

// With three inks, -1 becomes 0 and 7 becomes 2.
int CharacterRoster::clamp_ink_index(int index) { return std::clamp(index, 0, INK_COLOR_COUNT - 1); }

glm::vec4 CharacterRoster::ink_color(int index) { return INK_COLORS()[clamp_ink_index(index)].color; }

const std::string& CharacterRoster::ink_name(int index) { return INK_COLORS()[clamp_ink_index(index)].name; }

float CharacterRoster::hue(const glm::vec4& c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    // Greys, black and white have no spread between channels; leaving here avoids dividing by zero
    // below.
    if (d <= 0.0f) return 0.0f;
    float h;
    // The exact comparison is sound because mx is a copy of one of the channels. fmod keeps the
    // sign, so a red leaning to blue comes out negative here.
    if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
    else h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
    // Brings those negative reds round to the top of the circle: (0.8, 0.475, 0.655) gives about
    // -0.092, which becomes 0.908.
    if (h < 0.0f) h += 1.0f;
    return h;
}

float CharacterRoster::hue_distance(const glm::vec4& a, const glm::vec4& b) {
    float d = std::abs(hue(a) - hue(b));
    // Takes the shorter way round: hues 0.908 and 0.048 differ by 0.86 directly, but by 0.14
    // across the wrap at red.
    return std::min(d, 1.0f - d);
}

// Brightness and saturation play no part in the match, and a swapped colour takes the palette's
// alpha, not the input's. The ORANGE ink, hue about 0.048, lands on the last entry at about 0.074.
// A grey counts as hue 0 and ends up there too.
glm::vec4 CharacterRoster::shown_ink(const glm::vec4& color, const WorldLooks& looks) {
    if (!looks.colorblind) return color;
    const auto& palette = COLORBLIND_INKS();
    glm::vec4 best = palette[0];
    float best_d = hue_distance(color, best);
    for (size_t i = 1; i < palette.size(); ++i) {
        float d = hue_distance(color, palette[i]);
        if (d < best_d) {
            best_d = d;
            best = palette[i];
        }
    }
    return best;
}

glm::vec4 CharacterRoster::display_color(int index, const WorldLooks& looks) {
    return shown_ink(ink_color(index), looks);
}

// Returns a copy, so a caller may adjust it without touching the table; an unknown id gets the
// first row's grip.
GripAdjust CharacterRoster::default_grip(std::string_view character_id) { return get_entry(character_id).grip; }

}  // namespace vantrel
