// Process-wide sound settings, read when a World's audio system is made: which backend it opens,
// the WAV file a run is mixed into, and whether sound events also go to the log.
#pragma once
#include <string>

namespace locura {

enum class AudioOutput {
    Virtual,  // no device: voices keep time only (tests, headless runs)
    Device,   // OpenAL Soft; falls back to Virtual with one warning when no device opens
};

class Audio {
public:
    static void SetOutput(AudioOutput output);
    static AudioOutput Output();
    /// The OpenAL device to open ("" for the default one).
    static void SetDeviceName(const std::string& name);
    static const std::string& DeviceName();

    /// Mixes everything played from now on into `path` (44.1 kHz, 16-bit stereo WAV; the file is
    /// complete after every frame and closed when the World ends). The file takes the place of a
    /// device: the current World's audio system switches to the virtual backend. "" stops writing.
    /// Returns false when the file cannot be made; the reason goes to `error` if given, else to
    /// the log. With no World yet, the file opens when the first audio system is made.
    static bool SetOutputFile(const std::string& path, std::string* error = nullptr);
    static const std::string& OutputFile();

    /// Writes every sound event as an INFO line too ("Sound started: breath on Player (...)").
    static void SetLogEvents(bool log);
    static bool LogEvents();

    /// Keeps every sound event in the audio system's recorder (AudioSystem::Events) for tests
    /// to read. Off unless asked for, so a long game keeps no record nobody reads; the test
    /// binaries switch it on. ResetSettings leaves it as it is.
    static void SetRecordEvents(bool record);
    static bool RecordEvents();

    /// Back to the defaults: virtual output, no file, no event lines.
    static void ResetSettings();
};

} // namespace locura
