/*
 * Turns started voices into a short list of caption lines. A start observer adds or refreshes a
 * line, the frame step re-places lines whose source still plays and drops expired ones, and
 * Refresh writes the result to the text and its background. Place is the shared step that works
 * out direction and loudness for both paths.
 */
#include "game/MisScripts/UI/SoundCaptions.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/menu/GameSettings.h"

#include <algorithm>

using locura::AudioSource;
using locura::AudioSystem;
using Direction = CaptionTable::Direction;

namespace {

// Below this a looping sound no longer holds its caption up: it cannot be heard.
constexpr float kInaudible = 0.03f;
// A plain (not positional) sound panned this far reads as coming from that side.
constexpr float kSidePan = 0.25f;

const char* Arrow(Direction direction) {
    switch (direction) {
    case Direction::Ahead: return "↑";
    case Direction::Right: return "→";
    case Direction::Behind: return "↓";
    case Direction::Left: return "←";
    }
    return "";
}

} // namespace

void SoundCaptions::OnActivated() {
    AudioSystem& audio = AudioSystem::Of(Object().GetWorld());
    // The callback captures this, so it must be removed before the component goes away;
    // OnDeactivated does that with the id kept here.
    observer = audio.AddStartObserver([this](const locura::AudioVoice& voice) { OnVoiceStarted(voice); });
    // Sounds that started before the interface did (an enemy's breath playing on awake).
    for (const locura::AudioVoice& voice : audio.Voices())
        if (!voice.paused) OnVoiceStarted(voice);
    Refresh();
}

void SoundCaptions::OnDeactivated() {
    // Found, not made: on the way out of the world the audio may already be gone.
    if (AudioSystem* audio = Object().GetWorld().FindSystem<AudioSystem>(); audio && observer)
        audio->RemoveStartObserver(observer);
    observer = 0;
    lines.clear();
    Refresh();
}

MiGameManager::Idioma SoundCaptions::Language() {
    // Read once and then kept, so a language saved later does not change the captions of this
    // component.
    if (!language) language = MiGameManager::ObtenerIdiomaGuardado();
    return *language;
}

bool SoundCaptions::Place(Line& line, float volumeScale) {
    const AudioSource* source = line.source.Get();
    // With the source gone, the line keeps its last direction and loudness.
    if (!source) return false;
    const locura::ListenerPose listener = AudioSystem::Of(source->Object().GetWorld()).Listener();
    const glm::vec3 position = source->GetTransform().Position();
    // The level the sound is played at before any mute: captions stand in for what is not heard.
    const locura::GainPan place = locura::PlaceSource(position, source->spatialBlend, source->panStereo,
                                                      source->Distance(), listener);
    // For example, volume 0.5, scale 1 and a placement gain of 0.5 give 0.25, which is heard; a
    // placement gain of 0.04 gives 0.02, which falls below kInaudible.
    line.gain = std::clamp(source->volume, 0.0f, 1.0f) * volumeScale * place.gain;
    line.loudness = CaptionTable::LoudnessOf(line.gain);
    // A source at least half spatial is placed by its position, any other by its stereo pan. Pans
    // strictly between -0.25 and 0.25 count as ahead.
    if (source->spatialBlend >= 0.5f) line.direction = CaptionTable::DirectionOf(position - listener.position, listener.forward, listener.right);
    else if (source->panStereo <= -kSidePan) line.direction = Direction::Left;
    else if (source->panStereo >= kSidePan) line.direction = Direction::Right;
    else line.direction = Direction::Ahead;
    return line.gain >= kInaudible;
}

void SoundCaptions::OnVoiceStarted(const locura::AudioVoice& voice) {
    // The setting is consulted only when a sound starts; lines already up run out in the usual
    // way.
    if (!voice.clip || !voice.source || !GameSettings::Captions()) return;
    const std::string& clip = voice.clip->Name();
    const std::string* caption = CaptionTable::Current().Caption(clip, Language());
    if (!caption) return;
    // Lines are matched by caption text, not by clip, so different clips with the same caption
    // share one line and the latest source takes it over.
    auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.cue == *caption; });
    const bool fresh = it == lines.end();
    if (fresh) {
        // The front line is the one added earliest, since a refresh does not move a line. A
        // maxLines of zero or less means no cap.
        if (maxLines > 0 && static_cast<int>(lines.size()) >= maxLines) lines.erase(lines.begin());
        Line line;
        line.cue = *caption;
        lines.push_back(std::move(line));
        it = lines.end() - 1;
    }
    const Direction before = it->direction;
    it->source = voice.source;
    // A one-shot played through a looping source ends by itself, so it must not hold the line up
    // as a loop would.
    it->looping = voice.source->loop && !voice.oneShot;
    it->until = locura::Time::RealTime() + std::max(holdSeconds, 0.0f);
    // The result is ignored here: even a sound too faint to hear gets its line for the hold time.
    Place(*it, voice.volumeScale);
    if (fresh || it->direction != before) Log(*it, clip);
    Refresh();
}

std::string SoundCaptions::Shown(const Line& line) const {
    const CaptionTable& table = CaptionTable::Current();
    // This const method cannot load the language. OnVoiceStarted calls Language() before it adds a
    // line, so the fallback does not decide the wording of a listed line.
    const MiGameManager::Idioma idioma = language.value_or(MiGameManager::Idioma::Ingles);
    return std::string(Arrow(line.direction)) + " " + line.cue + " — " + table.Word(line.direction, idioma) + ", " +
           table.Word(line.loudness, idioma);
}

void SoundCaptions::Log(const Line& line, const std::string& clip) const {
    locura::Log::Info(kLogPrefix + Shown(line) + " (" + clip + ": " + CaptionTable::Name(line.direction) + ", " +
                      CaptionTable::Name(line.loudness) + ")");
}

void SoundCaptions::OnFrame() {
    if (lines.empty()) return;
    const double now = locura::Time::RealTime();
    std::erase_if(lines, [&](Line& line) {
        const AudioSource* source = line.source.Get();
        const Direction before = line.direction;
        // Place runs only while the source plays, so a finished sound keeps its last placement.
        // The voice's own volume scale is not at hand here, hence 1.
        const bool heard = source && source->IsPlaying() && Place(line, 1.0f);
        // With a 3 s hold, a sound started at 10 s leaves after 13 s. A loop stays beyond that,
        // until it stops or its gain drops below kInaudible.
        const bool gone = now > line.until && !(line.looping && heard);
        if (!gone && line.direction != before) Log(line, source && source->clip ? source->clip->Name() : "");
        return gone;
    });
    // Done every frame because direction and loudness can change while the set of lines stays the
    // same.
    Refresh();
}

std::vector<std::string> SoundCaptions::Lines() const {
    std::vector<std::string> shown;
    for (const Line& line : lines) shown.push_back(Shown(line));
    return shown;
}

void SoundCaptions::Refresh() {
    if (locura::Text* text = captionText.Get()) {
        std::string joined;
        for (const std::string& line : Lines()) joined += (joined.empty() ? "" : "\n") + line;
        text->SetText(joined);
    }
    if (locura::SceneObject* panel = background.Get()) panel->SetActive(!lines.empty());
}

LOCURA_REGISTER(SoundCaptions) {
    c.Field("captionText", &SoundCaptions::captionText);
    c.Field("background", &SoundCaptions::background);
    c.Field("holdSeconds", &SoundCaptions::holdSeconds);
    c.Field("maxLines", &SoundCaptions::maxLines);
}
