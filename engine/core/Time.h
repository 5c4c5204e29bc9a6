// The clocks of the frame loop. Frame time = real frame time x time scale, capped at 0.1 s;
// the game clock sums frame times; real time never stops. The World advances them.
#pragma once

namespace locura {

class Time {
public:
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr float kMaxFrameTime = 0.1f;

    /// Game time of the last frame (seconds, scaled).
    static float DeltaTime() { return deltaTime; }
    /// Real time of the last frame (seconds, unscaled).
    static float RealDeltaTime() { return realDeltaTime; }
    /// Game time since start; stands still while the time scale is 0.
    static double Clock() { return clock; }
    /// Real time since start.
    static double RealTime() { return realTime; }
    static float TimeScale() { return timeScale; }
    static void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
    /// Number of the current frame (1 during the first frame).
    static long FrameCount() { return frame; }

    /// Starts a new frame with `realSeconds` of real time passed.
    static void BeginFrame(float realSeconds);
    /// Back to the start: clocks at 0, scale 1, frame 0.
    static void Reset();

private:
    static inline float deltaTime = 0;
    static inline float realDeltaTime = 0;
    static inline double clock = 0;
    static inline double realTime = 0;
    static inline float timeScale = 1;
    static inline long frame = 0;
};

} // namespace locura
