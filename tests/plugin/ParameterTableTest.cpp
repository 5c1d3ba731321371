#include "plugin/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::parameterTable;
using nimbra::dsp::EngineSettings;

// A value of the row's range that its field holds differently from the default.
float otherThanDefault (const nimbra::ParameterRow& row)
{
    return nimbra::defaultValue (row) != row.max ? row.max : row.min;
}

// Each row must write one field of its own: a row that writes nothing, or a
// field two rows share, shows up as a row whose change another row sees.
TEST (ParameterTable, EveryRowFeedsAFieldOfItsOwn)
{
    const EngineSettings defaults;
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (std::string (row.id));
        EngineSettings changed;
        row.field.store (changed, otherThanDefault (row));
        EXPECT_NE (row.field.load (changed), row.field.load (defaults)) << "the row's own field did not change";
        for (const auto& other : parameterTable)
        {
            if (&other != &row)
            {
                EXPECT_EQ (other.field.load (changed), other.field.load (defaults)) << "also changed " << other.id;
            }
        }
    }
}

// The defaults are read from EngineSettings through the rows; written back
// through the same rows they must come back. Times make a round trip through
// milliseconds, which may move them by a unit in the last place.
TEST (ParameterTable, DefaultsWrittenBackComeBack)
{
    const EngineSettings defaults;
    EngineSettings settings;
    settings.osc1 = settings.osc2 = { .wave = 3, .octave = 2, .semitone = 5, .fineCents = 9.0f, .level = 0.1f,
                                      .pulseWidth = 0.2f, .unison = 7, .detuneCents = 50.0f, .spread = 0.3f };
    for (const auto& row : parameterTable)
        row.field.store (settings, nimbra::defaultValue (row));
    for (const auto& row : parameterTable)
    {
        const float expected = row.field.load (defaults);
        EXPECT_NEAR (row.field.load (settings), expected, 1.0e-6f * std::max (1.0f, std::abs (expected))) << row.id;
    }
}

// How the snapshot turns plain values into engine units.
TEST (ParameterTable, FieldsTakeValuesInEngineUnits)
{
    struct Case
    {
        const char* id;
        float plain;
        double expected;
        double (*field) (const EngineSettings&);
    };
    const Case cases[] = {
        { "o1_pw", 0.0f, 0.05f, [] (const EngineSettings& s) -> double { return s.osc1.pulseWidth; } },
        { "o2_pw", 1.0f, 0.95f, [] (const EngineSettings& s) -> double { return s.osc2.pulseWidth; } },
        { "o2_pw", 0.3f, 0.3f, [] (const EngineSettings& s) -> double { return s.osc2.pulseWidth; } },
        { "aenv_a", 1500.0f, 1500.0f * 0.001f, [] (const EngineSettings& s) -> double { return s.ampAttackSeconds; } },
        { "fenv_r", 2.0f, 2.0f * 0.001f, [] (const EngineSettings& s) -> double { return s.filterReleaseSeconds; } },
        { "glide", 250.0f, 250.0f * 0.001f, [] (const EngineSettings& s) -> double { return s.glideSeconds; } },
        { "dl_time", 375.0f, 375.0f, [] (const EngineSettings& s) -> double { return s.delayMs; } },
        { "rv_decay", 4.0f, 4.0f, [] (const EngineSettings& s) -> double { return s.reverbDecaySeconds; } },
        { "o1_oct", -2.5f, -3, [] (const EngineSettings& s) -> double { return s.osc1.octave; } },
        { "o2_uni", 3.5f, 4, [] (const EngineSettings& s) -> double { return s.osc2.unison; } },
        { "f_type", 2.2f, 2, [] (const EngineSettings& s) -> double { return s.filterType; } },
        { "bend", 2.4f, 2, [] (const EngineSettings& s) -> double { return s.bendRangeSemitones; } },
        { "lfo_retrig", 0.5f, 1, [] (const EngineSettings& s) -> double { return s.lfoRetrigger; } },
        { "lfo_retrig", 0.49f, 0, [] (const EngineSettings& s) -> double { return s.lfoRetrigger; } },
        { "cutoff", 440.0f, 440.0f, [] (const EngineSettings& s) -> double { return s.cutoffHz; } },
    };
    for (const auto& c : cases)
    {
        const auto* row = nimbra::findParameter (c.id);
        ASSERT_NE (row, nullptr) << c.id;
        EngineSettings settings;
        row->field.store (settings, c.plain);
        EXPECT_EQ (c.field (settings), c.expected) << c.id << " = " << c.plain;
    }
}
} // namespace
