// The how-to panel's reference text: five tabs of rows, each a key and its explanation, on desktop and
// in touch mode. Action placeholders ("{jump}") become the player's own keys when a row is shown.
#include "game/menus/howto_content.h"

namespace vantrel {

// Returns the same table on every call, as a constant reference, so callers read it without
// copying and cannot change it. Both input modes share the one table: a row carries its desktop
// and its touch wording side by side, which keeps the tabs and rows in the same order in either
// mode. The placeholders are returned as written, so a caller has to replace them before showing a
// row. For example, with the bindings W, A, S and D the four joined movement placeholders in
// BASICS come out as "WASD".
const std::vector<HowtoTab>& howto_content() {
    // A row is four strings by position: desktop key, touch key, desktop text, touch text. A
    // missing comma would silently join two of them, and text split over lines needs its own space
    // at the break. Placeholders stand only in the desktop strings; each desktop text that uses
    // one has a touch text beside it that names the gesture or button instead. Keys typed as plain
    // text, such as ESC and F2 / F3, do not follow a rebinding.
    static const std::vector<HowtoTab> tabs{
        {"BASICS",
         {
             {"DUEL", "DUEL", "Knock your rival out three times to win the duel. Each knock-out ends a round.", ""},
             {"INK WELLS", "INK WELLS",
              "A 300-second match: each side guards an ink well near its spawn. Hit the rival's well until it "
              "breaks, or have the healthier well when time runs out.", ""},
             {"WELL TIPS", "WELL TIPS",
              "Stand near your own well to refill ki and health. A well that is not hit heals slowly, so keep "
              "up the pressure.", ""},
             {"GEYSER", "GEYSER",
              "The ink geyser in the middle erupts at 45 seconds and then every 75. Grab its surge to deal "
              "a quarter more damage for a while.", ""},
             {"INK TURF", "INK TURF",
              "150 seconds to paint. The side with the larger share of floor wins; the last 30 seconds are "
              "the final rush.", ""},
             {"SPLASH", "SPLASH",
              "Turf with ink guns: hold {attack} to fire, {heavy_attack} to throw an ink bomb.",
              "Turf with ink guns: hold the right side to fire, SPLASH throws an ink bomb."},
             {"INK DRAGON", "INK DRAGON",
              "Painting fills your special meter. When it is full, {heavy_attack} releases the ink dragon.",
              "Painting fills your special meter. When it is full, SPLASH releases the ink dragon."},
             {"WEAPON", "WEAPON",
              "Pick a brush, a blade or an ink gun on the fighter select before the match. Each weapon "
              "has its own reach and rhythm.",
              "Pick a brush, a blade or an ink gun on the fighter select: tap a weapon to choose it."},
             {"TRAINING", "TRAINING",
              "A dummy that never fights back and endless ki: try every move and rune at your own pace. "
              "Press ESC to leave.",
              "A dummy that never fights back and endless ki. Use the pause button to leave."},
             {"ABILITIES", "ABILITIES",
              "With abilities on, each fighter brings a trick of their own, such as Kid's double jump.", ""},
             {"NIGHT", "NIGHT", "The night arena: the same walls under neon light, where ink glows.", ""},
             {"LOCAL", "LOCAL",
              "Two players on one screen: each joins with a controller, or one plays on the keyboard.",
              "Local battle needs a desktop with two controllers."},
             {"CONTROLLER", "CONTROLLER",
              "Left stick moves, right stick looks, A jumps, X attacks, Y splashes, B sneaks, the bumpers "
              "charge and open the runes, Start pauses.",
              "A controller works too: left stick moves, right stick looks, Start pauses."},
             {"{move_forward}{move_left}{move_back}{move_right}", "STICK",
              "Move. The camera decides which way is forward.", ""},
             {"MOUSE", "SWIPE RIGHT", "Look around and aim.", "Swipe on the right half of the screen to look around."},
             {"ESC", "PAUSE", "Pause the match, change settings or leave it.",
              "The pause button at the top pauses the match."},
         }},
        {"MOVE",
         {
             {"{move_forward} x2 (hold)", "STICK FULL",
              "Tap {move_forward} twice quickly and hold it to sprint.",
              "Push the stick all the way to sprint."},
             {"{sneak} (hold)", "HOLD STICK", "Sneak: slower, quieter steps.",
              "Hold the stick in place to sneak."},
             {"{sneak} x2", "DASH", "Dash a short way at once; it costs a little ki and bashes whoever is in the way.",
              ""},
             {"{sneak} on your ink", "HOLD STICK on ink",
              "Dive into your own ink and swim fast and hidden. You refill ki while you swim.", ""},
             {"WALL SWIM", "WALL SWIM", "Swim up walls painted in your colour.", ""},
             {"{jump}", "JUMP", "Jump.", ""},
             {"hold {jump}", "hold JUMP", "Keep holding in the air to hover on ki.", ""},
             {"{jump} at a wall", "JUMP at a wall", "Kick off a wall to jump again, higher.", ""},
             {"walk into it", "walk into it",
              "Walk into a ledge to climb it; press {jump} at the top to vault over.",
              "Walk into a ledge to climb it; press JUMP at the top to vault over."},
         }},
        {"COMBAT",
         {
             {"{attack}", "TAP RIGHT", "Brush combo: up to three strokes in a row.", ""},
             {"hold {attack}", "HOLD RIGHT", "Charge the stroke and let go to throw an ink crescent.", ""},
             {"{heavy_attack}", "SPLASH", "A jump attack: leap in and slam your rival.", ""},
             {"{attack} {attack} {heavy_attack}", "TAP TAP SPLASH",
              "The ki finisher: end a combo with a splash for a hit that costs ki.", ""},
             {"{heavy_attack}, {jump}, {attack}", "SPLASH, JUMP, TAP",
              "Launch, follow into the air and keep striking: the air combo.", ""},
             {"STRONG HITS", "STRONG HITS",
              "Finishers, slams and crescents knock the rival down. Get up and step out of the way.", ""},
         }},
        {"RUNES",
         {
             {"{charge} (hold)", "HOLD RUNE", "Charge ki. You stand still while you charge.", ""},
             {"{skill}", "RUNE", "Open the rune pad; time slows while you draw a rune with the mouse.", ""},
             {"SHOTS", "SHOTS",
              "Draw a straight line: ink shots for 45 ki. Aim and press {attack} to fire.",
              "Draw a straight line: ink shots for 45 ki; tap the right side to fire."},
             {"CANNON", "CANNON",
              "Draw a slash: the shoulder cannon for 100 ki. Aim and press {attack} to fire.",
              "Draw a slash: the shoulder cannon for 100 ki; tap the right side to fire."},
             {"LIGHTNING", "LIGHTNING", "Draw a zigzag: lightning strikes your rival for 70 ki.", ""},
             {"WAVE", "WAVE", "Draw a wave: a rolling wave of ink for 65 ki.", ""},
             {"RUNE SHIELD", "RUNE SHIELD", "Draw a circle: a shield that blocks hits for 50 ki.", ""},
             {"BIND", "BIND", "Draw a loop: ink binds hold your rival in place for 60 ki.", ""},
             {"PERFECT", "PERFECT",
              "Draw a rune at 95% accuracy or better for a perfect rune: a golden flourish and more power.", ""},
         }},
        {"HUD",
         {
             {"BIG BAR", "BIG BAR", "Your health. At zero you are knocked out.", ""},
             {"2 MARKS", "2 MARKS", "Your ki: two marks, each a full charge for finishers and runes.", ""},
             {"BRUSH", "BRUSH", "The brush head shows the ink left in your weapon.", ""},
             {"SIDE BAR", "SIDE BAR", "The charge meter while you hold an attack or charge ki.", ""},
             {"TOP", "TOP",
              "Scores, the wells' health, the turf shares and the timer, depending on the mode.", ""},
             {"ARROW", "ARROW", "Points to your well when it is under attack.", ""},
             {"F2 / F3", "SETTINGS", "F2 switches the manga look on and off, F3 the far camera.",
              "The manga look and the far camera are switches in the settings."},
         }},
    };
    // The figures in the rows are typed by hand, not read from the game's settings, so a change to
    // a match length, a ki cost or the 95% rune limit has to be repeated in the text above. They
    // must also agree with each other: a geyser at 45 seconds and then every 75 erupts at 45, 120,
    // 195 and 270 in a 300-second match. The table is static, so it is built on the first call and
    // the reference stays valid after the function returns; a plain local would leave it dangling.
    return tabs;
}

}  // namespace vantrel
