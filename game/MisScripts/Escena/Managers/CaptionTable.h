// The caption table beside the generated sounds ("audio/captions.json" in the content): which
// clips carry meaning for play (an enemy near, steps, a door, knocking, the phone, the radio,
// a scare, frantic breathing), the caption of each such cue in the four languages, and the words for
// where a sound comes from and how loud it is. Clips that need no caption are listed as
// uncaptioned, so the scene checker can tell a forgotten clip from a silent one.
#pragma once
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

#include <glm/glm.hpp>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class CaptionTable {
public:
    static constexpr const char* kPath = "audio/captions.json";
    static constexpr const char* kFormat = "locura-captions/1";
    /// The cues the table must give a caption for.
    static constexpr std::array<const char*, 8> kCues = {"enemy", "footsteps", "door", "knocking",
                                                          "phone", "radio", "scare", "breathing"};

    enum class Direction { Ahead, Right, Behind, Left };
    enum class Loudness { Faint, Clear, Loud };
    /// The language keys of every text, in Idioma's order.
    static constexpr std::array<const char*, 4> kLanguages = {"Ingles", "Espanol", "Ruso", "Portugues"};

    /// The table of the content folder in use, read on first use per folder. A table that is
    /// missing or faulty says so in one WARN and captions what it could read.
    static const CaptionTable& Current();
    /// Reads a table; every fault found goes into `faults` (the rest is still read).
    static CaptionTable Parse(const std::string& text, std::vector<std::string>& faults);

    /// The caption of `clip` in `idioma`, or nullptr when the clip carries none.
    const std::string* Caption(const std::string& clip, MiGameManager::Idioma idioma) const;
    const std::string& Word(Direction direction, MiGameManager::Idioma idioma) const;
    const std::string& Word(Loudness loudness, MiGameManager::Idioma idioma) const;
    bool Knows(const std::string& clip) const { return cueOfClip.count(clip) || uncaptioned.count(clip); }

    /// Where `offset` (source minus listener) lies for a listener facing `forward` with `right`:
    /// each direction owns a quarter of the circle around the listener.
    static Direction DirectionOf(const glm::vec3& offset, const glm::vec3& forward, const glm::vec3& right);
    /// Below 0.2 of full volume is faint, from 0.6 on loud.
    static Loudness LoudnessOf(float gain);
    /// English names for logs: "ahead", "faint"...
    static const char* Name(Direction direction);
    static const char* Name(Loudness loudness);

private:
    using Texts = std::array<std::string, 4>;
    std::map<std::string, Texts> cueTexts;
    std::map<std::string, std::string> cueOfClip;
    std::set<std::string> uncaptioned;
    std::array<Texts, 4> directionWords;
    std::array<Texts, 3> loudnessWords;
};
