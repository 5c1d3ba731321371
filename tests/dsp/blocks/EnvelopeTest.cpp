#include "dsp/blocks/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::dsp
{
namespace
{
// Steps until the stage changes; returns how many steps that took.
int stepsUntilStageLeaves (Envelope& env, EnvStage stage, int limit = 10000000)
{
    int steps = 0;
    while (env.stage == stage && steps < limit)
    {
        env.step();
        ++steps;
    }
    return steps;
}

struct AttackCase
{
    float attackSeconds;
    float voiceRate;
    int expectedSteps; // ceil(max(0.5 ms, attack) * fs_os)
};

class AttackLength : public ::testing::TestWithParam<AttackCase>
{
};

TEST_P (AttackLength, CrossesFullLevelAfterTheAttackTime)
{
    const auto& c = GetParam();
    Envelope env;
    env.configure (c.attackSeconds, 0.5f, 0.5f, 0.5f, c.voiceRate);
    env.gate (true);
    EXPECT_EQ (stepsUntilStageLeaves (env, EnvStage::Attack), c.expectedSteps);
    EXPECT_EQ (env.level, 1.0f);
    EXPECT_EQ (env.stage, EnvStage::Decay);
}

INSTANTIATE_TEST_SUITE_P (Envelope, AttackLength,
                          ::testing::Values (AttackCase { 0.0005f, 88200.0f, 45 },  // nA = 44.1
                                             AttackCase { 0.0f, 88200.0f, 45 },     // minimum 0.5 ms
                                             AttackCase { 0.0123f, 96000.0f, 1181 }, // nA = 1180.8
                                             AttackCase { 1e-6f, 1000.0f, 1 }));     // nA below 1: one step

TEST (Envelope, DecayAndReleaseFromFullLevelEndAtTheirTimes)
{
    constexpr float rate = 10000.0f;
    Envelope env;
    env.configure (0.0f, 0.1f, 0.0f, 0.25f, rate);
    env.stage = EnvStage::Decay;
    env.level = 1.0f;
    EXPECT_NEAR (stepsUntilStageLeaves (env, EnvStage::Decay), 1000, 1);
    EXPECT_EQ (env.stage, EnvStage::Sustain);
    EXPECT_EQ (env.level, 0.0f);
    for (int i = 0; i < 1000; ++i)
        env.step();
    EXPECT_EQ (env.stage, EnvStage::Sustain) << "sustain 0 keeps the note open, silently";

    env.level = 1.0f;
    env.gate (false);
    EXPECT_NEAR (stepsUntilStageLeaves (env, EnvStage::Release), 2500, 1);
    EXPECT_EQ (env.stage, EnvStage::Idle);
    EXPECT_EQ (env.level, 0.0f);
}

TEST (Envelope, SustainOneEndsDecayOnItsFirstStep)
{
    Envelope env;
    env.configure (0.001f, 0.3f, 1.0f, 0.3f, 48000.0f);
    env.gate (true);
    stepsUntilStageLeaves (env, EnvStage::Attack);
    ASSERT_EQ (env.stage, EnvStage::Decay);
    env.step();
    EXPECT_EQ (env.stage, EnvStage::Sustain);
    EXPECT_EQ (env.level, 1.0f);
}

TEST (Envelope, GateOffDuringAttackReleasesFromTheLevelReached)
{
    Envelope env;
    env.configure (0.1f, 0.3f, 0.5f, 0.3f, 48000.0f);
    env.gate (true);
    for (int i = 0; i < 500; ++i)
        env.step();
    const float reached = env.level;
    ASSERT_GT (reached, 0.0f);
    ASSERT_LT (reached, 1.0f);
    env.gate (false);
    EXPECT_EQ (env.stage, EnvStage::Release);
    const float next = env.step();
    EXPECT_LT (next, reached);
    EXPECT_GT (next, reached * 0.99f) << "release continues from the level, no jump";
}

TEST (Envelope, RetriggerInReleaseRisesFromCurrentLevel)
{
    Envelope env;
    env.configure (0.01f, 0.3f, 0.6f, 0.5f, 48000.0f);
    env.stage = EnvStage::Release;
    env.level = 0.4f;
    for (int i = 0; i < 100; ++i)
        env.step();
    const float before = env.level;
    env.gate (true);
    EXPECT_EQ (env.stage, EnvStage::Attack);
    EXPECT_EQ (env.level, before);
    const float after = env.step();
    EXPECT_GT (after, before);
    EXPECT_LT (after, before + 0.05f);
}

TEST (Envelope, GateOffWhenIdleStaysIdle)
{
    Envelope env;
    env.gate (false);
    EXPECT_EQ (env.stage, EnvStage::Idle);
    EXPECT_EQ (env.step(), 0.0f);
}

TEST (Envelope, SustainChangesAreFollowed)
{
    Envelope env;
    env.configure (0.001f, 0.5f, 0.2f, 0.3f, 48000.0f);
    env.stage = EnvStage::Decay;
    env.level = 0.5f;
    // Raised above the current level during the decay: the next step lands on it.
    env.configure (0.001f, 0.5f, 0.8f, 0.3f, 48000.0f);
    env.step();
    EXPECT_EQ (env.stage, EnvStage::Sustain);
    EXPECT_EQ (env.level, 0.8f);
    // Changed during sustain: glides with a 0.001 step per sample.
    env.configure (0.001f, 0.5f, 0.4f, 0.3f, 48000.0f);
    env.step();
    EXPECT_NEAR (env.level, 0.8f - 0.4f * 0.001f, 1e-6f);
}
} // namespace
} // namespace nimbra::dsp
