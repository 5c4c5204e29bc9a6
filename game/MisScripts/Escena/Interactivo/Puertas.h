// The lockable door. It never moves itself: it sets "Open" / "Close" and fires "CantOpen" on
// its own Animator, whose clips call OpenSound / CloseSound (or the special pair) back by
// animation events. A use runs the key check, then the password check, then toggles.
// Scene data: isNeedKey, doorPass, doorOpenSound, doorCloseSound, doorLockSound,
// doorSpecialOpenSound, doorSpecialCloseSound, isNeededPass, isDoorOpen.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

#include <string>

namespace locura {
class Animator;
}

class Puertas final : public Items, public IInteractable {
public:
    static constexpr const char* kOpenFlag = "Open";
    static constexpr const char* kCloseFlag = "Close";
    static constexpr const char* kCantOpenTrigger = "CantOpen";

    bool isNeedKey = false;
    std::string doorPass;
    locura::AudioClipPtr doorOpenSound;
    locura::AudioClipPtr doorCloseSound;
    locura::AudioClipPtr doorLockSound;
    locura::AudioClipPtr doorSpecialOpenSound;
    locura::AudioClipPtr doorSpecialCloseSound;
    bool isNeededPass = false;
    bool isPasswordEntered = false;
    bool isOpen = false;
    bool isDoorOpen = false;
    locura::Ref<locura::Animator> animator;

    bool IsNeedKey() const { return isNeedKey; }
    void SetIsNeedKey(bool value) { isNeedKey = value; }
    bool IsNeededPass() const { return isNeededPass; }
    void SetIsNeededPass(bool value) { isNeededPass = value; }
    bool IsOpen() const { return isOpen; }
    void SetIsOpen(bool value) { isOpen = value; }
    bool IsDoorOpen() const { return isDoorOpen; }
    bool IsPasswordEntered() const { return isPasswordEntered; }

    void Interact() override { OpenClose(); }
    void ActivateObject() override { OpenClose(); }
    /// Toggles through every check: what other scripts call.
    void OpenClose() { AttemptToOpen(); }
    void AttemptToOpen();
    /// Opens without checks.
    void OpenDoor();
    /// Closes without checks when open; nothing when closed.
    void Close();
    /// "CantOpen" and the lock clip; the state does not change.
    void Locked();
    /// Whether the keypad's current entry is this door's pass (false without a keypad).
    bool CheckPassword() const;

    void OpenSound() { Play(doorOpenSound); }
    void CloseSound() { Play(doorCloseSound); }
    void SpecialOpenSound() { Play(doorSpecialOpenSound); }
    void SpecialCloseSound() { Play(doorSpecialCloseSound); }

    void OnStart() override;

private:
    bool KeyFits() const;
    void CloseFlags();
    void SetFlags(bool open);
    void Play(const locura::AudioClipPtr& clip);
    bool warnedNoSound = false;
};
