/*
 * Decides whether a use of the door succeeds and turns the result into animator flags.
 * AttemptToOpen runs the checks and ends in Locked, OpenDoor or CloseFlags; the last two change
 * isOpen, isDoorOpen and the animator's flags together. The flags need the animator that OnStart
 * looks up; without one the door's own state still toggles.
 */
#include "game/MisScripts/Escena/Interactivo/Puertas.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/MisScripts/Escena/Interactivo/NumericKeypad.h"
#include "game/MisScripts/Escena/Managers/LlaveInventario.h"
#include "game/MisScripts/Escena/Interactivo/ActionSound.h"

#include <optional>

using namespace locura;

void Puertas::OnStart() {
    animator = GetComponent<Animator>();
    if (!animator) Log::Warn("Puertas en \"" + Object().Name() + "\": no hay Animator en la puerta; no se mueve");
}

void Puertas::AttemptToOpen() {
    // The key is checked on every use, closing included, so a door that needs one stays as it is
    // when the key is no longer held.
    if (isNeedKey && !KeyFits()) {
        Locked();
        return;
    }
    // The password is asked for until it matches once: isPasswordEntered then stays set, and later
    // uses skip the keypad even if its entry has changed.
    if (isNeededPass && !isPasswordEntered) {
        if (!CheckPassword()) {
            Locked();
            return;
        }
        isPasswordEntered = true;
    }
    // isOpen alone picks the direction. SetIsOpen changes it without touching the animator, and
    // the next use goes by the new value.
    if (!isOpen) OpenDoor();
    else CloseFlags();
}

// The same doorPass names the key here and is the code in CheckPassword, so a door that asks for
// both needs a key and a keypad entry of equal text. No inventory counts as no key.
bool Puertas::KeyFits() const {
    LlaveInventario* inventory = LlaveInventario::Instance();
    if (!inventory) return false;
    const std::optional<std::string> held = inventory->GetKeyWithPath(doorPass);
    return held && *held == doorPass;
}

void Puertas::OpenDoor() {
    isOpen = true;
    SetFlags(true);
    isDoorOpen = true;
}

void Puertas::Close() {
    // Leaves a door that was never opened with its Close flag untouched; CloseFlags would set it.
    if (!isOpen) return;
    CloseFlags();
}

void Puertas::CloseFlags() {
    isOpen = false;
    SetFlags(false);
    isDoorOpen = false;
}

// Keeps the two flags opposite: opening gives Open true and Close false, closing gives the
// reverse.
void Puertas::SetFlags(bool open) {
    Animator* a = animator.Get();
    if (!a) return;
    a->SetBool(kOpenFlag, open);
    a->SetBool(kCloseFlag, !open);
}

void Puertas::Locked() {
    if (Animator* a = animator.Get()) a->SetTrigger(kCantOpenTrigger);
    Play(doorLockSound);
}

bool Puertas::CheckPassword() const {
    const NumericKeypad* keypad = NumericKeypad::Instance();
    return keypad && keypad->GetCurrentCode() == doorPass;
}

void Puertas::Play(const AudioClipPtr& clip) { PlayActionSound(clip, *this, warnedNoSound); }

LOCURA_REGISTER(Puertas) {
    c.Base<Items>().Base<IInteractable>();
    c.Field("isNeedKey", &Puertas::isNeedKey);
    c.Field("doorPass", &Puertas::doorPass);
    c.Field("doorOpenSound", &Puertas::doorOpenSound);
    c.Field("doorCloseSound", &Puertas::doorCloseSound);
    c.Field("doorLockSound", &Puertas::doorLockSound);
    c.Field("doorSpecialOpenSound", &Puertas::doorSpecialOpenSound);
    c.Field("doorSpecialCloseSound", &Puertas::doorSpecialCloseSound);
    c.Field("isNeededPass", &Puertas::isNeededPass);
    c.State("isPasswordEntered", &Puertas::isPasswordEntered);
    c.State("isOpen", &Puertas::isOpen);
    c.Field("isDoorOpen", &Puertas::isDoorOpen);
    c.Property("IsNeedKey", &Puertas::IsNeedKey, &Puertas::SetIsNeedKey);
    c.Property("IsNeededPass", &Puertas::IsNeededPass, &Puertas::SetIsNeededPass);
    c.Property("IsOpen", &Puertas::IsOpen, &Puertas::SetIsOpen);
    c.Property("IsDoorOpen", &Puertas::IsDoorOpen, nullptr);
    c.Op("OpenClose", &Puertas::OpenClose);
    c.Op("AttemptToOpen", &Puertas::AttemptToOpen);
    c.Op("OpenDoor", &Puertas::OpenDoor);
    c.Op("Close", &Puertas::Close);
    c.Op("Locked", &Puertas::Locked);
    c.Op("CheckPassword", &Puertas::CheckPassword);
    c.Op("OpenSound", &Puertas::OpenSound);
    c.Op("CloseSound", &Puertas::CloseSound);
    c.Op("SpecialOpenSound", &Puertas::SpecialOpenSound);
    c.Op("SpecialCloseSound", &Puertas::SpecialCloseSound);
}
