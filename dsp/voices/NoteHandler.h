#pragma once

// MIDI note and controller handling: voice allocation and stealing, mono legato with
// its held-key list, the sustain pedal, all-notes-off, pitch bend and the mod wheel.
//
// How the engine uses it:
//  - owns one NoteHandler beside its voices and smoothers (a value-initialised
//    NoteHandler is the state of a new engine);
//  - between rendered spans, at each event's sample position, calls
//    `handleMidi (bytes, size, voices, settings, smoothers[9], smoothers[10])`
//    with the current settings snapshot; smoother 9 (bend, semitones) and smoother 10
//    (mod wheel) get new targets there;
//  - in applySnapshot, sets smoother 9's target to `bendNormalised * settings.bendRangeSemitones`;
//  - on engine reset calls `reset()` (keeps noteCounter and bendNormalised).
// Audio thread only; allocation-free and noexcept.

#include "dsp/EngineConstants.h"
#include "dsp/EngineSettings.h"
#include "dsp/blocks/Smoother.h"
#include "dsp/voices/Voice.h"

#include <array>
#include <cstdint>
#include <optional>

namespace nimbra::dsp
{
enum class VoiceMode : int32_t
{
    Poly = 0,
    MonoLegato = 1
};

struct NoteHandler
{
    static constexpr int maxHeldNotes = 16;

    uint64_t noteCounter = 0;            // note-ons so far; the newest voice has the largest startOrder
    std::optional<float> lastNote;       // where the next glide starts from
    bool sustainPedal = false;           // controller 64 is down
    std::array<uint8_t, maxHeldNotes> heldNotes {}; // mono mode: keys held, oldest first
    int32_t heldCount = 0;
    float bendNormalised = 0.0f;         // -1..1

    // One MIDI message, status byte first, any channel. Messages shorter than their
    // status needs and unknown messages are ignored.
    void handleMidi (const uint8_t* bytes, int size, std::array<Voice, maxVoices>& voices, const EngineSettings& settings,
                     Smoother& bendSemitones, Smoother& modWheel) noexcept;

    // Engine reset: forget keys, pedal and glide origin.
    void reset() noexcept
    {
        heldCount = 0;
        sustainPedal = false;
        lastNote.reset();
    }

    void noteOn (uint8_t note, float velocity, std::array<Voice, maxVoices>& voices, const EngineSettings& settings) noexcept;
    void noteOff (uint8_t note, std::array<Voice, maxVoices>& voices, const EngineSettings& settings) noexcept;
    void controller (int number, float value, std::array<Voice, maxVoices>& voices, Smoother& modWheel) noexcept;
    void pitchBend (int lsb, int msb, const EngineSettings& settings, Smoother& bendSemitones) noexcept;

private:
    void startVoice (Voice& voice, uint8_t note, float velocity, const EngineSettings& settings) noexcept;
    void removeHeld (uint8_t note) noexcept;
    static int pickPolyVoice (const std::array<Voice, maxVoices>& voices, uint8_t note) noexcept;
};
} // namespace nimbra::dsp
