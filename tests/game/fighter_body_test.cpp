// The fighter's body and sounds: which model each fighter wears and how it is styled (toon look with
// textures by surface, the rival's shadow warrior look), the hit flash in real time, the manga switch,
// the brush size factor, and the one-shot sounds with their relayed form and their voice cap.
#include <gtest/gtest.h>

#include <algorithm>

#include "fighter_test_world.h"
#include "game/shell/character_roster.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_player.h"
#include "platform/anim/model_scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_finishers.h"

using namespace fighter_test;

namespace {

// Walks depth first, testing the node itself before its children, so a mesh nested under another
// mesh is visited too. The callback goes down the recursion as a named reference, so one callable
// serves the whole walk and counters it captures add up. A return inside it ends that one visit,
// not the walk.
template <class F>
void each_mesh(platform::Node& n, F&& fn) {
    if (auto* m = dynamic_cast<platform::MeshInstance3D*>(&n)) fn(*m);
    for (const auto& c : n.children()) each_mesh(*c, fn);
}

// The rows pin one rule each: outer blanks are trimmed, the "(Instance" suffix is cut even when
// its closing bracket is absent, and blanks, dots and hyphens become underscores. "Hair Mat.001"
// therefore gives "Hair_Mat_001", while letter case is kept.
TEST(FighterLookNamesTest, MaterialNamesSanitise) {
    struct Case {
        const char* raw;
        const char* clean;
    } cases[] = {
        {"N00_000_00_Body_00_SKIN (Instance)", "N00_000_00_Body_00_SKIN"},
        {"  N00_000_00_Body_00_SKIN(Instance)  ", "N00_000_00_Body_00_SKIN"},
        {"Skin (Instance", "Skin"},
        {"Hair Mat.001", "Hair_Mat_001"},
        {"Face-Brow (Instance) ", "Face_Brow"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FighterPresentation::_sanitize_material_name(c.raw), c.clean) << c.raw;
}

class FighterSurfaceTextureTest : public ::testing::Test, public FighterWorldFixture {
public:
    // A mesh part of `surfaces` surfaces, the first `named` of them with a material of that name.
    static std::unique_ptr<platform::MeshInstance3D> part(const std::string& name, int surfaces,
                                                           std::vector<std::string> materials = {}) {
        // The reference stays valid through the return, because moving the unique_ptr hands over
        // ownership without moving the mesh instance.
        auto holder = std::make_unique<platform::MeshInstance3D>(name);
        platform::MeshInstance3D& mi = *holder;
        mi.mesh = std::make_shared<platform::Mesh>();
        // Each surface is one real triangle with normals and uvs, so the surface index the lookup
        // gets refers to geometry that exists.
        for (int s = 0; s < surfaces; ++s) {
            platform::SurfaceArrays a;
            a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            a.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
            a.uvs = {{0, 0}, {1, 0}, {0, 1}};
            platform::MaterialPtr m;
            // Surfaces past the end of the name list keep a null material, which is how a case
            // forces the lookup past the material step.
            if (s < static_cast<int>(materials.size())) {
                m = std::make_shared<platform::StandardMaterial3D>();
                m->resource_name = materials[static_cast<size_t>(s)];
            }
            mi.mesh->add_surface(platform::PrimitiveType::Triangles, std::move(a), m);
        }
        return holder;
    }
};

// Texture files are named exactly as the roster and the models spell them: the lookup is case-sensitive.
TEST_F(FighterSurfaceTextureTest, SurfacesFindTheirTexturesByMaterialThenByTheRosterListThenTheFallbacks) {
    Fighter* kid = fighter("Kid", {0, 0, 0}, false, "kid");
    Fighter* nova = fighter("Nova", {3, 0, 0}, false, "nova");
    auto tex = [](const std::string& path) { return platform::load_texture(path); };
    const std::string kid_tex = "assets/character/kid/tex/";
    struct Case {
        Fighter* who;
        std::unique_ptr<platform::MeshInstance3D> mesh;
        int surface;
        std::string expected;  // a texture path, or "" for none
    };
    // A case owns its mesh through a unique_ptr and so cannot be copied out of a braced
    // initialiser list; each one is moved in with push_back.
    std::vector<Case> cases;
    // No surface has a material here, so the part name and the index decide: surface 3 of "Face"
    // is the face skin.
    cases.push_back({kid, part("Face", 4), 3, kid_tex + "N00_000_00_Face_00_SKIN.png"});
    // The material beats the part name: the suffix is cut, the rest matches a texture file, and a
    // part called "Hair" gets the body skin.
    cases.push_back({kid, part("Hair", 2, {"N00_000_00_Body_00_SKIN (Instance)"}), 0, kid_tex + "N00_000_00_Body_00_SKIN.png"});
    // The same part with the name in lower case matches no file, so the material step fails and
    // the hair texture is found from the part instead.
    cases.push_back({kid, part("Hair", 2, {"n00_000_00_body_00_skin"}), 0, kid_tex + "N00_000_Hair_00_HAIR_01.png"});
    // The part name holds both "Body" and "Face"; surface 1 must come out as clothing, not as a
    // face texture.
    cases.push_back({kid, part("BodyFace", 2), 1, kid_tex + "N00_007_01_Tops_01_CLOTH_01.png"});
    cases.push_back({nova, part("Body", 2), 1, "assets/character/nova/body_albedo.png"});
    cases.push_back({nova, part("face_mesh", 1), 0, "assets/character/nova/face_albedo.png"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.mesh->name() + " " + std::to_string(c.surface));
        platform::TexturePtr got = c.who->presentation()._vroid_surface_texture(*c.mesh, c.surface);
        // Stops here on null, since a file that failed to load could otherwise give null on both
        // sides and let the comparison pass.
        ASSERT_TRUE(got);
        // Compares texture pointers, not pixels, so it relies on load_texture returning the same
        // object when a path is asked for again.
        EXPECT_EQ(got, tex(c.expected));
    }
}

class FighterBodyTest : public ::testing::Test, public FighterWorldFixture {
public:
    FighterBodyTest() : FighterWorldFixture(false, true) {}
};

TEST_F(FighterBodyTest, RosterBodiesWearTheToonLookAndTheLocalRivalTheShadowWarrior) {
    Fighter* player = fighter("Player", {0, 0, 0}, false, "kid");
    // Same character id as the player, so the differences checked below come from the rival flag
    // and not from the roster entry.
    Fighter* rival = fighter("Enemy", {0, 0, 5}, true, "kid");
    // The roster body: a toon shader material per surface with the textured outline pass.
    const auto& mats = player->presentation().character_materials;
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(mats.empty());
    for (const auto& m : mats) {
        ASSERT_TRUE(m->shader);
        EXPECT_EQ(m->shader->path().find("character_toon") != std::string::npos, true);
        // The -1 given as fallback keeps an absent parameter from passing as a manga value of 0.
        EXPECT_FLOAT_EQ(m->shader_parameter_float("manga", -1.0f), 0.0f);
        auto outline = std::dynamic_pointer_cast<platform::ShaderMaterial>(m->next_pass);
        ASSERT_TRUE(outline);
        EXPECT_NE(outline->shader_parameter("albedo_tex"), nullptr);
    }
    player->abilities_enabled = true;  // as a match sets it
    EXPECT_TRUE(player->locomotion()._has_ability("kid")) << "the roster body gives the character its ability";
    EXPECT_FLOAT_EQ(player->presentation()._brush_scale(), 0.72f);

    // The local rival: dark armour with an ink-coloured contour, glowing joints; its brush at 1.0.
    EXPECT_FLOAT_EQ(rival->presentation()._brush_scale(), 1.0f);
    // The rival's materials are not in this list, so the checks have to reach them through the
    // meshes under body_root.
    EXPECT_TRUE(rival->presentation().character_materials.empty());
    int armour = 0, joints = 0;
    each_mesh(*rival->presentation().body_root, [&](platform::MeshInstance3D& m) {
        auto* mat = dynamic_cast<platform::StandardMaterial3D*>(m.material_override.get());
        // A failed ASSERT inside the lambda leaves the lambda alone; the walk then goes on to the
        // next mesh.
        ASSERT_NE(mat, nullptr) << m.name();
        if (m.name().find("Joint") != std::string::npos) {
            ++joints;
            EXPECT_EQ(mat->shading_mode, platform::ShadingMode::Unshaded);
            EXPECT_EQ(glm::vec3(mat->albedo_color), glm::vec3(rival->ink_color));
            return;
        }
        ++armour;
        EXPECT_NEAR(mat->albedo_color.r, 0.045f, 1e-6f);
        // This entry marks a material as one the hit flash can tint; the flash test finds the
        // armour by it.
        EXPECT_TRUE(mat->metadata.contains("flash_base"));
        auto* contour = dynamic_cast<platform::StandardMaterial3D*>(mat->next_pass.get());
        ASSERT_NE(contour, nullptr);
        // With front faces culled and the shell grown by 0.016, just the far side of the larger
        // copy is drawn, which shows as a rim around the armour. Culling back faces instead would
        // hide the armour under the shell.
        EXPECT_EQ(contour->cull_mode, platform::CullMode::Front);
        EXPECT_FLOAT_EQ(contour->grow_amount, 0.016f);
        EXPECT_EQ(glm::vec3(contour->albedo_color), glm::vec3(rival->ink_color));
    });
    // Both counts must be above zero, or a body without armour or without joints would pass the
    // walk with nothing checked.
    EXPECT_GT(armour, 0);
    EXPECT_GT(joints, 0);
    // A new ink colour restyles the contour.
    rival->set_ink_color(CharacterRoster::ink_color(3));
    each_mesh(*rival->presentation().body_root, [&](platform::MeshInstance3D& m) {
        auto* mat = dynamic_cast<platform::StandardMaterial3D*>(m.material_override.get());
        if (m.name().find("Joint") == std::string::npos && mat && mat->next_pass) {
            EXPECT_EQ(glm::vec3(static_cast<platform::StandardMaterial3D*>(mat->next_pass.get())->albedo_color),
                      glm::vec3(rival->ink_color));
        }
    });
}

TEST_F(FighterBodyTest, TheHitFlashRunsInRealTimeAndTheMangaSwitchLeavesIt) {
    Fighter* player = fighter("Player", {0, 0, 0});
    Fighter* rival = fighter("Enemy", {0, 0, 5}, true);
    auto flash = [&] { return player->presentation().character_materials.front()->shader_parameter_float("flash", -1.0f); };
    // Gives the red of the last armour mesh visited, or -1 if no material carries flash_base, a
    // value no expectation here accepts.
    auto armour_red = [&] {
        float r = -1.0f;
        each_mesh(*rival->presentation().body_root, [&](platform::MeshInstance3D& m) {
            auto* mat = dynamic_cast<platform::StandardMaterial3D*>(m.material_override.get());
            if (mat && mat->metadata.contains("flash_base")) r = mat->albedo_color.r;
        });
        return r;
    };
    // At this scale the three steps below last 0.0015 s of game time. A flash on game time would
    // still read about 0.89 then, far from the 0.62 expected, so the check tells the two clocks
    // apart.
    tree.set_time_scale(0.03);  // hit-stop
    player->presentation().flash_hit();
    rival->presentation().flash_hit();
    EXPECT_NEAR(flash(), 0.9f, 1e-6f);
    // The armour has no flash parameter; its own colour moves nine tenths of the way to white:
    // 0.045 + 0.955 x 0.9 = 0.9045.
    EXPECT_NEAR(armour_red(), 0.045f + (1.0f - 0.045f) * 0.9f, 1e-4f);
    step(3);  // 0.05 s of real time
    // The flash falls in a straight line from 0.9 to 0 over 0.16 s, so after 0.05 s it stands at
    // 0.9 - 0.281 = 0.619.
    EXPECT_NEAR(flash(), 0.9f - 0.05f * 0.9f / 0.16f, 0.03f);
    player->presentation().set_manga_mode(true);
    EXPECT_FLOAT_EQ(player->presentation().character_materials.front()->shader_parameter_float("manga"), 1.0f);
    EXPECT_GT(flash(), 0.5f) << "the flash goes on";
    // Ten steps pass the 0.16 s end, so the flash must stop at exactly 0 rather than run below it,
    // and the armour must be back at its base red.
    step(7);  // 0.167 s in all
    EXPECT_FLOAT_EQ(flash(), 0.0f);
    EXPECT_NEAR(armour_red(), 0.045f, 1e-5f);
    tree.set_time_scale(1.0);
}

// Main's manga filter switches every toon material of the roster bodies; a body built later (a
// character change) takes the stored mode; the rival's shadow warrior armour has none to switch.
TEST_F(FighterBodyTest, TheMangaSwitchReachesEveryCharacterMaterialAndOutlivesACharacterChange) {
    Fighter* player = fighter("Player", {0, 0, 0});
    Fighter* rival = fighter("Enemy", {0, 0, 5}, true);
    // Fetches the list anew at each call, because a character change replaces the body's
    // materials. An empty list counts as failure, so a body without toon materials cannot pass.
    auto all_manga = [](Fighter& f, float want) {
        const auto& mats = f.presentation().character_materials;
        int wrong = 0;
        for (const auto& m : mats) wrong += m->shader_parameter_float("manga", -1.0f) == want ? 0 : 1;
        return !mats.empty() && wrong == 0;
    };
    ASSERT_TRUE(all_manga(*player, 0.0f));
    // Ends on true so that the character change below happens with the mode on; a new body that
    // merely started from its default of 0 would then fail.
    for (const bool on : {true, false, true}) {
        player->presentation().set_manga_mode(on);
        rival->presentation().set_manga_mode(on);
        EXPECT_TRUE(all_manga(*player, on ? 1.0f : 0.0f)) << on;
        EXPECT_EQ(player->presentation().manga_mode, on);
        EXPECT_TRUE(rival->presentation().character_materials.empty());
    }
    player->set_character("ryker");
    EXPECT_TRUE(all_manga(*player, 1.0f)) << "the new body takes the stored mode";
    // The new materials must also answer the switch, not just start with the stored value.
    player->presentation().set_manga_mode(false);
    EXPECT_TRUE(all_manga(*player, 0.0f));
}

TEST_F(FighterBodyTest, WithoutAnyModelTheEmergencyBodyHasNoClips) {
    // A static switch shared by all fighters, so it is set before the fighter is built and put
    // back at the end; left off, it would give later tests in the same process the emergency body.
    // The checks between are EXPECT, which do not leave the test early, so the restoring line is
    // reached.
    FighterPresentation::model_bodies = false;
    Fighter* f = fighter("Player", {0, 0, 0});
    EXPECT_EQ(f->presentation().body_root->name(), "EmergencyFighter");
    EXPECT_FALSE(f->_is_vroid_body);
    EXPECT_FALSE(f->animation().has_player());
    EXPECT_FALSE(f->presentation().skeleton);
    // With no skeleton or clips, hiding for a dive still has to work, and here it acts on the body
    // root itself.
    f->presentation()._set_dive_visible(false);
    EXPECT_FALSE(f->presentation().body_root->is_visible());
    f->presentation()._set_dive_visible(true);
    EXPECT_TRUE(f->presentation().body_root->is_visible());
    FighterPresentation::model_bodies = true;
}

// ---------------------------------------------------------------- sounds

class FighterSoundTest : public ::testing::Test, public FighterWorldFixture {};

TEST_F(FighterSoundTest, OneShotsAreCappedAndRelayedSoundsComeOnlyFromTheList) {
    Fighter* f = fighter("Player", {0, 0, 0});
    // All twenty are asked for within one frame, so none can end and free its voice before the cap
    // is tested.
    for (int i = 0; i < 20; ++i) f->presentation()._play_sfx("assets/audio/landing.wav", -8.5f, 1.0f, 28.0f);
    EXPECT_TRUE(sounds.empty()) << "recorded, not yet played";
    present();
    // The cap limits what sounds here, not what is announced: twenty announcements go with at most
    // MAX_ONE_SHOT_VOICES voices.
    EXPECT_EQ(sounds.size(), 20u) << "every one-shot is announced";
    EXPECT_LE(f->presentation().one_shot_voices(), FighterPresentation::MAX_ONE_SHOT_VOICES);
    // Counts the child nodes as well as the sounding voices, so silent players piling up under the
    // fighter would be noticed.
    int players = 0;
    for (const auto& c : f->children()) players += c->name().starts_with("OneShotSfx") ? 1 : 0;
    EXPECT_LE(players, FighterPresentation::MAX_ONE_SHOT_VOICES);

    // A puppet plays only what is relayed, from the fixed list, and announces nothing.
    Fighter* puppet = fighter("Puppet", {4, 0, 0}, true);
    // From here on the puppet's own _play_sfx is dropped: the dash below must leave no voice, and
    // the sound list, cleared first, must still be empty at the end.
    puppet->net_puppet = true;
    sounds.clear();
    puppet->presentation()._play_sfx("assets/audio/dash.wav", -7.0f, 1.0f, 30.0f);
    present();
    EXPECT_EQ(puppet->presentation().one_shot_voices(), 0);
    struct Case {
        const char* path;
        bool plays;
    } cases[] = {
        {"assets/audio/dash.wav", true},
        {"assets/audio/cannon_final.wav", true},
        {"assets/audio/brush_whoosh.wav", false},  // a standing player's sound, never relayed
        {"assets/audio/../audio/dash.wav", false},
        {"assets/music/theme.ogg", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const int before = puppet->presentation().one_shot_voices();
        // A relayed sound starts within the call, so no present() is needed here, unlike
        // _play_sfx, which waits for it.
        for (int i = 0; i < 30; ++i) puppet->presentation().play_remote_sfx(c.path, -3.0f, 9.0f, 1e9f);
        // The voices carry over between cases. The first dash takes the count from 0 to the cap;
        // cannon_final then starts at the cap and cannot raise it, so the second clause accepts
        // it. For a path that must stay silent that clause is off, and any rise fails.
        EXPECT_EQ(puppet->presentation().one_shot_voices() > before || (c.plays && before == FighterPresentation::MAX_ONE_SHOT_VOICES), c.plays) << c.path;
        EXPECT_LE(puppet->presentation().one_shot_voices(), FighterPresentation::MAX_ONE_SHOT_VOICES) << c.path;
    }
    EXPECT_TRUE(sounds.empty()) << "a relayed sound is not announced again";
    // The flag must not stay set once the relayed calls have returned.
    EXPECT_FALSE(puppet->presentation().playing_remote_sfx);
    // Adding or removing a sound in the list means changing this number too.
    EXPECT_EQ(FighterPresentation::FIGHTER_SOUNDS().size(), 26u);

    // The three standing players: on "SFX", at their volumes, with the platform's own fall-off (the
    // one-shots' 4 m unit size is theirs alone).
    struct Standing {
        const char* name;
        float db;
    } standing[] = {{"WhooshAudio", -7.0f}, {"ChargeAudio", -11.0f}, {"JumpAudio", -8.0f}};
    for (const Standing& p : standing) {
        auto* a = f->find_child_as<platform::AudioPlayer3D>(p.name);
        ASSERT_NE(a, nullptr) << p.name;
        EXPECT_EQ(a->bus(), "SFX");
        EXPECT_FLOAT_EQ(a->volume_db(), p.db) << p.name;
        EXPECT_FLOAT_EQ(a->unit_size(), platform::AudioPlayer3D::DEFAULT_UNIT_SIZE) << p.name;
    }
}

// A one-shot whose sound has ended stays, silent, and the next sound plays on it with its own numbers;
// past the cap the oldest still sounding yields, so the voices never pass the cap.
TEST_F(FighterSoundTest, AOneShotThatEndedPlaysTheNextAndTheOldestSoundingYields) {
    Fighter* f = fighter("Player", {0, 0, 0});
    // Returns borrowed pointers, as the fighter owns its children. The order is that of the child
    // list, which says nothing about which sound is older once voices are reused.
    auto voices = [&] {
        std::vector<platform::AudioPlayer3D*> out;
        for (const auto& c : f->children())
            if (c->name().starts_with("OneShotSfx")) out.push_back(dynamic_cast<platform::AudioPlayer3D*>(c.get()));
        return out;
    };
    f->presentation()._play_sfx("assets/audio/landing.wav", -8.5f, 1.0f, 28.0f);
    present();
    ASSERT_EQ(f->presentation().one_shot_voices(), 1) << "the sound loads";
    // The bound makes a sound that never ends fail the next check instead of hanging the test.
    for (int i = 0; i < 600 && f->presentation().one_shot_voices() > 0; ++i) step();
    EXPECT_EQ(f->presentation().one_shot_voices(), 0) << "the sound ended";
    ASSERT_EQ(voices().size(), 1u);
    platform::AudioPlayer3D* first = voices()[0];
    EXPECT_FALSE(first->is_playing());

    // Volume, pitch, distance and file all differ from the landing sound's, so any value left over
    // from the first use shows up below.
    f->presentation()._play_sfx("assets/audio/dash.wav", -7.0f, 1.2f, 30.0f);
    present();
    ASSERT_EQ(voices().size(), 1u) << "the silent voice took the sound";
    EXPECT_EQ(voices()[0], first);
    EXPECT_TRUE(first->is_playing());
    EXPECT_FLOAT_EQ(first->volume_db(), -7.0f);
    EXPECT_FLOAT_EQ(first->pitch_scale(), 1.2f);
    EXPECT_FLOAT_EQ(first->max_distance(), 30.0f);
    EXPECT_FLOAT_EQ(first->unit_size(), 4.0f);
    EXPECT_EQ(first->bus(), "SFX");
    // A player that freed itself on finishing would be gone before the next sound could reuse it.
    EXPECT_FALSE(first->frees_on_finish());

    // Ten more at once, each at its own pitch: eight sound; the dash and the first two gave way.
    for (int i = 0; i < 10; ++i) f->presentation()._play_sfx("assets/audio/landing.wav", -8.5f, 0.6f + 0.1f * static_cast<float>(i), 28.0f);
    present();
    const auto all = voices();
    EXPECT_EQ(all.size(), static_cast<size_t>(FighterPresentation::MAX_ONE_SHOT_VOICES));
    EXPECT_EQ(f->presentation().one_shot_voices(), FighterPresentation::MAX_ONE_SHOT_VOICES);
    std::vector<float> pitches;
    for (const auto* v : all) pitches.push_back(v->pitch_scale());
    // Sorted because reused voices keep their place among the children, so list order need not
    // follow the order of the calls.
    std::sort(pitches.begin(), pitches.end());
    EXPECT_NEAR(pitches.front(), 0.8f, 1e-5f) << "the oldest still sounding yield first";
    EXPECT_NEAR(pitches.back(), 1.5f, 1e-5f);
}

// Each moment's sound with its volume, pitch and distance, as the table of moments gives them.
TEST(FighterSoundMomentsTest, EachMomentPlaysItsSoundWithItsNumbers) {
    using Act = void (*)(FighterWorldFixture&, Fighter&);
    // Attacks `n` times, each as soon as the last swing allows.
    static constexpr auto combo = [](FighterWorldFixture& w, Fighter& f, int n) {
        for (int i = 0; i < n; ++i) {
            // Waits for the cooldown for at most 120 steps, so an attack that never becomes ready
            // cannot hang the test.
            for (int k = 0; k < 120 && f.melee().attack_cd() > 0.0f; ++k) w.step();
            // Cleared before each swing, so after n swings the list holds just the last one's
            // sounds and the check of the first entry sees hit n.
            w.sounds.clear();
            f.melee().do_attack();
        }
    };
    struct Case {
        const char* name;
        // The weapon changes the pitch and not the volume: hit 1 is -8.5 dB for all three weapons
        // tried, at pitch 1.0 with the brush, 1.14 with the katana and 0.9 with the demon blade.
        const char* weapon;
        Act act;
        const char* sound;  // nullptr: silent
        // The pitch is a band because the dash may land anywhere from 0.96 to 1.04; the other
        // sounding rows have equal ends and so ask for one value. Landings fall in pitch with
        // speed, from 1.02 at 3.5 and 5 m/s to 0.96 at 10 and 0.82 at 25.
        float volume_db, pitch_low, pitch_high, distance;
    } cases[] = {
        {"landing at 3.4 m/s", "brush", [](FighterWorldFixture&, Fighter& f) { f._land(3.4f); }, nullptr, 0, 0, 0, 0},
        {"landing at 3.5 m/s", "brush", [](FighterWorldFixture&, Fighter& f) { f._land(3.5f); }, "landing", -8.5f, 1.02f, 1.02f, 28},
        {"landing at 5 m/s", "brush", [](FighterWorldFixture&, Fighter& f) { f._land(5.0f); }, "landing", -8.5f, 1.02f, 1.02f, 28},
        {"landing at 10 m/s", "brush", [](FighterWorldFixture&, Fighter& f) { f._land(10.0f); }, "landing", -8.5f, 0.96f, 0.96f, 28},
        {"landing at 25 m/s", "brush", [](FighterWorldFixture&, Fighter& f) { f._land(25.0f); }, "landing", -8.5f, 0.82f, 0.82f, 28},
        {"jump without ki", "brush", [](FighterWorldFixture&, Fighter& f) { f.ink = 0.0f; f.locomotion().do_jump(); }, "dash", -15, 1.22f, 1.22f, 18},
        {"dash", "brush", [](FighterWorldFixture&, Fighter& f) { f.locomotion().do_dash(); }, "dash", -7, 0.96f, 1.04f, 30},
        {"combo hit 1, brush", "brush", [](FighterWorldFixture& w, Fighter& f) { combo(w, f, 1); }, "combo_1", -8.5f, 1.0f, 1.0f, 34},
        {"combo hit 2, brush", "brush", [](FighterWorldFixture& w, Fighter& f) { combo(w, f, 2); }, "combo_2", -8.0f, 1.0f, 1.0f, 34},
        {"combo hit 3, brush", "brush", [](FighterWorldFixture& w, Fighter& f) { combo(w, f, 3); }, "combo_3", -5.5f, 1.0f, 1.0f, 34},
        {"combo hit 1, katana", "katana", [](FighterWorldFixture& w, Fighter& f) { combo(w, f, 1); }, "combo_1", -8.5f, 1.14f, 1.14f, 34},
        {"combo hit 1, demon blade", "demon", [](FighterWorldFixture& w, Fighter& f) { combo(w, f, 1); }, "combo_1", -8.5f, 0.9f, 0.9f, 34},
        {"combo hit 3, scythe", "scythe", [](FighterWorldFixture& w, Fighter& f) { combo(w, f, 3); }, "combo_3", -5.5f, 0.8f, 0.8f, 34},
        {"heavy wind-up", "brush", [](FighterWorldFixture&, Fighter& f) { f.ink = 20.0f; f.finishers().do_heavy_attack(); }, "heavy_windup", -5, 1.0f, 1.0f, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so cooldowns, ki and the combo count of one moment cannot
        // colour the next.
        FighterWorldFixture w;
        Fighter* f = w.fighter("Player", {0, 0, 0});
        f->weapon_id = c.weapon;
        w.settle(10);
        // Drops whatever was announced while the fighter settled, so the first entry later belongs
        // to the moment under test.
        w.sounds.clear();
        c.act(w, *f);
        // Needed before looking at the list: a sound is merely recorded when asked for and is
        // announced here.
        w.present();
        if (!c.sound) {
            EXPECT_TRUE(w.sounds.empty());
            continue;
        }
        ASSERT_FALSE(w.sounds.empty());
        // Checks the first sound of the moment; further ones it may bring are not looked at.
        const Sound& s = w.sounds.front();
        EXPECT_EQ(s.path, std::string("assets/audio/") + c.sound + ".wav");
        EXPECT_FLOAT_EQ(s.volume_db, c.volume_db);
        EXPECT_GE(s.pitch, c.pitch_low - 1e-4f);
        EXPECT_LE(s.pitch, c.pitch_high + 1e-4f);
        EXPECT_FLOAT_EQ(s.distance, c.distance);
    }
}

}  // namespace
