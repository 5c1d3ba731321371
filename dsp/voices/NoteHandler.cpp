#include "dsp/voices/NoteHandler.h"

#include <algorithm>

namespace nimbra::dsp
{
namespace
{
constexpr float glideThreshold = 0.001f; // seconds; shorter glides jump

bool glides (const EngineSettings& settings) noexcept
{
    return settings.glideSeconds > glideThreshold;
}

// Legato: the sounding mono voice moves to a new key without a new attack.
void moveLegato (Voice& voice, uint8_t note, const EngineSettings& settings) noexcept
{
    voice.note = note;
    voice.targetPitch = static_cast<float> (note);
    if (! glides (settings))
        voice.pitch = static_cast<float> (note);
}
} // namespace

void NoteHandler::handleMidi (const uint8_t* bytes, int size, std::array<Voice, maxVoices>& voices,
                              const EngineSettings& settings, Smoother& bendSemitones, Smoother& modWheel) noexcept
{
    // Every message handled here carries two data bytes.
    if (bytes == nullptr || size < 3)
        return;

    const int kind = bytes[0] & 0xF0; // the channel is ignored: every channel plays
    // Data bytes are 7-bit; a malformed high bit must not reach the note numbers.
    const uint8_t first = bytes[1] & 0x7F;
    const uint8_t second = bytes[2] & 0x7F;

    switch (kind)
    {
        case 0x90:
            if (second != 0)
                noteOn (first, static_cast<float> (second) * 0.007874016f, voices, settings);
            else
                noteOff (first, voices, settings);
            break;
        case 0x80: noteOff (first, voices, settings); break;
        case 0xB0: controller (first, static_cast<float> (second) / 127.0f, voices, modWheel); break;
        case 0xE0: pitchBend (first, second, settings, bendSemitones); break;
        default: break;
    }
}

int NoteHandler::pickPolyVoice (const std::array<Voice, maxVoices>& voices, uint8_t note) noexcept
{
    // The same note's voice first, held or releasing, so a repeated key never stacks.
    for (int k = 0; k < maxVoices; ++k)
        if (voices[k].active && voices[k].note == note)
            return k;

    for (int k = 0; k < maxVoices; ++k)
        if (! voices[k].active)
            return k;

    // Steal the quietest releasing voice; a later voice wins only when strictly quieter.
    int quietest = -1;
    for (int k = 0; k < maxVoices; ++k)
        if (voices[k].ampEnv.stage == EnvStage::Release
            && (quietest < 0 || voices[k].ampEnv.level < voices[quietest].ampEnv.level))
            quietest = k;
    if (quietest >= 0)
        return quietest;

    int oldest = 0;
    for (int k = 1; k < maxVoices; ++k)
        if (voices[k].startOrder < voices[oldest].startOrder)
            oldest = k;
    return oldest;
}

void NoteHandler::startVoice (Voice& voice, uint8_t note, float velocity, const EngineSettings& settings) noexcept
{
    // With glide on, every new voice slides from the previously played note, also in poly.
    const float startPitch = glides (settings) && lastNote.has_value() ? *lastNote : static_cast<float> (note);
    voice.start (note, velocity, startPitch, noteCounter, settings);
}

void NoteHandler::removeHeld (uint8_t note) noexcept
{
    const auto end = heldNotes.begin() + heldCount;
    const auto it = std::find (heldNotes.begin(), end, note);
    if (it == end)
        return;
    std::copy (it + 1, end, it);
    --heldCount;
}

void NoteHandler::noteOn (uint8_t note, float velocity, std::array<Voice, maxVoices>& voices,
                          const EngineSettings& settings) noexcept
{
    ++noteCounter;

    if (static_cast<VoiceMode> (settings.voiceMode) != VoiceMode::MonoLegato)
    {
        startVoice (voices[static_cast<size_t> (pickPolyVoice (voices, note))], note, velocity, settings);
        lastNote = static_cast<float> (note);
        return;
    }

    // Mono: last-pressed priority. With the list full the key still plays, unlisted.
    removeHeld (note);
    if (heldCount < maxHeldNotes)
        heldNotes[static_cast<size_t> (heldCount++)] = note;

    // Leftovers from poly playing.
    for (int k = 1; k < maxVoices; ++k)
        if (voices[k].gate)
            voices[k].release();

    Voice& mono = voices[0];
    if (mono.active && mono.gate)
        moveLegato (mono, note, settings);
    else
        startVoice (mono, note, velocity, settings);
    lastNote = static_cast<float> (note);
}

void NoteHandler::noteOff (uint8_t note, std::array<Voice, maxVoices>& voices, const EngineSettings& settings) noexcept
{
    if (static_cast<VoiceMode> (settings.voiceMode) != VoiceMode::MonoLegato)
    {
        for (auto& voice : voices)
        {
            if (! (voice.active && voice.gate && voice.note == note))
                continue;
            if (sustainPedal)
                voice.sustained = true;
            else
                voice.release();
        }
        return;
    }

    removeHeld (note);
    Voice& mono = voices[0];
    if (! (mono.active && mono.gate && mono.note == note))
        return;

    if (heldCount > 0)
    {
        // Back to the newest key still held, without a new attack.
        const uint8_t previous = heldNotes[static_cast<size_t> (heldCount - 1)];
        moveLegato (mono, previous, settings);
        lastNote = static_cast<float> (previous);
    }
    else if (sustainPedal)
    {
        mono.sustained = true;
    }
    else
    {
        mono.release();
    }
}

void NoteHandler::controller (int number, float value, std::array<Voice, maxVoices>& voices, Smoother& modWheel) noexcept
{
    switch (number)
    {
        case 1: modWheel.target = std::min (1.0f, value); break;
        case 64:
            sustainPedal = value >= 0.5f;
            if (! sustainPedal)
                for (auto& voice : voices)
                    if (voice.sustained)
                        voice.release();
            break;
        case 120:
        case 123:
            // All sound off is treated like all notes off: notes ring out, nothing is cut.
            heldCount = 0;
            sustainPedal = false;
            for (auto& voice : voices)
                if (voice.active)
                    voice.release();
            break;
        default: break;
    }
}

void NoteHandler::pitchBend (int lsb, int msb, const EngineSettings& settings, Smoother& bendSemitones) noexcept
{
    const float position = static_cast<float> ((msb << 7) | lsb) / 16383.0f * 2.0f - 1.0f;
    bendNormalised = std::clamp (position, -1.0f, 1.0f);
    bendSemitones.target = bendNormalised * settings.bendRangeSemitones;
}
} // namespace nimbra::dsp
