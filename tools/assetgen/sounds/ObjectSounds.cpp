// Things the player uses: wooden and metal doors (creak, open, close, locked rattle), keys,
// drawers, notes (paper) and picked-up items.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <algorithm>
#include <cmath>

namespace locura::assetgen {

namespace {

// Heavily damped, so the creak's pitch follows the rate of the slips rather than the wood.
const std::vector<Mode> kHingeDoor = {{310.0, 0.02, 1.0},   {580.0, 0.018, 0.8},  {960.0, 0.015, 0.6},
                                      {1550.0, 0.012, 0.5}, {2400.0, 0.01, 0.35}, {3300.0, 0.008, 0.25}};
// DoorClose and LockedRattle both strike this panel, so retuning it changes the slam and the
// rattle together.
const std::vector<Mode> kDoorPanel = {{120.0, 0.2, 1.0}, {235.0, 0.15, 0.7}, {410.0, 0.12, 0.5}, {700.0, 0.08, 0.3}};
// LatchClick is the sole user, which carries these partials into the wooden door's opening and
// closing and into the metal door's closing.
const std::vector<Mode> kLatch = {{2100.0, 0.025, 1.0}, {3400.0, 0.02, 0.7}, {4300.0, 0.018, 0.5}, {5100.0, 0.015, 0.4}};
// The drawer's slide, its first knock and its final thud all use this box, so they sound like one
// piece of furniture.
const std::vector<Mode> kDrawerBox = {{220.0, 0.05, 1.0}, {480.0, 0.04, 0.7}, {900.0, 0.03, 0.5}, {1600.0, 0.02, 0.3}};

// The air pushed by a swinging door: a dull swell.
Buffer Swing(Rng& rng, double seconds) {
    // The swell peaks at 60% of the length and fades to nothing by the end. In DoorClose a swing
    // of 0.28 s peaks at 0.168 s, so the impact at 0.25 s lands while the air is already dying
    // down.
    Buffer air(Frames(seconds), 0.0f);
    Svf dull;
    dull.Set(450.0, 0.7);
    const Envelope level{{0.0, 0.0}, {0.6 * seconds, 1.0}, {seconds, 0.0}};
    for (size_t i = 0; i < air.size(); ++i) {
        air[i] = level.At(Seconds(i)) * dull.LowPass(rng.Noise());
    }
    return air;
}

Buffer LatchClick(Rng& rng) {
    // Spread takes the generator on every call, so the clicks within one door are separate draws
    // rather than copies of one click.
    return Strike(rng, Spread(rng, kLatch, 0.1), 0.002, 7000.0, 0.12);
}

// The rate envelope steers the slips and the level envelope their loudness. Both should end at the
// same time, because the air underneath takes its length from level alone.
Buffer DoorCreak(Rng& rng, const Envelope& rate, const Envelope& level, double bodyScale) {
    // The scaling works on a copy, since DoorOpen uses kHingeDoor unscaled. A bodyScale of 0.85
    // moves the lowest mode from 310 to 263.5 Hz and keeps the ratios between the modes.
    std::vector<Mode> body = kHingeDoor;
    for (Mode& mode : body) {
        mode.frequency *= bodyScale;
    }
    Buffer creak = Creak(rng, rate, level, Spread(rng, body, 0.04), 0.12);
    MixAt(creak, Swing(rng, level.End()), 0.0, 0.25f);
    AddReverb(creak, 0.45, 0.5, 0.15f, 1.0f, 0.4);
    return creak;
}

Buffer DoorOpen(Rng& rng) {
    // Three latch clicks come first, then the swing from 0.3 s and the creak from 0.35 s. The
    // swing ends at 1.0 s and the creak at 0.95 s, inside the 1.3 s laid out here. Moving the
    // release at 0.27 s means moving those two as well, or the door creaks before it is free.
    Buffer door = Silence(1.3);
    MixAt(door, LatchClick(rng), 0.05, 0.4f);
    MixAt(door, Thump(rng, 0.1, 300.0, 200.0, 0.03), 0.05, 0.3f);
    MixAt(door, LatchClick(rng), 0.15, 0.3f);
    MixAt(door, LatchClick(rng), 0.27, 0.5f);  // the latch leaves the strike plate
    MixAt(door, Thump(rng, 0.15, 180.0, 120.0, 0.05), 0.27, 0.6f);
    const Envelope rate{{0.0, 60.0}, {0.3, 220.0}, {0.6, 300.0}};
    const Envelope level{{0.0, 0.0}, {0.1, 0.45}, {0.45, 0.35}, {0.6, 0.0}};
    MixAt(door, Creak(rng, rate, level, Spread(rng, kHingeDoor, 0.04), 0.12), 0.35, 1.6f);
    MixAt(door, Swing(rng, 0.7), 0.3, 0.8f);
    AddReverb(door, 0.4, 0.5, 0.15f, 1.0f, 0.15);
    return door;
}

Buffer DoorClose(Rng& rng) {
    Buffer door = Silence(1.2);
    MixAt(door, Swing(rng, 0.28), 0.0, 0.5f);
    // Thud, panel, noise and latch are all placed from this one time, so they move together. The
    // swing's length is set separately and has to be changed with it to keep the air running into
    // the impact.
    const double hit = 0.25;
    MixAt(door, Thump(rng, 0.5, 90.0, 55.0, 0.25), hit, 1.0f);
    MixAt(door, Strike(rng, Spread(rng, kDoorPanel, 0.05), 0.008, 1500.0, 0.5), hit, 0.8f);
    MixAt(door, NoiseBurst(rng, 0.1, 0.03, 100.0, 1800.0), hit, 0.5f);
    MixAt(door, LatchClick(rng), hit + 0.02, 0.4f);
    AddReverb(door, 0.5, 0.5, 0.2f, 1.0f, 0.2);
    return door;
}

Buffer MetalDoorOpen(Rng& rng) {
    Buffer door = Silence(1.8);
    // The bolt drawn back, scraping, then knocking home.
    Buffer bolt(Frames(0.35), 0.0f);
    Svf scrape;
    scrape.Set(2200.0, 1.5);
    // The random gain stays between 0.2 and 1.0, so the scrape is uneven but does not drop out
    // before the fade.
    SmoothRandom grind(rng, 40.0, 0.2, 1.0);
    for (size_t i = 0; i < bolt.size(); ++i) {
        bolt[i] = scrape.BandPass(rng.Noise()) * grind.Next();
    }
    FadeEdges(bolt, 0.05, 0.05);
    MixAt(door, bolt, 0.02, 0.5f);
    const std::vector<Mode> clunk = {{340.0, 0.15, 1.0}, {820.0, 0.1, 0.6}, {1560.0, 0.08, 0.4}};
    // The scrape runs from 0.02 to 0.37 s, and the clunk follows 0.01 s later as the bolt stops.
    MixAt(door, Strike(rng, clunk, 0.004, 4000.0, 0.3), 0.38, 0.9f);
    // Then the heavy hinge squeals.
    const Envelope rate{{0.0, 380.0}, {0.4, 620.0}, {0.9, 860.0}, {1.2, 700.0}};
    // Loudness peaks at 0.9 s, the moment the slip rate reaches 860, close to the hinge's lowest
    // mode at 850 Hz. Shifting either envelope alone pulls that climax apart.
    const Envelope level{{0.0, 0.0}, {0.15, 0.8}, {0.9, 1.0}, {1.2, 0.0}};
    const std::vector<Mode> hinge = {{850.0, 0.2, 1.0}, {1730.0, 0.15, 0.6}, {2610.0, 0.12, 0.4}};
    MixAt(door, Creak(rng, rate, level, Spread(rng, hinge, 0.03), 0.03), 0.5, 0.4f);
    AddReverb(door, 0.6, 0.4, 0.3f, 1.0f, 0.3);
    return door;
}

Buffer MetalDoorClose(Rng& rng) {
    Buffer door = Silence(1.9);
    MixAt(door, Swing(rng, 0.3), 0.0, 0.4f);
    const double hit = 0.28;
    // The lower a mode, the longer its second value: 1.2 at 95 Hz down to 0.3 at 1900 Hz. That
    // leaves a deep ring after the bright clang has gone.
    const std::vector<Mode> slab = {{95.0, 1.2, 1.0},  {180.0, 1.0, 0.8}, {265.0, 0.9, 0.7},  {410.0, 0.8, 0.6},
                                    {640.0, 0.6, 0.5}, {890.0, 0.5, 0.4}, {1310.0, 0.4, 0.3}, {1900.0, 0.3, 0.2}};
    MixAt(door, Strike(rng, Spread(rng, slab, 0.03), 0.01, 3000.0, 1.7), hit, 0.8f);
    MixAt(door, Thump(rng, 0.6, 75.0, 45.0, 0.35), hit, 1.0f);
    MixAt(door, LatchClick(rng), hit + 0.03, 0.5f);
    AddReverb(door, 0.7, 0.4, 0.35f, 1.0f, 0.4);
    return door;
}

Buffer LockedRattle(Rng& rng) {
    Buffer rattle = Silence(1.0);
    // Four pushes, a pause of 0.2 s, then three more: a hand that tries, stops and tries again.
    static constexpr double kPushes[] = {0.02, 0.13, 0.25, 0.36, 0.56, 0.65, 0.75};
    for (double at : kPushes) {
        // The jitter cannot swap two pushes or start one before zero. The closest pair is 0.09 s
        // apart and keeps at least 0.066 s, and the first push comes no earlier than 0.008 s.
        const double when = at + rng.Range(-0.012, 0.012);
        // One force scales all four layers of a push, so a weak push is weak in bolt, thump, panel
        // and noise alike.
        const float force = static_cast<float>(rng.Range(0.6, 1.0));
        const std::vector<Mode> bolt = {{1850.0, 0.03, 1.0}, {2950.0, 0.025, 0.7}, {3700.0, 0.02, 0.6}, {4200.0, 0.02, 0.5}};
        MixAt(rattle, Strike(rng, Spread(rng, bolt, 0.12), 0.002, 6000.0, 0.12), when, 0.7f * force);
        MixAt(rattle, Thump(rng, 0.08, 280.0, 200.0, 0.03), when, 0.7f * force);
        MixAt(rattle, Strike(rng, Spread(rng, kDoorPanel, 0.05), 0.004, 1800.0, 0.2), when, 0.5f * force);
        MixAt(rattle, NoiseBurst(rng, 0.03, 0.01, 800.0, 6000.0), when, 0.4f * force);
    }
    AddReverb(rattle, 0.35, 0.5, 0.12f, 1.0f, 0.2);
    return rattle;
}

Buffer KeyJingle(Rng& rng) {
    Buffer keys = Silence(1.0);
    std::vector<std::vector<Mode>> bunch;
    for (int k = 0; k < 5; ++k) {
        // Every key has its own, inharmonic set of partials.
        const double base = rng.Range(1900.0, 3600.0);
        // The top partial is capped at 10000 Hz: a base of 3000 with a ratio of 3.5 would
        // otherwise give 10500.
        bunch.push_back({{base, rng.Range(0.08, 0.2), 1.0},
                         {base * rng.Range(1.4, 1.8), rng.Range(0.06, 0.16), 0.7},
                         {base * rng.Range(2.1, 2.9), rng.Range(0.05, 0.12), 0.5},
                         {std::min(base * rng.Range(3.2, 4.3), 10000.0), rng.Range(0.04, 0.1), 0.35}});
    }
    // The ring joins the same list as the five keys, so a hit can pick it just as it picks a key.
    bunch.push_back({{1500.0, 0.4, 0.5}, {3950.0, 0.3, 0.4}});  // the ring
    // The hand closing on them: a rustle.
    Buffer hand = NoiseBurst(rng, 0.3, 0.15, 300.0, 3000.0);
    FadeEdges(hand, 0.08, 0.1);
    MixAt(keys, hand, 0.0, 0.15f);
    static constexpr double kShakes[] = {0.02, 0.2, 0.4};
    for (double shake : kShakes) {
        // Each shake has four to six hits, so the clip holds 12 to 18 in all.
        const int hits = 4 + rng.Index(3);
        for (int h = 0; h < hits; ++h) {
            const auto& modes = bunch[static_cast<size_t>(rng.Index(static_cast<int>(bunch.size())))];
            MixAt(keys, Strike(rng, modes, 0.001, 9000.0, 0.45), shake + rng.Range(0.0, 0.07),
                  static_cast<float>(rng.Range(0.3, 1.0)));
        }
    }
    // This fixes the length at exactly one second. The last hit starts by 0.47 s and its strike is
    // 0.45 s long, so it is over by 0.92 s and no ring is cut.
    keys.resize(Frames(1.0));
    return keys;
}

// A drawer on its runners: rough stick-slip and rubbing that follow the speed.
Buffer DrawerSlide(Rng& rng, double seconds) {
    // The same speed curve sets the loudness of the stick-slip and of the rubbing below, which
    // keeps the two in step. For a slide of 0.7 s, full speed lasts from 0.175 to 0.525 s.
    const Envelope speed{{0.0, 0.0}, {0.25 * seconds, 1.0}, {0.75 * seconds, 1.0}, {seconds, 0.0}};
    const Envelope rate{{0.0, 25.0}, {0.5 * seconds, 60.0}, {seconds, 30.0}};
    Buffer slide = Creak(rng, rate, speed, Spread(rng, kDrawerBox, 0.06), 0.35);
    Svf rub;
    rub.Set(rng.Range(600.0, 900.0), 0.9);
    PinkNoise pink;
    for (size_t i = 0; i < slide.size(); ++i) {
        slide[i] += 1.5f * speed.At(Seconds(i)) * rub.BandPass(pink.Next(rng));
    }
    // Whatever lies inside shifts about.
    for (int i = 0; i < 3; ++i) {
        // Positions scale with the slide: over 0.7 s the knocks fall between 0.07 and 0.63 s, away
        // from the silent ends.
        MixAt(slide, Strike(rng, {{rng.Range(1800.0, 3000.0), 0.05, 1.0}}, 0.001, 8000.0, 0.1),
              rng.Range(0.1, 0.9) * seconds, 0.15f);
    }
    return slide;
}

Buffer DrawerOpen(Rng& rng) {
    Buffer drawer = Silence(0.9);
    MixAt(drawer, Strike(rng, kDrawerBox, 0.004, 2500.0, 0.15), 0.01, 0.6f);  // it comes unstuck
    MixAt(drawer, DrawerSlide(rng, 0.7), 0.04, 1.0f);
    AddReverb(drawer, 0.3, 0.6, 0.1f, 1.0f, 0.15);
    return drawer;
}

Buffer DrawerClose(Rng& rng) {
    // The slide ends without an impact, because the thud is a separate clip made by DrawerShut.
    Buffer drawer = DrawerSlide(rng, 0.6);
    AddReverb(drawer, 0.3, 0.6, 0.1f, 1.0f, 0.15);
    return drawer;
}

Buffer DrawerShut(Rng& rng) {
    Buffer drawer = Silence(0.6);
    MixAt(drawer, Thump(rng, 0.3, 140.0, 90.0, 0.1), 0.01, 0.9f);
    MixAt(drawer, Strike(rng, Spread(rng, kDrawerBox, 0.05), 0.006, 2000.0, 0.3), 0.01, 0.8f);
    for (int i = 0; i < 3; ++i) {
        // The contents knock 0.01 to 0.09 s after the thud, as loose things catch up with the
        // stopped drawer.
        MixAt(drawer, Strike(rng, {{rng.Range(2000.0, 3500.0), 0.08, 1.0}}, 0.001, 8000.0, 0.15),
              0.02 + rng.Range(0.0, 0.08), 0.2f);
    }
    AddReverb(drawer, 0.35, 0.6, 0.12f, 1.0f, 0.2);
    return drawer;
}

// Crinkling paper: bursts of tiny crackles, denser while the sheet moves, over the swish of
// its surface through the air.
Buffer Paper(Rng& rng, const Envelope& motion) {
    // The motion curve sets the clip's length, the swish level and the crackle density. Its values
    // must not be negative, since the power of 1.5 below has no real result for them.
    const double seconds = motion.End();
    // The extra 0.05 s holds the last crackle, which can start just after the motion ends and is
    // at most 0.008 s long.
    Buffer paper = Silence(seconds + 0.05);
    Svf swish;
    swish.Set(2500.0, 0.6);
    PinkNoise pink;
    for (size_t i = 0; i < paper.size(); ++i) {
        paper[i] = 0.5f * motion.At(Seconds(i)) * swish.BandPass(pink.Next(rng));
    }
    const double step = 0.001;
    for (double t = 0.0; t < seconds; t += step) {
        const double rate = 450.0 * std::pow(motion.At(t), 1.5);
        // Each millisecond is one draw, with at most one crackle. At full motion the chance is 450
        // * 0.001 = 0.45; at half motion it is about 0.16, and at rest it is zero.
        if (!rng.Chance(rate * step)) {
            continue;
        }
        const double pitch = rng.Range(1500.0, 7500.0);
        const double length = rng.Range(0.0008, 0.004);
        Buffer crackle = NoiseBurst(rng, length + 0.004, length, 0.6 * pitch, 1.6 * pitch);
        // The random offset keeps crackles off the 1 ms grid, which could otherwise be heard as a
        // tone. Cubing the draw makes most of them faint: 0.5 becomes 0.125, while 0.9 still gives
        // about 0.73.
        MixAt(paper, crackle, t + rng.Range(0.0, step), static_cast<float>(std::pow(rng.Uniform(), 3.0)));
    }
    return paper;
}

Buffer PaperOpen(Rng& rng) {
    // Three surges, at 0.12, 0.45 and 0.85 s, each weaker than the one before, as the folds come
    // open.
    return Paper(rng, Envelope{{0.0, 0.0}, {0.12, 1.0}, {0.3, 0.5}, {0.45, 0.9}, {0.7, 0.3}, {0.85, 0.6}, {1.1, 0.0}});
}

Buffer PaperClose(Rng& rng) {
    return Paper(rng, Envelope{{0.0, 0.0}, {0.1, 0.7}, {0.25, 1.0}, {0.5, 0.4}, {0.8, 0.0}});
}

Buffer ItemPickup(Rng& rng) {
    Buffer item = Silence(0.7);
    Buffer hand = NoiseBurst(rng, 0.25, 0.12, 400.0, 4000.0);
    FadeEdges(hand, 0.05, 0.08);
    MixAt(item, hand, 0.0, 0.3f);
    const std::vector<Mode> trinket = {{1240.0, 0.25, 1.0}, {2980.0, 0.18, 0.6}, {4470.0, 0.12, 0.4}};
    MixAt(item, Strike(rng, trinket, 0.002, 6000.0, 0.5), 0.08, 0.8f);
    // The same trinket again 0.08 s later, slightly detuned and less than half as loud, so it
    // reads as a small second contact.
    MixAt(item, Strike(rng, Spread(rng, trinket, 0.04), 0.002, 6000.0, 0.4), 0.16, 0.35f);
    AddReverb(item, 0.35, 0.5, 0.12f, 1.0f, 0.2);
    return item;
}

}  // namespace

// A recipe that needs only the generator is passed by name. The lambdas supply extra arguments or
// wrap the finished clip, reverb included, in ForPhoneSpeaker.
void AddObjectSounds(Catalogue& sounds) {
    sounds.push_back({"door_creak_1", "Puertas.doorOpenSound, DoorDrawerController.openClip: a creaking hinge", false,
                      -2.0, [](Rng& rng) {
                          return DoorCreak(rng,
                                           Envelope{{0.0, 40.0}, {0.3, 190.0}, {0.8, 420.0}, {1.2, 330.0}, {1.6, 520.0}, {2.0, 250.0}},
                                           Envelope{{0.0, 0.0}, {0.15, 0.8}, {0.9, 1.0}, {1.7, 0.7}, {2.0, 0.0}}, 1.0);
                      }});
    sounds.push_back({"door_creak_2", "a slower, deeper creak (DoorDrawerController.startClosingClip)", false, -2.0,
                      [](Rng& rng) {
                          // Both envelopes end at 1.7 s. The slip rate peaks at 260 against 520 in
                          // the first creak, and with the 0.85 body this gives the deeper voice.
                          return DoorCreak(rng, Envelope{{0.0, 30.0}, {0.4, 120.0}, {0.9, 260.0}, {1.4, 150.0}, {1.7, 90.0}},
                                           Envelope{{0.0, 0.0}, {0.25, 0.9}, {0.9, 1.0}, {1.5, 0.6}, {1.7, 0.0}}, 0.85);
                      }});
    sounds.push_back({"door_open", "Puertas.doorOpenSound: handle, latch, a short swing", false, -3.5, DoorOpen});
    sounds.push_back({"door_close", "Puertas.doorCloseSound, DoorDrawerController.closeClip: the thud and latch", false,
                      -3.0, [](Rng& rng) { return ForPhoneSpeaker(DoorClose(rng)); }});
    sounds.push_back({"door_metal_open", "Puertas.doorSpecialOpenSound: bolt and squealing hinge", false, -3.5,
                      MetalDoorOpen});
    sounds.push_back({"door_metal_close", "Puertas.doorSpecialCloseSound: a heavy metal clang", false, -3.0,
                      [](Rng& rng) { return ForPhoneSpeaker(MetalDoorClose(rng)); }});
    sounds.push_back({"door_locked", "Puertas.doorLockSound: the handle rattles, the door holds", false, -3.5,
                      [](Rng& rng) { return ForPhoneSpeaker(LockedRattle(rng)); }});
    sounds.push_back({"key_pickup", "AudioSceneManager entry for LLave.pickUpKey: a jingle of keys", false, -3.0,
                      KeyJingle});
    sounds.push_back({"drawer_open", "DoorDrawerController.openClip of a drawer", false, -3.0, DrawerOpen});
    sounds.push_back({"drawer_close", "DoorDrawerController.startClosingClip of a drawer", false, -3.0, DrawerClose});
    sounds.push_back({"drawer_shut", "DoorDrawerController.closeClip of a drawer", false, -2.0, DrawerShut});
    sounds.push_back({"paper_open", "Notas.noteShowSound: a sheet unfolded", false, -6.0, PaperOpen});
    sounds.push_back({"paper_close", "Notas.noteCloseSound: a sheet folded away", false, -6.0, PaperClose});
    sounds.push_back({"item_pickup", "AudioSceneManager entry for CollectibleItem.soundOnCollect", false, -3.0,
                      ItemPickup});
}

}  // namespace locura::assetgen
