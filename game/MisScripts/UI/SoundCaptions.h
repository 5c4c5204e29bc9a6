// Captions of the sounds that carry meaning, for players who play with the sound off: every
// clip the caption table names shows one line on the interface, in the saved language, with
// where the sound comes from relative to the view (an arrow and a word: ahead, right, behind,
// left) and how loud it reaches the player. Each caption shown is also an INFO line. A cue
// already on screen is refreshed rather than repeated; a line stays `holdSeconds` of real time
// after its sound last started, and for as long as a looping sound still plays and is heard.
// Shown while the "Captions" setting is on (by default exactly while the effects are muted).
// Scene data: captionText, background, holdSeconds, maxLines.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/MisScripts/Escena/Managers/CaptionTable.h"

#include <optional>
#include <string>
#include <vector>

namespace locura {
class AudioSource;
class Text;
struct AudioVoice;
}

class SoundCaptions final : public locura::Component {
public:
    static constexpr const char* kLogPrefix = "Subtítulo: ";

    locura::Ref<locura::Text> captionText;
    /// Shown only while a caption is up (optional).
    locura::Ref<locura::SceneObject> background;
    float holdSeconds = 3;
    int maxLines = 3;

    /// The lines on screen now, top first.
    std::vector<std::string> Lines() const;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

private:
    struct Line {
        std::string cue;  // the caption text, which names the cue
        locura::Ref<locura::AudioSource> source;
        double until = 0;
        bool looping = false;
        CaptionTable::Direction direction = CaptionTable::Direction::Ahead;
        CaptionTable::Loudness loudness = CaptionTable::Loudness::Clear;
        float gain = 1;
    };

    void OnVoiceStarted(const locura::AudioVoice& voice);
    /// Works out where the source lies and how loud it arrives; false once it cannot be heard.
    static bool Place(Line& line, float volumeScale);
    void Log(const Line& line, const std::string& clip) const;
    std::string Shown(const Line& line) const;
    void Refresh();
    MiGameManager::Idioma Language();

    std::vector<Line> lines;
    std::optional<MiGameManager::Idioma> language;
    int observer = 0;
};
