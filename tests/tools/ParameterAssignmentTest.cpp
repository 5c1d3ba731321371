/*
 * Applies "id=value" text to a real NimbraFlurrProcessor's parameter tree through
 * applyParameterAssignment, one table row per test. A row either succeeds and sets a plain value,
 * or fails with a message containing the row's text. A plain value is the parameter's normalised
 * value mapped back through its range.
 */
#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"
#include "tools/render/ParameterAssignment.h"

#include <gtest/gtest.h>

using nimbra::render::applyParameterAssignment;

namespace
{
struct AssignmentCase
{
    const char* assignment;
    const char* id;
    float expectedPlain; // ignored when the assignment must fail
    const char* errorContains; // nullptr: must succeed
};

class ParameterAssignments : public ::testing::TestWithParam<AssignmentCase>
{
protected:
    ScratchFolder scratch;
    // Declared after scratch, so the folder exists before the processor is built with its path.
    nimbra::NimbraFlurrProcessor processor { scratch.path() };

    float plain (const char* id) const
    {
        const auto* parameter = processor.apvts.getParameter (id);
        // Maps the stored 0-to-1 value back into the parameter's own range and units.
        return parameter->convertFrom0to1 (parameter->getValue());
    }
};

TEST_P (ParameterAssignments, SetPlainValuesOrFailWithoutChange)
{
    const auto& row = GetParam();
    // Taken before the call, so a failed assignment can be shown to change nothing.
    const float before = plain (row.id);
    const auto result = applyParameterAssignment (processor.apvts, row.assignment);

    if (row.errorContains == nullptr)
    {
        ASSERT_TRUE (result.wasOk()) << row.assignment << ": " << result.getErrorMessage();
        // A relative tolerance plus a small absolute one: 2500 allows about 0.026, and 0 allows
        // 1e-6.
        EXPECT_NEAR (plain (row.id), row.expectedPlain, std::abs (row.expectedPlain) * 1.0e-5f + 1.0e-6f) << row.assignment;
    }
    else
    {
        EXPECT_TRUE (result.getErrorMessage().contains (row.errorContains)) << row.assignment << ": " << result.getErrorMessage();
        // Exact equality, since a refused assignment must leave the value untouched.
        EXPECT_EQ (plain (row.id), before) << row.assignment;
    }
}

// A choice's plain value is its index: "sine" gives 3 because the choices are Saw, Square,
// Triangle, Sine. Values past a range are clamped, so 99999 gives 20000.
INSTANTIATE_TEST_SUITE_P (
    Table, ParameterAssignments,
    ::testing::Values (
        // Bare numbers are plain values, as presets store them.
        AssignmentCase { "res=0.4", "res", 0.4f, nullptr },
        AssignmentCase { "cutoff=2500", "cutoff", 2500.0f, nullptr },
        AssignmentCase { " aenv_r = 800 ", "aenv_r", 800.0f, nullptr },
        AssignmentCase { "master=-6.5", "master", -6.5f, nullptr },
        AssignmentCase { "o1_uni=3", "o1_uni", 3.0f, nullptr },
        // With a unit, the parameter's own text reader.
        AssignmentCase { "res=40%", "res", 0.4f, nullptr },
        AssignmentCase { "cutoff=2.5k", "cutoff", 2500.0f, nullptr },
        AssignmentCase { "rv_decay=4 s", "rv_decay", 4.0f, nullptr },
        // Limited to the range.
        AssignmentCase { "cutoff=99999", "cutoff", 20000.0f, nullptr },
        AssignmentCase { "dl_fb=1", "dl_fb", 0.95f, nullptr },
        // Choices by name (any case) or index; switches by word.
        AssignmentCase { "o1_wave=sine", "o1_wave", 3.0f, nullptr },
        AssignmentCase { "f_type=2", "f_type", 2.0f, nullptr },
        AssignmentCase { "lfo_retrig=off", "lfo_retrig", 0.0f, nullptr },
        // Errors.
        AssignmentCase { "cutof=300", "cutoff", 0.0f, "unknown parameter ID \"cutof\"" },
        AssignmentCase { "cutoff=loud", "cutoff", 0.0f, "cannot read \"loud\"" },
        AssignmentCase { "cutoff=", "cutoff", 0.0f, "cannot read" },
        AssignmentCase { "o1_wave=Noise", "o1_wave", 0.0f, "one of Saw, Square, Triangle, Sine" },
        AssignmentCase { "o1_wave=4", "o1_wave", 0.0f, "one of" },
        AssignmentCase { "o1_wave=", "o1_wave", 0.0f, "one of" },
        AssignmentCase { "lfo_retrig=maybe", "lfo_retrig", 0.0f, "on or off" }));
} // namespace
