/*
 * Taps a button on a test canvas and checks which event lists fire and how its image changes
 * colour. Every list gets a listener that adds a word to a shared journal, so one comparison
 * covers which events came, how often and in what order. Colour changes run over several frames as
 * routines on the button, and the tests count frames until the image shows the exact target
 * colour.
 */
#include "game/controller/MobileButton.h"

#include "engine/ui/PointerEvents.h"
#include "tests/game/controller/ControlsFixture.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

using Journal = std::vector<std::string>;

class ButtonRig : public ControlsFixture {
protected:
    static constexpr glm::vec2 kOnButton{1600, 200};
    static constexpr glm::vec4 kRed{1, 0, 0, 1};
    static constexpr glm::vec4 kWhite{1, 1, 1, 1};

    MobileButton* button = nullptr;
    Image* image = nullptr;
    Journal journal;

    // Mode, pressed colour and listeners are all in place before the first frame is stepped. A
    // test that changes the mode afterwards has to call OnChangeSettings for it to count.
    void Build(ButtonMode mode) {
        image = MakeImage("Button", {1500, 100}, {200, 200});
        button = image->Object().AddComponent<MobileButton>();
        button->m_ButtonMode = mode;
        button->m_OnPressedTransition = kRed;
        button->GetImage();
        Note(button->m_OnClicked, "clicked");
        Note(button->m_OnAfterClicked, "after");
        Note(button->m_OnToggleOn, "on");
        Note(button->m_OnToggleOff, "off");
        Note(button->m_OnButtonPressed, "pressed");
        Note(button->m_OnButtonReleased, "released");
        StepFrames(1);
    }
    void Note(EventList& list, std::string what) {
        // The word is captured by value because the listener is called long after this function
        // has returned.
        list.AddListener(*button, [this, what] { journal.push_back(what); });
    }
    /// Frames until the image shows `colour` exactly (at most 60).
    int FramesUntil(glm::vec4 colour) {
        for (int frames = 0; frames < 60; ++frames) {
            if (image->color == colour) return frames;
            StepFrames(1);
        }
        // -1 means the colour never came, which is why callers check for a result of at least 0.
        return -1;
    }
};

// Each journal holds everything since the start of the test, not just what the latest step added.
struct ModeCase {
    ButtonMode mode;
    Journal afterDown, afterUp, afterSecondTap;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << EnumName(c.mode); }
};

class ButtonModes : public ButtonRig, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ButtonModes, PressesFireTheModesLists) {
    const ModeCase& c = GetParam();
    Build(c.mode);
    Down(0, kOnButton);
    EXPECT_EQ(journal, c.afterDown);
    Up(0, kOnButton);
    EXPECT_EQ(journal, c.afterUp);
    Down(0, kOnButton);
    Up(0, kOnButton);
    StepFrames(1);
    EXPECT_EQ(journal, c.afterSecondTap);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonModes,
    ::testing::Values(
        // The after-click list follows one frame time later, whatever the finger does.
        ModeCase{ButtonMode::SingleTap, {"clicked"}, {"clicked", "after"}, {"clicked", "after", "clicked", "after"}},
        ModeCase{ButtonMode::Toggle, {"on"}, {"on"}, {"on", "off"}},
        ModeCase{ButtonMode::PressAndRelease, {"pressed"}, {"pressed", "released"},
                 {"pressed", "released", "pressed", "released"}}));

TEST_F(ButtonRig, ToggleStateFlipsOnEveryPress) {
    Build(ButtonMode::Toggle);
    // Pressing flips the state and lifting leaves it alone, so three taps from off give on, off,
    // on.
    for (bool expected : {true, false, true}) {
        Down(0, kOnButton);
        Up(0, kOnButton);
        EXPECT_EQ(button->m_isTogglePressed, expected);
    }
    EXPECT_EQ(journal, (Journal{"on", "off", "on"}));
}

TEST_F(ButtonRig, OnChangeSettingsSwitchesTheActions) {
    Build(ButtonMode::PressAndRelease);
    // Writing the field alone leaves the old actions in force, so the next tap still reports a
    // press and a release.
    button->m_ButtonMode = ButtonMode::Toggle;
    Down(0, kOnButton);
    Up(0, kOnButton);
    EXPECT_EQ(journal, (Journal{"pressed", "released"})) << "the mode takes effect on OnChangeSettings only";
    button->OnChangeSettings();
    Down(0, kOnButton);
    Up(0, kOnButton);
    EXPECT_EQ(journal, (Journal{"pressed", "released", "on"}));
}

TEST_F(ButtonRig, ColourChangesReachTheirTargetExactly) {
    Build(ButtonMode::PressAndRelease);
    Down(0, kOnButton);
    EXPECT_NE(image->color, kWhite) << "the change starts in the frame of the press";
    EXPECT_NE(image->color, kRed);
    const int pressFrames = FramesUntil(kRed);
    // The frame of the press has already taken the first step of the change, so fewer than the
    // full six frames may remain.
    EXPECT_GE(pressFrames, 4);  // 0.1 s at 1/60 s a frame
    EXPECT_LE(pressFrames, 6);
    StepFrames(1);  // the change ends one frame time after its last step
    EXPECT_EQ(button->m_TransitionTimeElapse, 0);
    EXPECT_EQ(button->RunningRoutineCount(), 0);

    Up(0, kOnButton);
    const int releaseFrames = FramesUntil(kWhite);
    EXPECT_EQ(releaseFrames, pressFrames);
}

TEST_F(ButtonRig, AToggleThatIsOnShowsItsPressedColour) {
    Build(ButtonMode::Toggle);
    Down(0, kOnButton);
    Up(0, kOnButton);
    EXPECT_GE(FramesUntil(kRed), 0) << "on: the pressed colour stays after the finger lifts";
    // 20 frames are a third of a second, over three times the length of a change, so a delayed
    // return to white would have shown by now.
    StepFrames(20);
    EXPECT_EQ(image->color, kRed);
    Down(0, kOnButton);
    Up(0, kOnButton);
    EXPECT_GE(FramesUntil(kWhite), 0) << "off again: the released colour";
}

TEST_F(ButtonRig, AnInterruptedChangeIsAnsweredWithTheTimeItHadRun) {
    Build(ButtonMode::PressAndRelease);
    Down(0, kOnButton);
    // An undisturbed change is timed first as the yardstick, and the image is brought back to
    // white so that the second press starts from the same colour.
    const int fullFrames = FramesUntil(kRed);
    Up(0, kOnButton);
    FramesUntil(kWhite);

    Down(0, kOnButton);
    StepFrames(1);  // two frames of a six-frame change
    Up(0, kOnButton);
    // Only two frames had run towards red, so the return should need about two. A release that
    // always took the full time would fail the limit below.
    const int answerFrames = FramesUntil(kWhite);
    EXPECT_GE(answerFrames, 0);
    EXPECT_LT(answerFrames, fullFrames - 1) << "the way back takes about as long as the way there";
    // Ten frames outlast a whole change, so the cut-off press would have painted red again if it
    // were still running.
    StepFrames(10);
    EXPECT_EQ(image->color, kWhite) << "no older change comes back to repaint it";
}

TEST_F(ButtonRig, WithoutAnImageTheListsStillFire) {
    Build(ButtonMode::PressAndRelease);
    // The button loses its reference, but the image itself still exists, so its unchanged colour
    // can be checked.
    button->m_Image = nullptr;
    Down(0, kOnButton);
    Up(0, kOnButton);
    EXPECT_EQ(journal, (Journal{"pressed", "released"}));
    EXPECT_EQ(image->color, kWhite);
}

} // namespace
} // namespace locura::test
