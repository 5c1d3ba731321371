/*
 * Checks how engineTargets turns user settings into engine units: cutoff in hertz becomes a note
 * number, decibels become linear gains, milliseconds become samples at the host rate, and
 * resonance and pulse widths are held to their ranges.
 */
#include "dsp/EngineTargets.h"

#include <gtest/gtest.h>

namespace nimbra::dsp
{
namespace
{
TEST (EngineTargets, ConvertSettingsToEngineUnits)
{
    constexpr float hostRate = 48000.0f;
    EngineSettings s;
    s.cutoffHz = 20.0f;
    s.resonance = 1.5f;
    s.osc1.pulseWidth = 0.0f;
    s.osc2.pulseWidth = 1.0f;
    s.driveDb = 20.0f;
    s.masterDb = -6.0f;
    s.delayMs = 2000.0f;
    s.bendRangeSemitones = 7.0f;
    // The third argument scales the bend range: -0.5 of 7 semitones gives -3.5, and left out it
    // gives 0, the wheel at rest.
    const EngineTargets low = engineTargets (s, hostRate, -0.5f);
    // Cutoff follows 69 + 12 log2 (f / 440): 20 Hz gives about 15.49 and 20000 Hz about 135.08.
    EXPECT_NEAR (low.cutoffNote, 15.49f, 0.01f);
    EXPECT_EQ (low.resonance, 1.0f);
    EXPECT_EQ (low.osc1Width, 0.05f);
    EXPECT_EQ (low.osc2Width, 0.95f);
    EXPECT_NEAR (low.driveGain, 10.0f, 1e-4f);
    EXPECT_NEAR (low.masterGain, 0.501187f, 1e-5f);
    EXPECT_FLOAT_EQ (low.delaySamples, 2.0f * hostRate);
    EXPECT_EQ (low.bendSemitones, -3.5f);

    s.cutoffHz = 20000.0f;
    s.delayMs = 375.0f;
    const EngineTargets high = engineTargets (s, 44100.0f);
    EXPECT_NEAR (high.cutoffNote, 135.08f, 0.01f);
    EXPECT_FLOAT_EQ (high.delaySamples, 0.375f * 44100.0f);
    EXPECT_EQ (high.bendSemitones, 0.0f) << "the wheel at rest";

    s.cutoffHz = -5.0f; // below 1 Hz counts as 1 Hz: a finite note
    EXPECT_NEAR (engineTargets (s, hostRate).cutoffNote, -36.38f, 0.01f);
}
} // namespace
} // namespace nimbra::dsp
