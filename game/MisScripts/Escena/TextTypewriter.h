// Types a text element's text one character (Unicode code point) at a time, with a click per
// character, `typingSpeed` game seconds apart. The text typed is what the element showed in
// scene data. Scene data: textComponent, typeSounds, typingSpeed, useSounds, startOnAwake.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace locura {
class AudioSource;
class Text;
}

class TextTypewriter final : public locura::Component {
public:
    locura::Ref<locura::Text> textComponent;
    std::vector<locura::AudioClipPtr> typeSounds;
    float typingSpeed = 0.05f;
    bool useSounds = true;
    bool startOnAwake = true;
    std::string fullText;
    std::string currentText;
    /// The next character (code point) of fullText to type; never reset.
    int index = 0;
    locura::Ref<locura::AudioSource> audioSource;

    /// Starts typing when this object is active; otherwise does nothing (and is not remembered).
    void StartTyping();

    void OnStart() override;

private:
    locura::Routine Escribir();
    void SonarTecla();
};
