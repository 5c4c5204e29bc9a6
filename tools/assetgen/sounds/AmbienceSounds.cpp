// The world around the player: the rain loop, distant noises for the random background noise
// player, the radio and television static, the ringing phone and the props of the scares
// (a bursting lamp, a fist on the wall, a fall, a running spider).
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <algorithm>
#include <cmath>

namespace locura::assetgen {

namespace {

// Heard through walls and across a large empty house: dull and mostly reverberation.
void MakeDistant(Buffer& buffer, double cutoffHz, float wet, float dry, double tail) {
    // Two passes at the same cutoff cut the treble more steeply than one. They come before the
    // reverb, so the echoes are built from the dulled sound and carry no brightness of their own.
    LowPass(buffer, cutoffHz);
    LowPass(buffer, cutoffHz);
    AddReverb(buffer, 0.78, 0.6, wet, dry, tail);
}

// Shared by the knocks, the upstairs steps and the body fall. Each of them passes it through
// Spread with the generator first, so two blows on the same panel do not ring identically.
const std::vector<Mode> kWoodPanel = {{120.0, 0.2, 1.0}, {235.0, 0.15, 0.7}, {410.0, 0.12, 0.5}, {700.0, 0.08, 0.3}};

// ---- rain ----

void AddRainDrops(Rng& rng, Buffer& rain) {
    // Measured from the whole buffer, which is still loop plus crossfade (7 s) at this point. The
    // drops must reach the very end, or the blended seam would be thinner than the rest of the
    // rain.
    const double seconds = Seconds(rain.size());
    // Countless small drops: a fine crackle.
    for (double t = rng.Range(0.0, 0.003); t < seconds; t += rng.Range(0.0005, 0.0045)) {
        // The pitch sets the band of the burst: 2000 Hz gives noise from 1400 to 2800 Hz. Squaring
        // the uniform draw for the loudness makes faint drops common and loud ones rare; half of
        // them fall below a quarter of the 0.25 peak.
        const double pitch = rng.Range(2000.0, 7000.0);
        MixAt(rain, NoiseBurst(rng, 0.005, 0.0015, 0.7 * pitch, 1.4 * pitch), t,
              0.25f * static_cast<float>(std::pow(rng.Uniform(), 2.0)));
    }
    // Drops into puddles near by: tiny rising bubbles.
    for (double t = rng.Range(0.0, 0.2); t < seconds; t += rng.Range(0.05, 0.45)) {
        const double pitch = rng.Range(1200.0, 3000.0);
        Buffer plink(Frames(0.05), 0.0f);
        double phase = 0.0;
        for (size_t i = 0; i < plink.size(); ++i) {
            const double time = Seconds(i);
            // The phase is summed step by step because the pitch moves. The factor climbs from 1.0
            // to 1.6 over the 0.05 s, so a 1200 Hz bubble ends near 1920 Hz. Multiplying a
            // changing pitch by the time instead would bend it too far.
            phase += pitch * (1.0 + 12.0 * time) / kSampleRate;
            plink[i] = static_cast<float>(std::sin(2.0 * kPi * phase)) * StrikeEnvelope(time, 0.001, 0.03);
        }
        MixAt(rain, plink, t, 0.12f * static_cast<float>(rng.Range(0.3, 1.0)));
    }
    // The gutter: a slower, deeper drip.
    for (double t = rng.Range(0.0, 0.5); t < seconds; t += rng.Range(0.5, 0.9)) {
        // A single mode with a fresh pitch for each drip. The gaps of 0.5 to 0.9 s keep it
        // irregular, so it does not tick like a clock.
        MixAt(rain, Strike(rng, {{rng.Range(500.0, 800.0), 0.06, 1.0}}, 0.001, 4000.0, 0.1), t, 0.25f);
    }
}

Buffer Rain(Rng& rng) {
    // The loop lasts 6 s; the extra second exists only to be blended over the seam by
    // CrossfadeLoop. Anything that should be heard across the seam has to be in the buffer before
    // that call.
    const double loop = 6.0;
    const double crossfade = 1.0;
    Buffer rain(Frames(loop + crossfade), 0.0f);
    Svf hissHigh, hissLow, body;
    hissHigh.Set(500.0, 0.7071);
    hissLow.Set(6000.0, 0.7071);
    body.Set(1500.0, 0.7071);
    PinkNoise pink;
    BrownNoise brown;
    Svf rumble;
    rumble.Set(200.0, 0.7071);
    SmoothRandom swell(rng, 0.2, 0.8, 1.1);
    for (size_t i = 0; i < rain.size(); ++i) {
        const float hiss = hissLow.LowPass(hissHigh.HighPass(rng.Noise()));
        const float low = body.LowPass(pink.Next(rng));
        // The swell moves the hiss (500 to 6000 Hz) and the body together, as gusts would, while
        // the rumble stays outside the bracket and holds steady beneath them.
        rain[i] = swell.Next() * (0.3f * hiss + 0.25f * low) + 0.1f * rumble.LowPass(brown.Next(rng));
    }
    // The drops go in before the loop is closed, so those near the seam are blended along with the
    // noise.
    AddRainDrops(rng, rain);
    CrossfadeLoop(rain, Frames(loop));
    return rain;
}

// ---- distant noises ----

Buffer DistantThud(Rng& rng) {
    Buffer thud = Silence(1.0);
    MixAt(thud, Thump(rng, 0.6, 70.0, 40.0, 0.4), 0.02, 1.0f);
    MixAt(thud, NoiseBurst(rng, 0.2, 0.08, 60.0, 1200.0), 0.02, 0.5f);
    MixAt(thud, Thump(rng, 0.4, 75.0, 45.0, 0.25), 0.2, 0.4f);  // it bounces once
    // The gaps shrink from 0.18 s to 0.13 s while the level drops from 1.0 through 0.4 to 0.15 and
    // the thumps get higher and shorter, the way an object loses energy as it settles.
    MixAt(thud, Thump(rng, 0.3, 80.0, 50.0, 0.2), 0.33, 0.15f);
    // More wet than dry signal, and the lowest cutoff of the sounds that go through MakeDistant,
    // so the fall is felt more than located.
    MakeDistant(thud, 500.0, 0.6f, 0.45f, 1.1);
    return thud;
}

Buffer DistantKnocks(Rng& rng) {
    Buffer knocks = Silence(1.2);
    static constexpr double kKnocks[] = {0.02, 0.4, 0.78};
    for (double at : kKnocks) {
        // Spread is called inside the loop, so each knock gets its own slightly shifted panel. The
        // knocks are evenly spaced, 0.38 s apart, which makes them sound deliberate.
        MixAt(knocks, Strike(rng, Spread(rng, kWoodPanel, 0.04), 0.004, 1500.0, 0.3), at, 1.0f);
        MixAt(knocks, Thump(rng, 0.2, 150.0, 110.0, 0.06), at, 0.8f);
    }
    // Here the dry part outweighs the wet, unlike in the thud; with more reverberation the three
    // knocks would smear into each other.
    MakeDistant(knocks, 900.0, 0.35f, 0.6f, 1.0);
    return knocks;
}

Buffer DistantCreak(Rng& rng) {
    // Both envelopes run over the same 1.3 s. The rate rises to 90 and slows down again while the
    // level returns to zero at the last point, so the creak ends in silence. Change the two
    // lengths together.
    const Envelope rate{{0.0, 20.0}, {0.5, 90.0}, {1.0, 60.0}, {1.3, 30.0}};
    const Envelope level{{0.0, 0.0}, {0.3, 1.0}, {0.9, 0.8}, {1.3, 0.0}};
    const std::vector<Mode> floorboard = {{250.0, 0.02, 1.0}, {470.0, 0.018, 0.8}, {820.0, 0.015, 0.6}, {1300.0, 0.01, 0.4}};
    Buffer creak = Creak(rng, rate, level, Spread(rng, floorboard, 0.05), 0.3);
    MakeDistant(creak, 1500.0, 0.4f, 0.5f, 1.0);
    return creak;
}

Buffer DistantMetal(Rng& rng) {
    Buffer bang = Silence(1.5);
    // The partials are not whole multiples of the lowest one (577 / 210 is about 2.75), which is
    // what makes the ring metallic instead of a musical note.
    const std::vector<Mode> pipe = {{210.0, 1.4, 1.0}, {577.0, 1.1, 0.8}, {1130.0, 0.9, 0.6},
                                    {1870.0, 0.7, 0.45}, {2790.0, 0.5, 0.3}};
    MixAt(bang, Strike(rng, Spread(rng, pipe, 0.03), 0.004, 5000.0, 1.5), 0.02, 1.0f);
    MixAt(bang, Thump(rng, 0.3, 110.0, 70.0, 0.15), 0.02, 0.6f);
    // The pipe is hit again 0.28 s later at about a third of the level, with its modes spread
    // anew, so the second ring beats against the first instead of copying it.
    MixAt(bang, Strike(rng, Spread(rng, pipe, 0.03), 0.003, 4000.0, 1.2), 0.3, 0.35f);
    MakeDistant(bang, 2500.0, 0.55f, 0.45f, 1.1);
    return bang;
}

Buffer DistantScrape(Rng& rng) {
    const Envelope rate{{0.0, 15.0}, {0.4, 45.0}, {0.7, 25.0}, {1.0, 40.0}, {1.5, 15.0}};
    // The dip to 0.4 at 0.6 s splits the scrape into two pulls. The rate slows around the same
    // moment, as if the furniture stuck and was dragged on.
    const Envelope level{{0.0, 0.0}, {0.2, 1.0}, {0.6, 0.4}, {0.8, 1.0}, {1.5, 0.0}};
    const std::vector<Mode> furniture = {{160.0, 0.04, 1.0}, {340.0, 0.03, 0.8}, {690.0, 0.02, 0.5}};
    Buffer scrape = Creak(rng, rate, level, Spread(rng, furniture, 0.05), 0.45);
    Svf rub;
    rub.Set(900.0, 0.8);
    PinkNoise pink;
    for (size_t i = 0; i < scrape.size(); ++i) {
        // The rubbing noise follows the same level envelope as the creak, so both swell and stop
        // as one movement. It is added before MakeDistant, so the two are muffled alike.
        scrape[i] += 2.0f * level.At(Seconds(i)) * rub.BandPass(pink.Next(rng));
    }
    MakeDistant(scrape, 1200.0, 0.4f, 0.5f, 1.0);
    return scrape;
}

Buffer DistantSteps(Rng& rng) {
    Buffer steps = Silence(2.6);
    for (int i = 0; i < 5; ++i) {
        const double at = 0.02 + 0.55 * i + rng.Range(-0.03, 0.03);
        // Drawn once per step and used for both the thump and the wood, so a heavier step is
        // louder in all its parts.
        const float force = static_cast<float>(rng.Range(0.7, 1.0));
        MixAt(steps, Thump(rng, 0.25, 100.0, 70.0, 0.12), at, force);
        MixAt(steps, Strike(rng, Spread(rng, kWoodPanel, 0.05), 0.006, 1200.0, 0.25), at, 0.6f * force);
    }
    // Through the ceiling only the low thumps arrive.
    LowPass(steps, 400.0);
    LowPass(steps, 400.0);
    // This does not use MakeDistant: the cutoff is lower, the reverb shorter and the dry part
    // dominant, so the separate steps of the walk stay countable.
    AddReverb(steps, 0.6, 0.7, 0.3f, 0.8f, 0.6);
    return steps;
}

// ---- radio, television, phone ----

Buffer GhostVoice(Rng& rng, double seconds) {
    SmoothRandom pitch(rng, 2.0, 100.0, 135.0);
    SmoothRandom syllables(rng, 5.0, 0.0, 1.0);
    static constexpr char kVowels[] = {'a', 'e', 'o', '@', 'i'};
    Formants current = Vowel('a');
    double nextChange = 0.0;
    // The callback captures the locals by reference and changes them as it goes: the vowel and the
    // time of its next change carry over from one control step to the next.
    return Speak(rng, seconds, 1.1, 0.02, [&](double t) {
        // nextChange starts at zero, so the first call already draws a vowel. After that each one
        // is held for 0.12 to 0.25 s. The 5 given to Index must match the number of entries in
        // kVowels.
        if (t >= nextChange) {
            current = Vowel(kVowels[rng.Index(5)]);
            nextChange = t + rng.Range(0.12, 0.25);
        }
        VoiceState state;
        // Control runs once per 32 samples: step the slow signals to match.
        for (int i = 0; i < 32; ++i) {
            // Only the last of the 32 values is kept; the others just move the signals on in time.
            // Subtracting 0.3 and clamping at zero turns the low part of the syllable signal into
            // real pauses, and the breath noise, being a share of the voicing, pauses with it.
            state.f0 = pitch.Next();
            state.voiced = std::max(0.0f, syllables.Next() - 0.3f);
        }
        state.noise = 0.2 * state.voiced;
        state.formants = current;
        return state;
    }, 4000.0);  // the radio passes nothing higher
}

Buffer RadioStatic(Rng& rng) {
    const double loop = 4.0;
    const double crossfade = 0.8;
    const double seconds = loop + crossfade;
    Buffer radio(Frames(seconds), 0.0f);
    Svf high, low;
    high.Set(300.0, 0.7071);
    low.Set(3400.0, 0.7071);
    SmoothRandom fading(rng, 0.5, 0.5, 1.0);
    SmoothRandom whistlePitch(rng, 0.3, 600.0, 2200.0);
    // Rendered for the full 4.8 s, crossfade included, because the loop below reads voice[i] for
    // every sample of the radio.
    const Buffer voice = GhostVoice(rng, seconds);
    double whistlePhase = 0.0;
    for (size_t i = 0; i < radio.size(); ++i) {
        const double t = Seconds(i);
        const float fade = fading.Next();
        // The phase counts cycles, not radians; the factor of 2 pi is applied in the sine. Summing
        // it keeps the whistle free of clicks while its pitch wanders.
        whistlePhase += whistlePitch.Next() / kSampleRate;
        // Both tones complete whole cycles in the 4 s loop (400 and 800), so they meet themselves
        // in phase at the seam.
        const float hum = static_cast<float>(std::sin(2.0 * kPi * 100.0 * t) + 0.5 * std::sin(2.0 * kPi * 200.0 * t));
        // The voice moves against the static. At a fade of 1.0 the static has gain 0.5 and the
        // voice 0.125; at 0.5 both have 0.25, so the voice surfaces when the reception sinks.
        radio[i] = 0.5f * fade * low.LowPass(high.HighPass(rng.Noise())) +
                   0.03f * static_cast<float>(std::sin(2.0 * kPi * whistlePhase)) + 0.02f * hum +
                   0.25f * (1.5f - fade) * voice[i];
    }
    for (double t = rng.Range(0.0, 0.1); t < seconds; t += rng.Range(0.02, 0.15)) {
        MixAt(radio, NoiseBurst(rng, 0.01, 0.003, 200.0, 5000.0), t, 1.2f * static_cast<float>(std::pow(rng.Uniform(), 2.0)));
    }
    // Filtered after the crackles are mixed in, since their bursts reach 5000 Hz and would
    // otherwise sound brighter than the radio around them.
    LowPass(radio, 4000.0);
    CrossfadeLoop(radio, Frames(loop));
    return radio;
}

Buffer RadioOff(Rng& rng) {
    Buffer off = Silence(0.45);
    Buffer burst = NoiseBurst(rng, 0.12, 10.0, 300.0, 3400.0);
    MixAt(off, burst, 0.0, 0.4f);
    // The click of the switch falls at 0.12 s, exactly where the burst of static ends, and covers
    // its abrupt stop.
    MixAt(off, Strike(rng, {{1900.0, 0.02, 1.0}, {3100.0, 0.015, 0.6}}, 0.002, 6000.0, 0.1), 0.12, 1.0f);
    MixAt(off, Thump(rng, 0.1, 220.0, 160.0, 0.03), 0.12, 0.5f);
    return off;
}

Buffer TvStatic(Rng& rng) {
    const double loop = 3.0;
    Buffer tv(Frames(loop + 0.5), 0.0f);
    Svf air;
    air.Set(9000.0, 0.7071);
    GlottalSource buzz(0.8, 4000.0);  // mains buzz: harmonics of 50 Hz
    SmoothRandom flicker(rng, 8.0, 0.8, 1.0);
    for (size_t i = 0; i < tv.size(); ++i) {
        // The flicker acts on the hiss alone; the buzz stays constant. At 50 Hz it fits 150 whole
        // periods into the 3 s loop.
        tv[i] = 0.5f * flicker.Next() * air.LowPass(rng.Noise()) + 0.08f * buzz.Next(50.0);
    }
    for (double t = rng.Range(0.0, 0.1); t < Seconds(tv.size()); t += rng.Range(0.03, 0.2)) {
        MixAt(tv, NoiseBurst(rng, 0.008, 0.002, 1000.0, 9000.0), t, static_cast<float>(rng.Range(0.2, 0.8)));
    }
    CrossfadeLoop(tv, Frames(loop));
    return tv;
}

Buffer PhoneRing(Rng& rng) {
    // An old telephone: a clapper strikes two small gongs in turn, twenty blows a second,
    // for two seconds; then two seconds of silence.
    const double loop = 4.0;
    const double ringing = 2.0;
    Buffer ring(Frames(loop + 1.0), 0.0f);
    const auto gong = [](double f) {
        // Fixed ratios give both gongs the same character at different pitches: 940 Hz brings
        // partials near 2181, 3732 and 5452 Hz, the higher ones shorter and weaker.
        return std::vector<Mode>{{f, 0.6, 1.0}, {f * 2.32, 0.4, 0.6}, {f * 3.97, 0.3, 0.4}, {f * 5.8, 0.2, 0.25}};
    };
    ModalBody bells[2] = {ModalBody(gong(940.0)), ModalBody(gong(1180.0))};
    const size_t blowEvery = Frames(1.0 / 20.0);
    for (size_t i = 0; i < ring.size(); ++i) {
        float blow[2] = {0.0f, 0.0f};
        if (Seconds(i) < ringing && i % blowEvery == 0) {
            // The number of the blow, taken modulo two, picks the gong, so each is struck ten
            // times a second.
            blow[(i / blowEvery) % 2] = static_cast<float>(rng.Range(0.8, 1.0));
        }
        // Both bodies are fed on every sample, mostly with zero. This lets a gong ring on between
        // blows and fade naturally after the last one at two seconds.
        ring[i] = bells[0].Process(blow[0]) + bells[1].Process(blow[1]);
    }
    // The mechanism itself buzzes while it rings.
    Buffer rattle = NoiseBurst(rng, ringing, 10.0, 800.0, 4000.0);
    for (size_t i = 0; i < rattle.size(); ++i) {
        // Swings between 0 and 1 twenty times a second, the rate of the blows, so the rattle
        // pulses with the clapper.
        rattle[i] *= static_cast<float>(0.5 + 0.5 * std::sin(2.0 * kPi * 20.0 * Seconds(i)));
    }
    // The noise would otherwise stop dead at two seconds and click.
    FadeEdges(rattle, 0.01, 0.02);
    MixAt(ring, rattle, 0.0, 0.02f);
    HighPass(ring, 300.0);
    AddReverb(ring, 0.4, 0.5, 0.15f, 1.0f, 0.0);
    // This loop opens with a blow on its first sample, unlike the steady noise beds that are
    // closed with CrossfadeLoop. The extra second was rendered so that the decay past four seconds
    // exists.
    WrapLoop(ring, Frames(loop));
    return ring;
}

// ---- scare props ----

Buffer LampBurst(Rng& rng) {
    Buffer lamp = Silence(1.6);
    // The filament fizzes with mains buzz and crackle, louder and louder...
    GlottalSource buzz(0.6);
    // The fizz collapses to zero at 0.36 s, the moment of the pop. That time also appears in the
    // loop bound below and in pop; the three must move together.
    const Envelope fizz{{0.0, 0.1}, {0.34, 1.0}, {0.36, 0.0}};
    for (size_t i = 0; i < Frames(0.36); ++i) {
        // The clipping comes before the envelope, so the buzz is equally harsh from start to
        // finish and only its loudness grows.
        lamp[i] += 0.15f * fizz.At(Seconds(i)) * SoftClip(buzz.Next(100.0), 3.0f);
    }
    for (double t = 0.0; t < 0.35; t += rng.Range(0.005, 0.04)) {
        MixAt(lamp, NoiseBurst(rng, 0.01, 0.003, 1500.0, 9000.0), t, static_cast<float>(fizz.At(t) * rng.Range(0.3, 1.0)));
    }
    // ...then the bulb pops and its glass tinkles down; sparks fade out.
    const double pop = 0.36;
    MixAt(lamp, NoiseBurst(rng, 0.3, 0.1, 200.0, 9000.0), pop, 1.0f);
    MixAt(lamp, Thump(rng, 0.2, 160.0, 90.0, 0.08), pop, 0.6f);
    const std::vector<Mode> glass = {{3100.0, 0.3, 1.0}, {4730.0, 0.25, 0.7}, {6320.0, 0.2, 0.5}, {8150.0, 0.15, 0.35}};
    MixAt(lamp, Strike(rng, glass, 0.002, 9000.0, 0.5), pop, 0.5f);
    for (int shard = 0; shard < 14; ++shard) {
        // A spread of 0.25, far wider than elsewhere, gives each shard its own pitch. The last can
        // start at 1.16 s and lasts 0.2 s, so it is over before the cut at 1.5 s.
        MixAt(lamp, Strike(rng, Spread(rng, glass, 0.25), 0.001, 9000.0, 0.2), pop + 0.1 + rng.Range(0.0, 0.7),
              static_cast<float>(rng.Range(0.05, 0.25)));
    }
    for (double t = pop; t < 1.3; t += rng.Range(0.01, 0.08)) {
        // The sparks die away exponentially from the pop: at 1.3 s the factor is about 0.06, so
        // stopping there is not noticed.
        MixAt(lamp, NoiseBurst(rng, 0.008, 0.002, 2000.0, 9000.0), t,
              static_cast<float>(0.5 * std::exp(-(t - pop) * 3.0) * rng.Range(0.3, 1.0)));
    }
    AddReverb(lamp, 0.45, 0.5, 0.15f, 1.0f, 0.1);
    lamp.resize(Frames(1.5));
    return lamp;
}

Buffer WallBang(Rng& rng) {
    Buffer bang = Silence(0.8);
    MixAt(bang, Thump(rng, 0.6, 85.0, 50.0, 0.2), 0.01, 1.0f);
    const std::vector<Mode> wall = {{140.0, 0.12, 1.0}, {290.0, 0.1, 0.7}, {520.0, 0.07, 0.5}, {880.0, 0.05, 0.3}};
    MixAt(bang, Strike(rng, Spread(rng, wall, 0.05), 0.008, 1800.0, 0.4), 0.01, 0.8f);
    MixAt(bang, NoiseBurst(rng, 0.1, 0.03, 60.0, 1500.0), 0.01, 0.6f);
    // Something hanging on the wall rattles.
    for (int i = 0; i < 4; ++i) {
        // Each rattle is one thin mode starting 0.03 to 0.13 s in, after the blow at 0.01 s, so it
        // is heard as a consequence of it.
        MixAt(bang, Strike(rng, {{rng.Range(1500.0, 2800.0), 0.04, 1.0}}, 0.001, 6000.0, 0.08),
              0.03 + rng.Range(0.0, 0.1), 0.15f);
    }
    AddReverb(bang, 0.5, 0.5, 0.2f, 1.0f, 0.4);
    return bang;
}

Buffer BodyFall(Rng& rng) {
    Buffer fall = Silence(1.4);
    const auto cloth = [&](double seconds) {
        Buffer rustle = NoiseBurst(rng, seconds, seconds, 300.0, 3000.0);
        // Fading in over 30% and out over 60% of the length leaves almost no steady part: a 0.3 s
        // rustle rises for 0.09 s and falls for 0.18 s.
        FadeEdges(rustle, 0.3 * seconds, 0.6 * seconds);
        return rustle;
    };
    MixAt(fall, cloth(0.3), 0.0, 0.2f);
    MixAt(fall, Thump(rng, 0.3, 110.0, 70.0, 0.12), 0.1, 0.6f);   // the knees
    MixAt(fall, Thump(rng, 0.6, 80.0, 45.0, 0.3), 0.35, 1.0f);    // the body
    MixAt(fall, NoiseBurst(rng, 0.2, 0.06, 80.0, 1500.0), 0.35, 0.6f);
    MixAt(fall, Strike(rng, Spread(rng, kWoodPanel, 0.05), 0.008, 1200.0, 0.4), 0.35, 0.5f);
    MixAt(fall, Thump(rng, 0.3, 130.0, 90.0, 0.1), 0.52, 0.35f);  // an arm, the head
    MixAt(fall, cloth(0.4), 0.4, 0.25f);
    AddReverb(fall, 0.5, 0.5, 0.18f, 1.0f, 0.3);
    return fall;
}

Buffer SpiderScuttle(Rng& rng) {
    const double seconds = 1.6;
    Buffer spider = Silence(seconds);
    const Envelope level{{0.0, 0.0}, {0.12, 1.0}, {1.1, 0.9}, {seconds, 0.0}};
    double t = 0.0;
    // Stopping 0.02 s early leaves room for a whole 6 ms tap before the end of the buffer.
    while (t < seconds - 0.02) {
        // Eight legs in two alternating groups: taps come in quick bunches.
        const double gait = 0.5 + 0.5 * std::sin(2.0 * kPi * 6.0 * t);
        const double pitch = rng.Range(2500.0, 6500.0);
        // The gait swings six times a second and scales the taps between 0.3 and 1.0, so the legs
        // never fall quite silent between bunches.
        MixAt(spider, NoiseBurst(rng, 0.006, 0.0015, 0.7 * pitch, 1.3 * pitch), t,
              static_cast<float>(level.At(t) * (0.3 + 0.7 * gait) * rng.Range(0.4, 1.0)));
        // The smallest step is above zero, which guarantees that the loop ends.
        t += rng.Range(0.008, 0.035);
    }
    Buffer scratch = NoiseBurst(rng, seconds, 10.0, 3000.0, 6000.0);
    for (size_t i = 0; i < scratch.size(); ++i) {
        scratch[i] *= 0.03f * level.At(Seconds(i));
    }
    MixAt(spider, scratch, 0.0, 1.0f);
    return spider;
}

}  // namespace

void AddAmbienceSounds(Catalogue& sounds) {
    // The flag marks the sounds that repeat. It has to agree with the recipe: the four entries
    // with true are the ones whose recipes finish with CrossfadeLoop or WrapLoop.
    sounds.push_back({"rain_loop", "RainSound's audio source (loop)", true, -3.0, Rain});
    sounds.push_back({"distant_thud", "RandomBackgroundNoise.backgroundNoises: something heavy falls", false, -2.0,
                      DistantThud});
    sounds.push_back({"distant_knocks", "RandomBackgroundNoise.backgroundNoises: three knocks far away", false, -2.0,
                      DistantKnocks});
    sounds.push_back({"distant_creak", "RandomBackgroundNoise.backgroundNoises: a floorboard", false, -2.0,
                      DistantCreak});
    sounds.push_back({"distant_metal", "RandomBackgroundNoise.backgroundNoises: a struck pipe", false, -2.0,
                      DistantMetal});
    sounds.push_back({"distant_scrape", "RandomBackgroundNoise.backgroundNoises: furniture dragged", false, -2.0,
                      DistantScrape});
    sounds.push_back({"distant_steps", "RandomBackgroundNoise.backgroundNoises: steps upstairs", false, -2.0,
                      DistantSteps});
    sounds.push_back({"radio_static", "RadioInteractable.radioAudioSource (loop)", true, -3.0, RadioStatic});
    sounds.push_back({"radio_off", "RadioInteractable.turnOffSound", false, -3.0, RadioOff});
    sounds.push_back({"tv_static", "PantallaScreamer.audioScreen (loop)", true, -3.0, TvStatic});
    sounds.push_back({"phone_ring", "Telefono's audio source (loop)", true, -3.0, PhoneRing});
    sounds.push_back({"lamp_burst", "LuzScreamer.audioLamp", false, -1.0, LampBurst});
    sounds.push_back({"wall_bang", "ChicaGolpea.audioGolpePared", false, -1.0, WallBang});
    sounds.push_back({"body_fall", "ChicaGolpea.audioCae", false, -1.0, BodyFall});
    sounds.push_back({"spider_scuttle", "ScreamerSpider.correAudio", false, -3.0, SpiderScuttle});
}

}  // namespace locura::assetgen
