/*
 * Checks the envelope's stage timing and transitions by driving an EnvelopeState one step at a
 * time against an EnvelopeShape set by configure(attack, decay, sustain, release, rate).
 * gate(true) enters Attack and gate(false) enters Release, while process advances level and stage
 * and returns the level. Tests either gate a fresh state or write stage and level directly to
 * start partway through an envelope. A helper counts steps until the stage changes.
 */
#include "dsp/blocks/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::dsp
{
namespace
{
// Steps until the stage changes; returns how many steps that took.
int stepsUntilStageLeaves (EnvelopeState& env, const EnvelopeShape& shape, EnvStage stage, int limit = 10000000)
{
    int steps = 0;
    // The limit bounds the loop, so a stage that never ends gives a failing count instead of a
    // hang. The count includes the step on which the stage changed.
    while (env.stage == stage && steps < limit)
    {
        env.process (shape);
        ++steps;
    }
    return steps;
}

struct AttackCase
{
    float attackSeconds;
    float voiceRate;
    int expectedSteps; // ceil(max(0.5 ms, attack) * voiceRate)
};

class AttackLength : public ::testing::TestWithParam<AttackCase>
{
};

TEST_P (AttackLength, CrossesFullLevelAfterTheAttackTime)
{
    const auto& c = GetParam();
    EnvelopeShape shape;
    EnvelopeState env;
    shape.configure (c.attackSeconds, 0.5f, 0.5f, 0.5f, c.voiceRate);
    env.gate (true);
    EXPECT_EQ (stepsUntilStageLeaves (env, shape, EnvStage::Attack), c.expectedSteps);
    // The last attack step lands exactly on 1.0 rather than overshooting it, so an exact
    // comparison holds.
    EXPECT_EQ (env.level, 1.0f);
    EXPECT_EQ (env.stage, EnvStage::Decay);
}

// For 0.0123 s at 96 kHz the product is 1180.8, rounded up to 1181 steps. A zero attack is raised
// to 0.5 ms, giving 44.1 at 88.2 kHz and so 45 steps.
INSTANTIATE_TEST_SUITE_P (Envelope, AttackLength,
                          ::testing::Values (AttackCase { 0.0005f, 88200.0f, 45 },  // nA = 44.1
                                             AttackCase { 0.0f, 88200.0f, 45 },     // minimum 0.5 ms
                                             AttackCase { 0.0123f, 96000.0f, 1181 }, // nA = 1180.8
                                             AttackCase { 1e-6f, 1000.0f, 1 }));     // nA below 1: one step

TEST (Envelope, DecayAndReleaseFromFullLevelEndAtTheirTimes)
{
    constexpr float rate = 10000.0f;
    EnvelopeShape shape;
    EnvelopeState env;
    // Decay 0.1 s and release 0.25 s at 10 kHz give 1000 decay steps and 2500 release steps, each
    // allowed one step of rounding.
    shape.configure (0.0f, 0.1f, 0.0f, 0.25f, rate);
    // Starts in Decay at full level without a gate, so the decay is timed from 1.0.
    env.stage = EnvStage::Decay;
    env.level = 1.0f;
    EXPECT_NEAR (stepsUntilStageLeaves (env, shape, EnvStage::Decay), 1000, 1);
    EXPECT_EQ (env.stage, EnvStage::Sustain);
    EXPECT_EQ (env.level, 0.0f);
    for (int i = 0; i < 1000; ++i)
        env.process (shape);
    EXPECT_EQ (env.stage, EnvStage::Sustain) << "sustain 0 keeps the note open, silently";

    // The level is set back to 1.0 so the release is timed from full level rather than from the
    // silent sustain.
    env.level = 1.0f;
    env.gate (false);
    EXPECT_NEAR (stepsUntilStageLeaves (env, shape, EnvStage::Release), 2500, 1);
    EXPECT_EQ (env.stage, EnvStage::Idle);
    EXPECT_EQ (env.level, 0.0f);
}

TEST (Envelope, SustainOneEndsDecayOnItsFirstStep)
{
    EnvelopeShape shape;
    EnvelopeState env;
    shape.configure (0.001f, 0.3f, 1.0f, 0.3f, 48000.0f);
    env.gate (true);
    stepsUntilStageLeaves (env, shape, EnvStage::Attack);
    ASSERT_EQ (env.stage, EnvStage::Decay);
    // With sustain 1.0 the decay target equals the level the attack left, so a single step reaches
    // Sustain.
    env.process (shape);
    EXPECT_EQ (env.stage, EnvStage::Sustain);
    EXPECT_EQ (env.level, 1.0f);
}

TEST (Envelope, GateOffDuringAttackReleasesFromTheLevelReached)
{
    EnvelopeShape shape;
    EnvelopeState env;
    shape.configure (0.1f, 0.3f, 0.5f, 0.3f, 48000.0f);
    env.gate (true);
    // 500 samples of a 4800-sample attack leave the level partway up, which the asserts below
    // confirm.
    for (int i = 0; i < 500; ++i)
        env.process (shape);
    const float reached = env.level;
    ASSERT_GT (reached, 0.0f);
    ASSERT_LT (reached, 1.0f);
    env.gate (false);
    EXPECT_EQ (env.stage, EnvStage::Release);
    // The first release step must fall below the reached level by less than one percent. This
    // shows the release starts from that level, not from the sustain or from full level.
    const float next = env.process (shape);
    EXPECT_LT (next, reached);
    EXPECT_GT (next, reached * 0.99f) << "release continues from the level, no jump";
}

TEST (Envelope, RetriggerInReleaseRisesFromCurrentLevel)
{
    EnvelopeShape shape;
    EnvelopeState env;
    shape.configure (0.01f, 0.3f, 0.6f, 0.5f, 48000.0f);
    // Release is entered directly at 0.4, and 100 steps of a 0.5 s release lower it slightly
    // before the retrigger.
    env.stage = EnvStage::Release;
    env.level = 0.4f;
    for (int i = 0; i < 100; ++i)
        env.process (shape);
    const float before = env.level;
    env.gate (true);
    EXPECT_EQ (env.stage, EnvStage::Attack);
    // gate(true) changes the stage without resetting the level, so the attack rises from where the
    // release left off.
    EXPECT_EQ (env.level, before);
    const float after = env.process (shape);
    EXPECT_GT (after, before);
    EXPECT_LT (after, before + 0.05f);
}

TEST (Envelope, GateOffWhenIdleStaysIdle)
{
    // A default shape is enough because Idle produces zero whatever the shape.
    const EnvelopeShape shape;
    EnvelopeState env;
    env.gate (false);
    EXPECT_EQ (env.stage, EnvStage::Idle);
    EXPECT_EQ (env.process (shape), 0.0f);
}

TEST (Envelope, SustainChangesAreFollowed)
{
    EnvelopeShape shape;
    EnvelopeState env;
    shape.configure (0.001f, 0.5f, 0.2f, 0.3f, 48000.0f);
    env.stage = EnvStage::Decay;
    env.level = 0.5f;
    // Raised above the current level during the decay: the next step lands on it.
    shape.configure (0.001f, 0.5f, 0.8f, 0.3f, 48000.0f);
    env.process (shape);
    EXPECT_EQ (env.stage, EnvStage::Sustain);
    EXPECT_EQ (env.level, 0.8f);
    // Changed during sustain: glides with a 0.001 step per sample.
    shape.configure (0.001f, 0.5f, 0.4f, 0.3f, 48000.0f);
    env.process (shape);
    // The expected value is 0.8 − 0.0004 = 0.7996: each step covers 0.001 of the 0.4 gap to the
    // new sustain, not a fixed 0.001.
    EXPECT_NEAR (env.level, 0.8f - 0.4f * 0.001f, 1e-6f);
}
} // namespace
} // namespace nimbra::dsp
