// Doors and what surrounds them, sized for the door prefabs in the level compiler's openings
// (1.3 x 2.6 m through two 20 cm walls back to back), and the log front of the cabin in the
// woods. Leaves are built in their hinge's space: the hinge line is x = 0, z = 0 and the leaf
// closes along +X, so the prefab's hinge object turns the mesh about the hinge it shows.
#pragma once
#include "tools/meshgen/Shapes.h"

namespace locura::meshgen {

/// The prefabs' opening: 1.3 m wide, 2.6 m high, in a reveal 40 cm deep (two 20 cm walls back
/// to back, as the level compiler builds neighbouring rooms) or 20 cm (one wall, as hand-written
/// scenes build them).
constexpr float kOpeningWidth = 1.3f;
constexpr float kOpeningHeight = 2.6f;
constexpr float kRevealDepth = 0.4f;
constexpr float kSingleWallReveal = 0.2f;
/// The leaf's hinge side stands this far from the opening's middle (the prefab's hinge object).
constexpr float kHingeOffset = 0.53f;
/// A leaf's size in the frame: 1.04 x 2.48 m, from 1 cm off the hinge line and the floor.
constexpr float kLeafWidth = 1.04f;
constexpr float kLeafHeight = 2.48f;

/// A rectangle on a leaf's face: x0..x1 across, y0..y1 up.
struct Rect {
    float x0, y0, x1, y1;
};

/// One panel sunk into a leaf's face `side` (+1 or -1) inside `opening`, the gap its stiles and
/// rails leave: the opening's edges chamfered from `face` down to the `groove` the core shows,
/// then a bevelled field rising almost to the stiles' face (depths from z = 0).
void SunkPanel(Shape& s, Rect opening, float side, float face, float groove);

/// Jamb linings across the whole reveal (`reveal` metres deep, centred on z = 0), a head, door
/// stops and moulded casings lying on both wall faces; origin at the middle of the threshold.
Shape DoorArchitrave(float reveal = kRevealDepth);
/// The same frame for a single 20 cm wall.
Shape DoorArchitraveSingleWall();
/// A wooden leaf with four raised panels a side sunk between its stiles and rails, each field
/// bevelled and each opening's edge chamfered, so the lamp picks out every panel (hinge space).
Shape DoorLeaf();
/// The leaf's metal: a lever handle and a keyhole plate on each face, three hinge knuckles on
/// the hinge line (hinge space).
Shape DoorHardware();
/// A riveted iron leaf with strap hinges, cross bands and a pull handle, all of one material
/// (hinge space).
Shape DoorIron();
/// A wardrobe's door 0.94 x 1.9 m with two sunk, bevelled panels and a wooden knob; hinge space with
/// the hinge at the door's mid-height, its back on z = 0.
Shape WardrobeDoor();
/// The wardrobe's carcass 1 x 2 x 0.56 m, open at the front (z = 0) behind its door, with a
/// plinth, a cornice, a shelf and a hanging rail.
Shape Wardrobe();
/// Seven round bars 2.6 m tall between three flat rails riveted at every crossing.
Shape Bars();
/// The cabin's front, 6 m of round logs between corner posts, a doorway 1.4 x 2.6 m with its
/// trim in the middle and a boarded gable up to 4 m; its back on z = 0, its face towards -Z.
Shape CabinFront();

}  // namespace locura::meshgen
