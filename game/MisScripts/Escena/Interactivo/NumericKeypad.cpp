/*
 * Collects digits into currentCode, shows them and tests them against validCode when accept is
 * pressed. OnCreate() settles which keypad is the registered one and finds the sound source;
 * OnStart() then connects the buttons, so it relies on that choice. The button actions change the
 * entry and refresh the display through UpdateDisplay(), while CheckCode() writes its verdict
 * straight to the display and empties the entry. All sounds share one source through PlayAt().
 */
#include "game/MisScripts/Escena/Interactivo/NumericKeypad.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"

using namespace locura;

void NumericKeypad::OnCreate() {
    // The later keypad leaves the registered one in place and only marks its own object for
    // removal. It exists until the frame ends, which is why OnStart() tests instance again.
    if (instance && instance.Get() != this) Object().DestroyAtEndOfFrame();
    else instance = this;
    if (SceneObject* panel = panelSeguridad.Get()) panelAudioSource = panel->GetComponent<AudioSource>();
}

void NumericKeypad::OnStart() {
    if (instance.Get() != this) return;  // a newcomer on its way out binds nothing
    const std::array<Button*, 10> digits = DigitButtons();
    // The array index is the digit, so DigitButtons() must keep its order. Each action captures
    // its digit by value, as the loop variable is gone when the button is pressed.
    for (int digit = 0; digit < 10; ++digit) {
        const std::string name = "button" + std::to_string(digit);
        Bind(digits[digit], name.c_str(), [this, digit] {
            AddNumber(digit);
            PlayButtonSound(buttonSound);
        });
    }
    Bind(buttonDelete.Get(), "buttonDelete", [this] {
        DeleteLastDigit();
        PlayButtonSound(buttonSound);
    });
    // No click sound is added here: CheckCode() plays its verdict on the same source, and the two
    // would cut each other off.
    Bind(buttonAccept.Get(), "buttonAccept", [this] { CheckCode(); });
    if (!displayText) Log::Warn("NumericKeypad en \"" + Object().Name() + "\": falta displayText; la entrada no se ve");
    UpdateDisplay();
}

std::array<Button*, 10> NumericKeypad::DigitButtons() const {
    return {button0.Get(), button1.Get(), button2.Get(), button3.Get(), button4.Get(),
            button5.Get(), button6.Get(), button7.Get(), button8.Get(), button9.Get()};
}

void NumericKeypad::Bind(Button* button, const char* name, std::function<void()> action) {
    if (!button) {
        Log::Warn("NumericKeypad en \"" + Object().Name() + "\": falta " + name + "; ese botón no hace nada");
        return;
    }
    // The action uses a plain pointer to the keypad, so the Ref is tested first in case the button
    // outlives it.
    button->AddListener([self = Ref<Component>(this), action = std::move(action)] {
        if (self) action();
    });
}

void NumericKeypad::AddNumber(int number) {
    // The entry is text, not a number, so leading zeros count: 0 then 7 gives "07", which differs
    // from "7".
    currentCode += std::to_string(number);
    UpdateDisplay();
}

void NumericKeypad::DeleteLastDigit() {
    if (currentCode.empty()) return;
    currentCode.pop_back();
    UpdateDisplay();
}

void NumericKeypad::CheckCode() {
    if (IsCodeValid(currentCode)) {
        ShowOnDisplay("");
        Log::Info(kValidLog + currentCode);
        PlaySound(correctSound);
        if (Puertas* door = targetDoor.Get()) door->SetIsNeededPass(false);
    } else {
        // The message stays after the entry is emptied, because the display is not refreshed
        // below. Pressing 5 next makes the entry "5" and replaces it; delete on the empty entry
        // returns early and leaves it showing.
        ShowOnDisplay(kDenied);
        PlaySound(deniedSound);
        Log::Info(kInvalidLog + currentCode);
    }
    // Both outcomes empty the entry, and only after the log lines have used it, so the next
    // attempt starts from nothing.
    currentCode.clear();
}

void NumericKeypad::UpdateDisplay() { ShowOnDisplay(currentCode); }

void NumericKeypad::ShowOnDisplay(const std::string& text) {
    if (Text* display = displayText.Get()) display->SetText(text);
}

void NumericKeypad::PlayButtonSound(AudioClipPtr clip) {
    const bool isClick = clip && clip == buttonSound;
    // A variation of 0.1 gives a click pitch between 0.9 and 1.1. An unset clip never counts as
    // the click, even if buttonSound is unset too.
    const float pitch = isClick ? Random::Range(1 - buttonPitchVariation, 1 + buttonPitchVariation) : 1.0f;
    PlayAt(std::move(clip), pitch);
}

void NumericKeypad::PlaySound(AudioClipPtr clip) { PlayAt(std::move(clip), 1); }

void NumericKeypad::PlayAt(AudioClipPtr clip, float pitch) {
    AudioSource* source = panelAudioSource.Get();
    if (!source || !clip) return;
    // Set for each sound, or the random pitch of the last click would carry over to the verdict
    // sounds.
    source->pitch = pitch;
    source->clip = std::move(clip);
    source->Play();
}

LOCURA_REGISTER(NumericKeypad) {
    c.Field("displayText", &NumericKeypad::displayText);
    c.Field("currentCode", &NumericKeypad::currentCode);
    c.Field("button0", &NumericKeypad::button0);
    c.Field("button1", &NumericKeypad::button1);
    c.Field("button2", &NumericKeypad::button2);
    c.Field("button3", &NumericKeypad::button3);
    c.Field("button4", &NumericKeypad::button4);
    c.Field("button5", &NumericKeypad::button5);
    c.Field("button6", &NumericKeypad::button6);
    c.Field("button7", &NumericKeypad::button7);
    c.Field("button8", &NumericKeypad::button8);
    c.Field("button9", &NumericKeypad::button9);
    c.Field("buttonDelete", &NumericKeypad::buttonDelete);
    c.Field("buttonAccept", &NumericKeypad::buttonAccept);
    c.Field("targetDoor", &NumericKeypad::targetDoor);
    c.Field("panelSeguridad", &NumericKeypad::panelSeguridad);
    c.Field("buttonPitchVariation", &NumericKeypad::buttonPitchVariation);
    c.Field("buttonSound", &NumericKeypad::buttonSound);
    c.Field("deniedSound", &NumericKeypad::deniedSound);
    c.Field("correctSound", &NumericKeypad::correctSound);
    c.State("panelAudioSource", &NumericKeypad::panelAudioSource);
    c.Field("validCode", &NumericKeypad::validCode);
    c.Op("AddNumber", &NumericKeypad::AddNumber);
    c.Op("DeleteLastDigit", &NumericKeypad::DeleteLastDigit);
    c.Op("CheckCode", &NumericKeypad::CheckCode);
    c.Op("UpdateDisplay", &NumericKeypad::UpdateDisplay);
    c.Op("IsCodeValid", &NumericKeypad::IsCodeValid);
    c.Op("GetCurrentCode", &NumericKeypad::GetCurrentCode);
    c.Op("PlayButtonSound", &NumericKeypad::PlayButtonSound);
    c.Op("PlaySound", &NumericKeypad::PlaySound);
}
