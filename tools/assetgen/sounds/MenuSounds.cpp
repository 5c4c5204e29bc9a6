// The main menu's own sounds: a soft touch blip for buttons, a short tick for sliders, and the
// swoosh of the camera moving between its two places. All sit above 300 Hz so a phone's
// speaker plays them.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <cmath>

namespace locura::assetgen {

namespace {

// A muted wooden blip: a quick falling sine over a breath of noise.
Buffer Hover(Rng& rng) {
    Buffer hover = Silence(0.12);
    Buffer blip(Frames(0.07), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < blip.size(); ++i) {
        const double x = static_cast<double>(i) / blip.size();
        phase += (900.0 - 300.0 * x) / kSampleRate;
        blip[i] = static_cast<float>(std::sin(2.0 * kPi * phase) * std::exp(-6.0 * x));
    }
    FadeEdges(blip, 0.002, 0.02);
    MixAt(hover, blip, 0.0, 0.8f);
    MixAt(hover, NoiseBurst(rng, 0.02, 0.01, 2000.0, 6000.0), 0.0, 0.15f);
    return hover;
}

Buffer SliderTick(Rng& rng) {
    Buffer tick = Silence(0.05);
    MixAt(tick, NoiseBurst(rng, 0.012, 0.004, 2500.0, 8000.0), 0.0, 0.6f);
    MixAt(tick, Strike(rng, {{1800.0, 0.012, 1.0}}, 0.001, 7000.0, 0.04), 0.0, 0.5f);
    return tick;
}

// Air pushed past the ear: band-limited noise whose band sweeps up and back, loudest mid-way.
Buffer Swoosh(Rng& rng) {
    const double seconds = 0.6;
    Buffer swoosh = NoiseBurst(rng, seconds, seconds * 4.0, 300.0, 9000.0);
    Buffer shaped(swoosh.size(), 0.0f);
    const size_t block = Frames(0.02);
    for (size_t start = 0; start < swoosh.size(); start += block) {
        const double x = static_cast<double>(start) / swoosh.size();
        Buffer piece(swoosh.begin() + static_cast<long>(start),
                     swoosh.begin() + static_cast<long>(std::min(swoosh.size(), start + block * 2)));
        BandPass(piece, 500.0 + 2500.0 * std::sin(kPi * x), 1.2);
        const float level = static_cast<float>(std::pow(std::sin(kPi * x), 1.5));
        for (size_t i = 0; i < piece.size() && start + i < shaped.size(); ++i) {
            const float window = static_cast<float>(std::sin(kPi * (i + 0.5) / piece.size()));
            shaped[start + i] += piece[i] * level * window * window;
        }
    }
    FadeEdges(shaped, 0.03, 0.1);
    return shaped;
}

}  // namespace

void AddMenuSounds(Catalogue& sounds) {
    sounds.push_back({"ui_hover", "UIMenuManager.hoverSound: a menu button touched", false, -8.0, Hover});
    sounds.push_back({"ui_slider", "UIMenuManager.sliderSound: a settings slider moved", false, -10.0, SliderTick});
    sounds.push_back({"ui_swoosh", "UIMenuManager.swooshSound: the menu camera moves", false, -6.0, Swoosh});
}

}  // namespace locura::assetgen
