/*
 * Types out a text element's own text from a routine. OnStart takes the text and blanks the
 * element, then StartTyping launches Escribir, which shows a prefix one character longer at each
 * step and plays a key sound. The position lives in index, outside the routine, so a later start
 * continues from there.
 */
#include "game/MisScripts/Escena/TextTypewriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

using namespace locura;

void TextTypewriter::OnStart() {
    Text* texto = textComponent.Get();
    if (!texto) {
        Log::Warn("TextTypewriter en \"" + Object().Name() + "\": falta textComponent; no se escribe nada");
        return;
    }
    // The text must be copied before SetText clears it.
    fullText = texto->text;
    texto->SetText("");
    audioSource = GetComponent<AudioSource>();
    if (startOnAwake) StartTyping();
}

void TextTypewriter::StartTyping() {
    if (!Object().ActiveInHierarchy()) return;
    StartRoutine(Escribir());
}

Routine TextTypewriter::Escribir() {
    // Counted in code points, so accented Spanish and Cyrillic never show half a character.
    while (static_cast<size_t>(index) < Text::CodePointCount(fullText)) {
        // For "año" with index 1 the prefix is "añ": two code points, though three bytes in UTF-8.
        currentText = std::string(Text::CodePointPrefix(fullText, static_cast<size_t>(index) + 1));
        if (Text* texto = textComponent.Get()) texto->SetText(currentText);
        SonarTecla();
        // Advanced before the wait, so a routine stopped during the wait has already counted the
        // character shown.
        ++index;
        co_await Wait{typingSpeed};
    }
}

void TextTypewriter::SonarTecla() {
    AudioSource* source = audioSource.Get();
    // The empty list has to be ruled out before a random index is drawn from its size.
    if (!useSounds || typeSounds.empty() || !source) return;
    source->PlayOneShot(typeSounds[static_cast<size_t>(Random::Range(static_cast<int>(typeSounds.size())))]);
}

LOCURA_REGISTER(TextTypewriter) {
    c.Field("textComponent", &TextTypewriter::textComponent);
    c.Field("typeSounds", &TextTypewriter::typeSounds);
    c.Field("typingSpeed", &TextTypewriter::typingSpeed);
    c.Field("useSounds", &TextTypewriter::useSounds);
    c.Field("startOnAwake", &TextTypewriter::startOnAwake);
    c.Field("fullText", &TextTypewriter::fullText);
    c.Field("currentText", &TextTypewriter::currentText);
    c.Field("index", &TextTypewriter::index);
    c.Field("audioSource", &TextTypewriter::audioSource);
    c.Op("StartTyping", &TextTypewriter::StartTyping);
}
