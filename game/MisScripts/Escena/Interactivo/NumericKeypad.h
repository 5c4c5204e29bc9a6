// The on-screen keypad of a code panel: ten digits, delete, accept and a display. Accepting
// the valid code lifts the password requirement of the target door (it does not open it);
// anything else shows "DENIED". One per scene: the first live keypad registers on creation
// and a newcomer removes its own object. Doors read the current entry for their own test.
// Scene data: displayText, currentCode, button0 ... button9, buttonDelete, buttonAccept,
// targetDoor, panelSeguridad (its AudioSource plays the keypad's sounds), buttonPitchVariation,
// buttonSound, deniedSound, correctSound, validCode.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <functional>
#include <string>

namespace locura {
class AudioSource;
class Button;
class SceneObject;
class Text;
}
class Puertas;

class NumericKeypad final : public locura::Component {
public:
    static constexpr const char* kDenied = "DENIED";
    static constexpr const char* kValidLog = "Clave válida: ";
    static constexpr const char* kInvalidLog = "Clave incorrecta: ";

    /// The registered keypad of the current scene, or nullptr.
    static NumericKeypad* Instance() { return instance.Get(); }

    locura::Ref<locura::Text> displayText;
    std::string currentCode;
    locura::Ref<locura::Button> button0, button1, button2, button3, button4, button5, button6, button7, button8, button9;
    locura::Ref<locura::Button> buttonDelete;
    locura::Ref<locura::Button> buttonAccept;
    locura::Ref<Puertas> targetDoor;
    locura::Ref<locura::SceneObject> panelSeguridad;
    float buttonPitchVariation = 0.1f;
    locura::AudioClipPtr buttonSound;
    locura::AudioClipPtr deniedSound;
    locura::AudioClipPtr correctSound;
    locura::Ref<locura::AudioSource> panelAudioSource;
    std::string validCode = "1234";

    void AddNumber(int number);
    void DeleteLastDigit();
    void CheckCode();
    void UpdateDisplay();
    bool IsCodeValid(const std::string& code) const { return code == validCode; }
    std::string GetCurrentCode() const { return currentCode; }
    /// Plays on the panel's source, cutting off what plays there; the button click gets a
    /// random pitch within buttonPitchVariation of 1, every other clip pitch 1.
    void PlayButtonSound(locura::AudioClipPtr clip);
    void PlaySound(locura::AudioClipPtr clip);

    void OnCreate() override;
    void OnStart() override;

private:
    std::array<locura::Button*, 10> DigitButtons() const;
    void Bind(locura::Button* button, const char* name, std::function<void()> action);
    void ShowOnDisplay(const std::string& text);
    void PlayAt(locura::AudioClipPtr clip, float pitch);

    static inline locura::Ref<NumericKeypad> instance;
};
