/*
 * Opens and closes a note around one flag, isOpenNote, which ShowNote() and CloseNote() test first
 * so that a repeated call does nothing. A use, a tap, the close button and leaving the volume all
 * end in one of these two methods. PanelPlayer does the work on the panel, the player and the
 * sound, and OnStart() has to prepare it before the first opening.
 */
#include "game/MisScripts/Escena/Interactivo/Notas.h"

#include "engine/core/Codec.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"

using namespace locura;

void Notas::OnStart() { player.Start(*this, notePanel, "notePanel", closeButton, [this] { CloseNote(); }); }

void Notas::OnFrame() {
    if (isPlayerNearby && !isOpenNote && PanelPlayer::TapStartedOutsideInterface()) ShowNote();
}

void Notas::ShowNote() {
    if (isOpenNote) return;
    isOpenNote = true;
    player.Show(*this, notePanel, noteShowSound);
    isUIOpen = true;
    if (useVideoClip && videoPlayer) PlayVideo();
}

void Notas::PlayVideo() {
    SceneObject* object = videoPlayer.Get();
    const TypeInfo* type = TypeRegistry::Find(kVideoType);
    Component* video = type ? FindComponentByTypeName(*object, kVideoType) : nullptr;
    std::string err;
    ReadContext ctx;
    // video is non-null only if the type was found, so testing it first keeps *type valid. A call
    // that succeeds ends the method here.
    if (video && TypeRegistry::Call(video, *type, "Play", nullptr, ctx, err)) return;
    // The note can be opened many times, but its video failure is reported once.
    if (warnedNoVideo) return;
    warnedNoVideo = true;
    Log::Warn("Notas en \"" + Object().Name() + "\": el vídeo de \"" + object->Name() +
              "\" no se puede reproducir (" + (video ? err : std::string("no hay VideoPlayer")) +
              "); la nota muestra solo su texto");
}

void Notas::CloseNote() {
    if (!isOpenNote) return;
    isOpenNote = false;
    player.Hide(*this, notePanel, noteCloseSound);
    isUIOpen = false;
}

void Notas::OnVolumeEnter(Collider& other) {
    if (other.Object().CompareTag("Player")) isPlayerNearby = true;
}

void Notas::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    isPlayerNearby = false;
    // CloseNote() returns at once when the note is not open, so merely walking past plays no sound
    // and does not touch the player's controls.
    CloseNote();
}

LOCURA_REGISTER(Notas) {
    c.Base<Items>().Base<IInteractable>();
    c.Field("notePanel", &Notas::notePanel);
    c.Field("closeButton", &Notas::closeButton);
    c.State("isPlayerNearby", &Notas::isPlayerNearby);
    c.State("isUIOpen", &Notas::isUIOpen);
    c.Field("useVideoClip", &Notas::useVideoClip);
    c.Field("videoPlayer", &Notas::videoPlayer);
    c.Field("noteShowSound", &Notas::noteShowSound);
    c.Field("noteCloseSound", &Notas::noteCloseSound);
    c.State("isOpenNote", &Notas::isOpenNote);
    c.Op("ShowNote", &Notas::ShowNote);
    c.Op("CloseNote", &Notas::CloseNote);
    c.Op("IsUIOpen", &Notas::IsUIOpen);
    c.Op("IsNoteOpen", &Notas::IsNoteOpen);
}
