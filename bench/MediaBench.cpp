// Films and cinematics: one picture of the intro film decoded and converted to RGBA at its
// own size (1280x720, the shipped film, and the same film drawn at 640x360), on one core; and
// one step of a timeline of 50 tracks (activations, animation keys, sound keys and calls).
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/TimelinePlayer.h"
#include "engine/media/VideoDecoder.h"
#include "tools/assetgen/film/IntroFilm.h"

#include <benchmark/benchmark.h>

namespace {
using namespace locura;

// The film is made and opened once, before the loop, so only decoding and conversion are timed.
// Width and height come from the benchmark's arguments; the rest of the format stays that of the
// intro film.
void BM_IntroFilmPicture(benchmark::State& state) {
    assetgen::FilmFormat format = assetgen::IntroFilmFormat();
    format.width = static_cast<int>(state.range(0));
    format.height = static_cast<int>(state.range(1));
    std::string error;
    VideoDecoder film;
    if (!film.Open(assetgen::MakeIntroFilm(format, assetgen::kIntroSeconds, error), "intro", error)) {
        state.SkipWithError(error.c_str());
        // SkipWithError does not leave the function by itself, hence the return.
        return;
    }
    // One Bitmap serves every iteration, so building a new one is not part of the time.
    Bitmap picture;
    int next = 0;
    for (auto _ : state) {
        // DecodeTo comes first because ConvertTo takes no index: it converts the picture the
        // decoder stands at.
        film.DecodeTo(next);
        film.ConvertTo(picture);
        benchmark::DoNotOptimize(picture.rgba.data());
        // Pictures are asked for in order, and after the last the index wraps to 0, so a long run
        // also times the jump back to the start.
        next = (next + 1) % film.FrameCount();
    }
    state.SetLabel(std::to_string(format.width) + "x" + std::to_string(format.height) + ", every picture in turn");
}
BENCHMARK(BM_IntroFilmPicture)->Args({640, 360})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// Kinds go round by i % 4, so 50 tracks give 13 each of the kinds numbered 0 and 1 and 12 each of
// 2 and 3. The cast relies on TrackKind having those four values.
std::shared_ptr<Timeline> FiftyTracks() {
    auto timeline = std::make_shared<Timeline>();
    timeline->duration = 10;
    AudioClipPtr tick = AudioClip::FromSamples("tick", std::vector<float>(441, 0.1f), 1, 44100);
    for (int i = 0; i < 50; ++i) {
        TimelineTrack track;
        track.target = "o" + std::to_string(i);
        track.kind = static_cast<TrackKind>(i % 4);
        if (track.kind == TrackKind::Activation) {
            // Activation tracks have a span instead of keys: starts run from 0 to 0.9 s and ends
            // from 5 to 5.9 s, all inside the ten seconds.
            track.start = 0.1 * (i % 10);
            track.end = track.start + 5;
            timeline->tracks.push_back(track);
            continue;
        }
        // 0.25 is exact in binary, so the sum does not drift and each keyed track gets exactly 40
        // keys.
        for (double t = 0; t < 10; t += 0.25) {
            TimelineKey key;
            // The shift of 0.01 s per track spreads the keys over many steps instead of having all
            // tracks act in the same one.
            key.time = t + 0.01 * i;
            // Every key is filled in for parameter, sound and call alike, so one loop serves all
            // the keyed kinds.
            key.parameter = "Level";
            key.parameterKind = AnimationKeyKind::Float;
            key.value = static_cast<float>(t);
            key.clip = tick;
            key.call = "Activate";
            track.keys.push_back(key);
        }
        timeline->tracks.push_back(track);
    }
    return timeline;
}

void BM_TimelineStep50Tracks(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    std::string error;
    auto controller = AnimatorController::Parse(
        Json::parse(R"({ "format": "locura-animator/1", "parameters": [ { "name": "Level", "type": "float" } ],
                         "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ] } ] })"),
        "bench", "", error);
    for (int i = 0; i < 50; ++i) {
        // These names must match the targets "o0" to "o49" set in FiftyTracks, as "Level" must
        // match the controller's parameter.
        SceneObject* o = world.CreateObject("o" + std::to_string(i));
        o->AddComponent<Animator>()->SetController(controller);
        o->AddComponent<AudioSource>()->playOnAwake = false;
    }
    TimelinePlayer* player = world.CreateObject("Cinematica")->AddComponent<TimelinePlayer>();
    player->SetTimeline(FiftyTracks());
    player->Play();
    for (auto _ : state) {
        // The player is advanced directly, without World::Step, so the frame work of the 50
        // objects stays out of the time.
        player->Advance(1.0 / 60.0);
        // Ten seconds are about 600 steps; once the timeline stops it is played again, and that
        // restart is timed too.
        if (!player->IsPlaying()) player->Play();
    }
    state.SetLabel("10 s timeline, a key every 0.25 s on each keyed track, 60 steps a second");
}
BENCHMARK(BM_TimelineStep50Tracks)->Unit(benchmark::kNanosecond);

}  // namespace
