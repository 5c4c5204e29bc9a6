/*
 * Keeps the sound settings in one function-local static behind plain accessors. SetOutputFile
 * alone reaches further: when a World exists, it has that World's audio system open the file at
 * once.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace locura {
namespace {

struct Settings {
    AudioOutput output = AudioOutput::Virtual;
    std::string deviceName;
    std::string outputFile;
    bool logEvents = false;
};

Settings& S() {
    static Settings settings;
    return settings;
}

} // namespace

void Audio::SetOutput(AudioOutput output) { S().output = output; }
AudioOutput Audio::Output() { return S().output; }
void Audio::SetDeviceName(const std::string& name) { S().deviceName = name; }
const std::string& Audio::DeviceName() { return S().deviceName; }

bool Audio::SetOutputFile(const std::string& path, std::string* error) {
    World* world = World::CurrentOrNull();
    if (!world) {
        S().outputFile = path;
        return true;
    }
    // Made before the path is stored, so its constructor does not try the file as well.
    AudioSystem& audio = AudioSystem::Of(*world);
    S().outputFile = path;
    std::string reason;
    if (audio.WriteTo(path, reason)) return true;
    // A path that failed is not kept, and the one set before it is not put back.
    S().outputFile.clear();
    if (error) *error = reason;
    else Log::Error("Audio: " + reason);
    return false;
}

const std::string& Audio::OutputFile() { return S().outputFile; }
namespace {
// Stands outside Settings because ResetSettings replaces that whole struct.
bool recordEvents = false;
} // namespace

void Audio::SetRecordEvents(bool record) { recordEvents = record; }
bool Audio::RecordEvents() { return recordEvents; }
void Audio::SetLogEvents(bool log) { S().logEvents = log; }
bool Audio::LogEvents() { return S().logEvents; }
void Audio::ResetSettings() { S() = Settings{}; }

} // namespace locura
