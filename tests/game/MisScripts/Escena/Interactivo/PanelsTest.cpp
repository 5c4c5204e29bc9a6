/*
 * Checks the keypad panel and the readable note: how they open and close, what they do to the
 * player and what they trigger. Tests load a small scene, step a frame for start-up, then act
 * through the same routes as the game: button clicks, screen presses and walking in or out of the
 * trigger volume. Opening a panel takes movement and look away from the player, and closing gives
 * them back unless he died meanwhile. Results are read from component state, the recorded sound
 * events and the log.
 */
#include "game/MisScripts/Escena/Interactivo/NumberPanelOpener.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/Interactivo/NoteExtension.h"
#include "game/MisScripts/Escena/Interactivo/Notas.h"
#include "game/MisScripts/Escena/Interactivo/NumericKeypad.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/controller/CameraLook.h"
#include "game/controller/MovementController.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

#include <algorithm>

namespace locura::test {
namespace {

// The keypad prefab on a wall at the origin, its code 1987, lifting the password of a door.
constexpr const char* kPad = R"(
    { "id": "pad", "prefab": "prefabs/TecladoNumerico", "position": [0, 1.5, 0],
      "components": [ { "type": "NumericKeypad", "validCode": "1987", "targetDoor": { "ref": "door", "component": "Puertas" } } ] },
    { "id": "door", "components": [ { "type": "Puertas", "isNeededPass": true, "doorPass": "1987" } ] })";
// Where the player stands inside the keypad's (and the note's) trigger volume, and far away.
const glm::vec3 kNear{0, 0, -0.9f};
const glm::vec3 kFar{0, 0, -20};
// On the 1920x1080 screen: over the joystick area, and on the bare right half.
constexpr float kJoystickX = 200, kJoystickY = 200, kOpenX = 1500, kOpenY = 600;

class Panels : public PuzzleFixture {
protected:
    MovementController* Mover() { return player->GetComponent<MovementController>(); }
    CameraLook* Look() { return player->GetComponent<CameraLook>(); }
    // Frozen and Free are not opposites. A player with only one of movement and look enabled is
    // neither, so a half-done freeze or release fails an EXPECT_TRUE on either.
    bool Frozen() { return !Mover()->isMovementEnabled && !Look()->Enabled(); }
    bool Free() { return Mover()->isMovementEnabled && Look()->Enabled(); }
    /// Presses the keypad's buttons (opening its panel first): digits, 'A' accept, '<' delete.
    void Press(const std::string& keys) {
        // Harmless when the panel is already open, so Press can be called many times in one test.
        Get<NumberPanelOpener>("pad")->ShowPanel();
        for (char k : keys) {
            // Maps a key to the child object's id: '5' becomes "pad/b5".
            const std::string id = k == 'A' ? "pad/bAccept" : k == '<' ? "pad/bDelete" : std::string("pad/b") + k;
            Get<Button>(id)->Click();
        }
    }
    std::string Display() { return Get<Text>("pad/displayText")->text; }
};

TEST_F(Panels, TheKeypadAcceptsItsCodeAndDeniesEverythingElse) {
    struct Case {
        const char* keys;
        const char* display;
        const char* logged;  // "" for none
        bool doorCleared;
        int clicks, denials;
    };
    // Accept is not counted as a click, but delete is, even on an empty entry. In "1988<7A" the
    // delete leaves 198 and the 7 makes 1987, after five digits and one delete, so six clicks. In
    // "12A3" the denial empties the entry, so the 3 starts a new one and replaces DENIED. "19870A"
    // is denied because the fifth digit is kept and not cut off.
    const Case cases[] = {
        {"1987A", "", "Clave válida: 1987", true, 4, 0},
        {"19870A", "DENIED", "Clave incorrecta: 19870", false, 5, 1},
        {"A", "DENIED", "Clave incorrecta: ", false, 0, 1},
        {"12A3", "3", "Clave incorrecta: 12", false, 3, 1},
        {"A<", "DENIED", "Clave incorrecta: ", false, 1, 1},
        {"198<", "19", "", false, 4, 0},
        {"1988<7A", "", "Clave válida: 1987", true, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Cleared by hand for each case, or the "Clave" lines of earlier cases would add to the
        // counts below.
        log.Clear();
        Load(kPad);
        StepFrames(1);
        // Opened before the events are cleared, so the opening sound is gone and Press finds the
        // panel already open.
        Get<NumberPanelOpener>("pad")->ShowPanel();
        Events().Clear();
        Press(c.keys);
        EXPECT_EQ(Display(), c.display);
        // Counts any line with "Clave" first, so a second message of either kind fails even if the
        // expected one is there too.
        EXPECT_EQ(log.Count("Clave"), *c.logged ? 1 : 0);
        if (*c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1);
        }
        // The keypad only lifts the door's need for a password. Opening the door remains a
        // separate step.
        EXPECT_EQ(!Get<Puertas>("door")->IsNeededPass(), c.doorCleared);
        EXPECT_FALSE(Get<Puertas>("door")->IsOpen()) << "the keypad never opens the door";
        EXPECT_EQ(Started("keypad_beep"), c.clicks);
        EXPECT_EQ(Started("keypad_error"), c.denials);
        EXPECT_EQ(Started("keypad_ok"), c.doorCleared ? 1 : 0);
    }
}

TEST_F(Panels, ClicksSpreadTheirPitchAndResultsPlayAtPitchOne) {
    Load(kPad);
    StepFrames(1);
    for (int i = 0; i < 200; ++i) Press("5");
    // The entry is now 200 fives, which is not the code, so this accept gives the denial sound
    // checked at the end.
    Press("A");
    // Both start outside the pitch range, so if no beep was recorded the spread checks below fail
    // instead of passing on nothing.
    float low = 2, high = 0;
    for (const SoundEvent& e : Events().OfClip("keypad_beep")) {
        if (e.kind != SoundEventKind::Started) continue;
        low = std::min(low, e.pitch);
        high = std::max(high, e.pitch);
    }
    EXPECT_GE(low, 0.9f);
    EXPECT_LE(high, 1.1f);
    // With an even spread over 0.9 to 1.1, a tenth of the clicks fall below 0.92. The chance that
    // none of 200 does is 0.9 to the power of 200, less than one in a billion, so the random pitch
    // won't make this check flicker. The same holds for the upper end.
    EXPECT_LT(low, 0.92f);
    EXPECT_GT(high, 1.08f);
    ASSERT_NE(Events().First(SoundEventKind::Started, "keypad_error"), nullptr);
    EXPECT_FLOAT_EQ(Events().First(SoundEventKind::Started, "keypad_error")->pitch, 1.0f);
}

TEST_F(Panels, ASecondKeypadRemovesItselfAndBindsNothing) {
    // The two pads have different codes, so reading 1987 back from the instance shows that the
    // first keypad is still the registered one.
    Load(std::string(kPad) + R"(, { "id": "pad2", "prefab": "prefabs/TecladoNumerico", "position": [6, 1.5, 0],
                                    "components": [ { "type": "NumericKeypad", "validCode": "0000" } ] })");
    StepFrames(2);
    EXPECT_EQ(Object("pad2"), nullptr);
    ASSERT_NE(NumericKeypad::Instance(), nullptr);
    EXPECT_EQ(NumericKeypad::Instance()->validCode, "1987");
}

TEST_F(Panels, ThePanelFreezesThePlayerUntilItsCloseButtonAndKeepsTheEntry) {
    Load(kPad);
    StepFrames(1);
    auto* opener = Get<NumberPanelOpener>("pad");
    EXPECT_FALSE(Object("pad/panel")->ActiveSelf()) << "hidden on the first frame";
    opener->Interact();
    EXPECT_TRUE(opener->IsPanelOpen() && opener->IsUIOpen());
    EXPECT_TRUE(Object("pad/panel")->ActiveSelf());
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(Started("panel_open"), 1);
    // This is a second way to open the panel, and Press then calls ShowPanel as a third. Neither
    // may play the opening sound again.
    opener->ActivateObject();
    Press("19");
    EXPECT_EQ(Started("panel_open"), 1) << "opening an open panel does nothing";
    Get<Button>("pad/close")->Click();
    EXPECT_FALSE(opener->IsPanelOpen() || opener->IsUIOpen());
    EXPECT_FALSE(Object("pad/panel")->ActiveSelf());
    EXPECT_TRUE(Free());
    EXPECT_EQ(Started("panel_close"), 1);
    // Closing neither submits nor clears the digits, so a player who comes back goes on from "19".
    EXPECT_EQ(NumericKeypad::Instance()->GetCurrentCode(), "19");
}

// Only a press that starts outside the interface opens a panel: a finger on the joystick that
// walks the player away must not trap him in it.
TEST_F(Panels, OnlyATapOutsideTheInterfaceOpensThePanelWhileNear) {
    struct Case {
        const char* name;
        bool near, mouse;
        float x, y;
        bool opens;
    };
    // The last case presses the same point as the first, so distance alone makes the difference.
    // The joystick cases stand near, so there only the place of the press keeps the panel shut.
    const Case cases[] = {
        {"finger on the bare screen", true, false, kOpenX, kOpenY, true},
        {"finger on the joystick", true, false, kJoystickX, kJoystickY, false},
        {"mouse on the bare screen", true, true, kOpenX, kOpenY, true},
        {"mouse on the joystick", true, true, kJoystickX, kJoystickY, false},
        {"finger on the bare screen, far away", false, false, kOpenX, kOpenY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kPad);
        StepFrames(1);
        MovePlayer(c.near ? kNear : kFar);
        // Nearness comes from the trigger volume, so frames have to run at the new position before
        // the press.
        StepFrames(3);
        if (c.mouse) Click(c.x, c.y);
        else Tap(c.x, c.y);
        EXPECT_EQ(Get<NumberPanelOpener>("pad")->IsPanelOpen(), c.opens);
        EXPECT_EQ(Frozen(), c.opens);
    }
}

TEST_F(Panels, WalkingOutClosesAnOpenPanelAndLeavesAClosedOneAlone) {
    Load(kPad);
    StepFrames(1);
    auto* opener = Get<NumberPanelOpener>("pad");
    MovePlayer(kNear);
    StepFrames(3);
    Tap(kOpenX, kOpenY);
    ASSERT_TRUE(opener->IsPanelOpen());
    // No close button is pressed here; leaving the trigger volume alone must close the panel and
    // release the player.
    MovePlayer(kFar);
    StepFrames(3);
    EXPECT_FALSE(opener->IsPanelOpen());
    EXPECT_TRUE(Free());
    EXPECT_EQ(Started("panel_close"), 1);

    // Closing what is not open does nothing: no sound, and a frozen player stays frozen.
    MovePlayer(kNear);
    StepFrames(3);
    // Freezes the player by hand while the panel is closed, as if something else held him. Neither
    // walking out nor the direct ClosePanel may release him, and the close sound stays at the one
    // from the first half.
    Mover()->DisableMovement();
    Look()->SetEnabled(false);
    MovePlayer(kFar);
    StepFrames(3);
    opener->ClosePanel();
    EXPECT_EQ(Started("panel_close"), 1);
    EXPECT_FALSE(Mover()->isMovementEnabled);
    EXPECT_FALSE(Look()->Enabled());
}

TEST_F(Panels, APlayerWhoDiesWithThePanelOpenIsNotGivenHisLookBackByClosingIt) {
    Load(kPad);
    StepFrames(1);
    auto* opener = Get<NumberPanelOpener>("pad");
    opener->ShowPanel();
    // Enough to kill the player at once while the panel still holds him.
    player->GetComponent<LocuraSystem>()->IncrementarLocura(1000);
    StepFrames(2);
    // Ends the test if he survived, because closing the panel rightly frees a living player and
    // the checks below would then mean nothing.
    ASSERT_TRUE(player->GetComponent<LocuraSystem>()->isDead);
    opener->ClosePanel();
    EXPECT_FALSE(opener->IsPanelOpen());
    EXPECT_FALSE(Look()->Enabled());
    EXPECT_FALSE(Mover()->isMovementEnabled);
}

// A note on a table at the origin; its extension reveals two objects, wired on the note's close
// button in scene data as a level author does.
constexpr const char* kNote = R"(
    { "id": "note", "prefab": "prefabs/Nota", "position": [0, 0.8, 0] },
    { "id": "note/close", "components": [ { "type": "Button", "onClick": [
        { "target": { "ref": "extension", "component": "NoteExtension" }, "call": "OnCloseButtonClicked" } ] } ] },
    { "id": "extension", "components": [ { "type": "NoteExtension", "objectToActivate1": { "ref": "secret1" },
        "objectToActivate2": { "ref": "secret2" }, "notasScript": { "ref": "note", "component": "Notas" } } ] },
    { "id": "secret1" }, { "id": "secret2" })";

TEST_F(Panels, ANoteShowsUntilClosedAndItsExtensionRevealsAfterTheCloseOnce) {
    Load(kNote);
    StepFrames(1);
    auto* note = Get<Notas>("note");
    // The scene data doesn't mark the two objects inactive, so start-up has to hide them.
    // Otherwise the reveal after the close would prove nothing.
    EXPECT_FALSE(Object("secret1")->ActiveSelf());
    EXPECT_FALSE(Object("secret2")->ActiveSelf());
    EXPECT_FALSE(Object("note/panel")->ActiveSelf());
    MovePlayer(kNear);
    StepFrames(3);
    Tap(kOpenX, kOpenY);
    ASSERT_TRUE(note->IsNoteOpen() && note->IsUIOpen());
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(Object("note/textIngles")->ActiveInHierarchy());
    EXPECT_FALSE(Object("note/textRuso")->ActiveInHierarchy());
    // The screen is pressed again at the point that opened the note. The sound count would rise to
    // 2 if the note were opened anew.
    Tap(kOpenX, kOpenY);
    EXPECT_EQ(Started("paper_open"), 1) << "a tap while open does not reopen it";

    // One click runs both the note's own closing and the call wired in scene data. The extension
    // needs the note to be closed by the time its call arrives, so the order of the two matters.
    Get<Button>("note/close")->Click();
    EXPECT_FALSE(note->IsNoteOpen());
    EXPECT_TRUE(Free());
    EXPECT_EQ(Started("paper_close"), 1);
    EXPECT_TRUE(Object("secret1")->ActiveSelf()) << "the scene-data call ran after the note had closed";
    EXPECT_TRUE(Object("secret2")->ActiveSelf());
    EXPECT_EQ(log.Count(" el script Notas ha ejecutado close"), 1);

    // Hidden again by hand, so that a second reveal would be visible after the next close.
    Object("secret1")->Deactivate();
    note->ShowNote();
    Get<Button>("note/close")->Click();
    EXPECT_FALSE(Object("secret1")->ActiveSelf()) << "revealed only once";
    EXPECT_EQ(log.Count(" el script Notas ha ejecutado close"), 1);

    note->ShowNote();
    // The player has stood near since the first move, so this is a real exit from the volume,
    // although the note was shown by a direct call.
    MovePlayer(kFar);
    StepFrames(3);
    EXPECT_FALSE(note->IsNoteOpen()) << "walking out closes it";
    // Two closes by the button and one by walking out: each way plays the sound once.
    EXPECT_EQ(Started("paper_close"), 3);
    EXPECT_TRUE(Free());
}

// The "tv" object exists but has no components, so the reference leads to an object without a
// video player. The note must then fall back to its text.
TEST_F(Panels, ANoteWithAVideoButNoVideoPlayerShowsItsTextAndWarnsOnce) {
    Load(R"({ "id": "note", "prefab": "prefabs/Nota", "position": [0, 0.8, 0],
              "components": [ { "type": "BoxCollider" }, { "type": "BoxCollider" },
                              { "type": "Notas", "useVideoClip": true, "videoPlayer": { "ref": "tv" } } ] },
            { "id": "tv" })");
    StepFrames(1);
    auto* note = Get<Notas>("note");
    // Repeats the fallback to show that the warning comes once per note and not at each opening,
    // while the paper sound still plays all three times.
    for (int i = 0; i < 3; ++i) {
        note->ShowNote();
        note->CloseNote();
    }
    EXPECT_EQ(log.Count(LogLevel::Warn, "la nota muestra solo su texto"), 1);
    EXPECT_EQ(Started("paper_open"), 3);
}

} // namespace
} // namespace locura::test
