// The factory library as shipped: its shape (names, categories, tags, parameter
// use) and how every preset sounds: on one fixed phrase clean, near the
// library's median loudness and silent within the reported tail; below full
// scale between the samples on that phrase and on its category phrase; and, for
// the plucked presets, dying away while the key is held.
#include "plugin/NimbraFlurrProcessor.h"
#include "presets/Category.h"
#include "tools/render/CategoryPhrase.h"
#include "tools/render/Loudness.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/Phrase.h"
#include "tools/render/SoundFigures.h"
#include "tools/render/TruePeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using nimbra::NimbraFlurrProcessor;
using nimbra::presets::Category;
using nimbra::presets::Preset;

struct CategoryRow
{
    Category category;
    std::array<const char*, 12> names;
};

// Document order: categories in enumeration order, twelve presets each.
const CategoryRow expectedLibrary[] = {
    { Category::strings, { "Velvet Ensemble", "Analog Strings", "Chamber Section", "Low Strings", "Pizzicato", "Shimmer Tremolo",
                           "Solina Dream", "Cinematic Swell", "Silk Violins", "Dark Cellos", "Spiccato Run", "Wide Orchestra" } },
    { Category::pad, { "Vizi Classic", "Polar Drift", "Warm Blanket", "Aurora Sweep", "Breath Choir", "Analog Brass Pad", "Dusk Haze",
                       "Hollow Square", "Supersaw Heaven", "Deep Bloom", "Pulse Weaver", "Frozen Lake" } },
    { Category::pluck, { "Glass Pluck", "Neon Arp", "Silk Pluck", "Soft Mallet", "House Pluck", "Harp Glow", "Rubber Pluck",
                         "Kalimba", "Trance Pluck", "Digital Pluck", "Palm Mute", "Bubble Pluck" } },
    { Category::lead, { "Honey Lead", "Saw Wall", "Sine Whistle", "Acid Lead", "Screamer", "Laser Lead", "Retro Square",
                        "Portamento Pluck", "Fifth Lead", "Chiptune", "Soaring Lead", "Vowel Lead" } },
    { Category::keys, { "Dusty Keys", "Stab City", "Tine Keys", "Drawbar Organ", "Funky Clav", "Brass Stabs", "Warm Wurl",
                        "Poly Chords", "Soft Keys", "Reed Organ", "Lo-fi Keys", "Rave Stab" } },
    { Category::synthPiano, { "Grand Piano", "Upright Piano", "Soft Felt", "Honky-Tonk", "Ballad Piano", "Lo-fi Piano",
                              "Dark Concert", "Toy Piano", "Stage Grand", "Ambient Piano", "Octave Piano", "Rock Piano" } },
    { Category::ePiano, { "Classic Tines", "Suitcase Tremolo", "Reed Wurli", "DX Ballad", "Neo Soul Keys", "Bright Tines",
                          "Dirty Wurli", "Lo-fi EP", "Phaser EP", "Dyno Tines", "Mellow EP", "Bell EP" } },
    { Category::bass, { "Sub Flurr", "Acid Vizi", "Wobble Bee", "Reese", "Punch Bass", "Fat Ladder", "Pluck Bass", "Growl",
                        "Rubber Bass", "Deep House", "Synthwave Bass", "Mono Glide" } },
    { Category::wind, { "Breathy Flute", "Pan Pipes", "Reed Clarinet", "Double Reed", "Low Reed", "Ocarina", "Shakuhachi",
                        "Recorder", "Smoky Sax", "Harmonica", "Bottle Blow", "Wind Ensemble" } },
    { Category::metal, { "Tubular Bell", "Gamelan", "Steel Drum", "Gong Wash", "Anvil", "Clang", "Iron Pluck", "Metal Block",
                         "Ring Plate", "Forge Drone", "Church Bell", "Steel Vibes" } },
    { Category::glass, { "Crystal Bowl", "Glass Harmonica", "Ice Shards", "Frosted Keys", "Celesta", "Prism Pad", "Glass Rain",
                         "Music Box", "Sparkle Arp", "Translucent", "Glass Marimba", "Shattered Bells" } },
    { Category::fx, { "Laser Rain", "White Riser", "Downlifter", "Alarm", "Siren", "Wind Noise", "Ocean Waves", "Robot Chatter",
                      "UFO", "Glitch Stutter", "Space Drone", "Radio Static" } },
    { Category::percussion, { "Analog Kick", "Tom Machine", "Clap Trap", "Closed Hat", "Open Hat", "Synth Snare", "Rim Shot",
                              "Conga", "Shaker", "Zap", "Wood Block", "Boom Tom" } },
};

constexpr size_t presetsPerCategory = 12;
constexpr size_t maxParamsPerPreset = 36;

// Left at their defaults by every factory preset; all other parameters are used.
const std::set<juce::String> reservedIds { "bend", "o1_fine", "o1_semi" };

// Sum over all parameters of the normalised distance; the closest pair of the
// designed library measured 0.88, so anything below this is a copy with a tweak.
constexpr float minimumPresetDistance = 0.5f;

// Window around the library's median loudness (K-weighted, loudest 100 ms of
// the fixed phrase) for every preset, drums and effects included: a preset
// further out jumps out or drops away when the user steps through the library.
// The library sits within 3.5 dB of its median, so small changes of the engine
// do not push a preset over the edge.
constexpr float loudnessWindowDb = 4.0f;

// Highest true peak allowed: reconstruction or a lossy encoder after the plug-in
// must not clip. The library stays at -0.8 dBTP or below on its phrases.
constexpr float truePeakCeilingDb = -0.5f;

// A plucked or bounced note has faded this far below its loudest 100 ms two
// seconds into a held key; the plucks of the library are at -16 dB or lower.
constexpr float pluckDecayCeilingDb = -12.0f;
constexpr double pluckHoldSeconds = 2.2;
constexpr int pluckDecayWindow = 20; // the 100 ms window starting at 2 s

// Plucked presets outside the Pluck category, by name.
const std::set<juce::String> pluckedElsewhere { "Pizzicato", "Spiccato Run", "Portamento Pluck", "Pluck Bass", "Iron Pluck" };

constexpr float audibleFloor = 1.0e-3f; // -60 dBFS: below this peak a preset is silent
constexpr double sampleRate = 48000.0;

// A note still sounding when the render stops leaves its last loud sample within
// one waveform period of the end; this margin tells that apart from a real ending.
constexpr double tailMarginSeconds = 0.05;

const Preset* findFactory (const NimbraFlurrProcessor& processor, const juce::String& name)
{
    return processor.library.find ("factory/" + name);
}

// Normalised position of a preset's value (or the default) for one parameter.
float normalisedValue (const juce::RangedAudioParameter& parameter, const Preset& preset)
{
    const auto stored = preset.params.find (parameter.paramID);
    return stored == preset.params.end() ? parameter.getDefaultValue() : parameter.convertTo0to1 (stored->second);
}

// Bass, chords and a held triad: short notes show decays, the chord shows swells.
juce::MidiMessageSequence testPhrase()
{
    return nimbra::render::Phrase {}
        .note (0.0, 0.4, 48, 0.8f)
        .note (0.5, 0.4, 55, 0.8f)
        .chord (1.0, 1.5, { 60, 64, 67 }, 0.8f)
        .finish (2.5);
}

bool isPlucked (const Preset& preset)
{
    return preset.category == Category::pluck || pluckedElsewhere.count (preset.name) > 0;
}

struct Measurement
{
    juce::String name;
    Category category;
    bool finite = true;
    float peak = 0.0f;
    double ringSeconds = 0.0;   // last audible sample after the last note-off
    double tailSeconds = 0.0;   // what the processor reports
    float loudnessDb = -200.0f; // K-weighted, loudest 100 ms
    float truePeakDb = -200.0f;
};

nimbra::render::RenderSettings renderSettings (bool untilSilent)
{
    nimbra::render::RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = 512;
    settings.untilSilent = untilSilent;
    return settings;
}

// Middle C, held: for a pluck all the fading happens under the key.
juce::MidiMessageSequence heldNote()
{
    return nimbra::render::Phrase {}.note (0.0, pluckHoldSeconds, 60, 0.8f).finish (pluckHoldSeconds);
}

float decayDb (const juce::AudioBuffer<float>& heldOutput)
{
    const auto windows = nimbra::render::measureSoundFigures (heldOutput, sampleRate).windowRmsDb;
    const float loudest = *std::max_element (windows.begin(), windows.end());
    return windows.at (pluckDecayWindow) - loudest;
}

Measurement measure (NimbraFlurrProcessor& processor, const Preset& preset, const juce::MidiMessageSequence& phrase)
{
    processor.currentPreset.applyPreset (preset);
    Measurement m { preset.name, preset.category };
    m.tailSeconds = processor.getTailLengthSeconds();

    const auto output = nimbra::render::renderOffline (processor, phrase, renderSettings (true));

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const float x = output.getSample (channel, i);
            m.finite = m.finite && std::isfinite (x);
            m.peak = std::max (m.peak, std::abs (x));
        }
    m.ringSeconds = output.getNumSamples() / sampleRate - phrase.getEndTime();
    m.loudnessDb = nimbra::render::loudestKWeightedDb (output, sampleRate);
    m.truePeakDb = nimbra::render::truePeakDb (output);
    return m;
}

// The phrase without its end-of-track event, so it ends at its last note-off.
juce::MidiMessageSequence notesOnly (const juce::MidiMessageSequence& phrase)
{
    juce::MidiMessageSequence notes;
    for (const auto* event : phrase)
        if (! event->message.isMetaEvent())
            notes.addEvent (event->message);
    notes.updateMatchedPairs();
    return notes;
}

juce::AudioBuffer<float> render (NimbraFlurrProcessor& processor, const Preset& preset, const juce::MidiMessageSequence& phrase)
{
    processor.currentPreset.applyPreset (preset);
    return nimbra::render::renderOffline (processor, phrase, renderSettings (false));
}

class FactoryLibrary : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = std::make_unique<NimbraFlurrProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    // Every factory preset on the test phrase, rendered once for the whole suite
    // (each render below is made only by the tests that need it, as CTest runs
    // every test in a process of its own).
    static const std::vector<Measurement>& measurements()
    {
        static const std::vector<Measurement> all = [] {
            std::vector<Measurement> result;
            const auto phrase = testPhrase();
            for (const auto& preset : processor->library.factoryPresets)
                result.push_back (measure (*processor, preset, phrase));
            return result;
        }();
        return all;
    }

    // Every factory preset's true peak on its category phrase, in library order.
    // The ring-out after the last note-off never holds the peak, so it is left out.
    static const std::vector<float>& categoryPhraseTruePeaks()
    {
        static const std::vector<float> all = [] {
            std::vector<float> result;
            for (const auto& preset : processor->library.factoryPresets)
                result.push_back (nimbra::render::truePeakDb (render (*processor, preset, notesOnly (nimbra::render::categoryPhrase (preset.category)))));
            return result;
        }();
        return all;
    }

    static std::vector<juce::RangedAudioParameter*> parameters()
    {
        std::vector<juce::RangedAudioParameter*> result;
        for (auto* base : processor->getParameters())
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base))
                result.push_back (parameter);
        return result;
    }

    static inline std::unique_ptr<NimbraFlurrProcessor> processor;
};

TEST_F (FactoryLibrary, HoldsTheListedPresetsInOrder)
{
    const auto& factory = processor->library.factoryPresets;
    ASSERT_EQ (factory.size(), std::size (expectedLibrary) * presetsPerCategory);

    size_t index = 0;
    for (const auto& row : expectedLibrary)
        for (const char* name : row.names)
        {
            const auto& preset = factory[index++];
            SCOPED_TRACE ("preset #" + std::to_string (index) + " " + name);
            EXPECT_EQ (preset.name, juce::String (name));
            EXPECT_EQ (preset.category, row.category);
            EXPECT_EQ (preset.tags.size(), 3u);
            EXPECT_TRUE (preset.description.isNotEmpty());
            EXPECT_LE (preset.params.size(), maxParamsPerPreset);
            EXPECT_FALSE (preset.isUser);
        }
}

TEST_F (FactoryLibrary, KeepsThePresetsGivenInFull)
{
    const auto* vizi = findFactory (*processor, "Vizi Classic");
    ASSERT_NE (vizi, nullptr);
    EXPECT_TRUE (vizi->params.empty());

    const auto* velvet = findFactory (*processor, "Velvet Ensemble");
    ASSERT_NE (velvet, nullptr);
    EXPECT_EQ (velvet->params.size(), 33u);
    EXPECT_FLOAT_EQ (velvet->params.at ("master"), -3.8f);

    const auto* honey = findFactory (*processor, "Honey Lead");
    ASSERT_NE (honey, nullptr);
    EXPECT_EQ (honey->params.size(), 16u);
    EXPECT_FLOAT_EQ (honey->params.at ("glide"), 60.0f);

    const auto* sub = findFactory (*processor, "Sub Flurr");
    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (sub->params.size(), 16u);
    EXPECT_FLOAT_EQ (sub->params.at ("master"), 6.7f);
}

TEST_F (FactoryLibrary, SetsEveryParameterButTheReservedThreeWithinItsRange)
{
    std::set<juce::String> used;
    for (const auto& preset : processor->library.factoryPresets)
        for (const auto& [id, value] : preset.params)
        {
            const auto* parameter = processor->apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr) << preset.name << ": unknown parameter " << id;
            EXPECT_EQ (reservedIds.count (id), 0u) << preset.name << " sets " << id;
            const auto& range = parameter->getNormalisableRange();
            EXPECT_TRUE (value >= range.start && value <= range.end)
                << preset.name << ": " << id << " = " << value << " is outside " << range.start << ".." << range.end;
            used.insert (id);
        }

    std::vector<juce::String> unused;
    for (const auto* parameter : parameters())
        if (used.count (parameter->paramID) == 0 && reservedIds.count (parameter->paramID) == 0)
            unused.push_back (parameter->paramID);
    EXPECT_TRUE (unused.empty()) << "never set: " << juce::StringArray (unused.data(), (int) unused.size()).joinIntoString (", ");
    EXPECT_EQ (used.size(), parameters().size() - reservedIds.size());
}

TEST_F (FactoryLibrary, NoTwoPresetsAreNearlyIdentical)
{
    const auto& factory = processor->library.factoryPresets;
    const auto all = parameters();
    std::vector<std::vector<float>> positions;
    for (const auto& preset : factory)
    {
        positions.emplace_back();
        for (const auto* parameter : all)
            positions.back().push_back (normalisedValue (*parameter, preset));
    }

    for (size_t a = 0; a < factory.size(); ++a)
        for (size_t b = a + 1; b < factory.size(); ++b)
        {
            float distance = 0.0f;
            for (size_t p = 0; p < all.size(); ++p)
                distance += std::abs (positions[a][p] - positions[b][p]);
            EXPECT_GT (distance, minimumPresetDistance) << factory[a].name << " and " << factory[b].name;
        }
}

TEST_F (FactoryLibrary, EveryPresetSoundsCleanlyAndFallsSilentWithinItsTail)
{
    for (const auto& m : measurements())
    {
        SCOPED_TRACE (m.name.toStdString());
        EXPECT_TRUE (m.finite);
        EXPECT_GT (m.peak, audibleFloor) << "peak " << m.peak;
        EXPECT_LE (m.peak, 1.0f);
        EXPECT_LT (m.ringSeconds, m.tailSeconds - tailMarginSeconds)
            << "still sounding " << m.ringSeconds << " s after the last note-off; tail is " << m.tailSeconds << " s";
    }
}

TEST_F (FactoryLibrary, LoudnessStaysNearTheLibraryMedian)
{
    const auto& all = measurements();
    std::vector<float> levels;
    for (const auto& m : all)
        levels.push_back (m.loudnessDb);
    std::nth_element (levels.begin(), levels.begin() + static_cast<long> (levels.size() / 2), levels.end());
    const float median = levels[levels.size() / 2];
    const auto [quietest, loudest] = std::minmax_element (levels.begin(), levels.end());
    RecordProperty ("loudness_db_min_median_max",
                    (juce::String (*quietest, 1) + " / " + juce::String (median, 1) + " / " + juce::String (*loudest, 1)).toStdString());

    for (const auto& m : all)
        EXPECT_NEAR (m.loudnessDb, median, loudnessWindowDb)
            << m.name << ": loudest 100 ms at " << m.loudnessDb << " dB (K-weighted), median " << median << " dB";
}

TEST_F (FactoryLibrary, EveryPresetStaysBelowFullScaleBetweenTheSamples)
{
    const auto& onTestPhrase = measurements();
    const auto& onCategoryPhrase = categoryPhraseTruePeaks();
    for (size_t i = 0; i < onTestPhrase.size(); ++i)
    {
        EXPECT_LT (onTestPhrase[i].truePeakDb, truePeakCeilingDb) << onTestPhrase[i].name << ": test phrase at " << onTestPhrase[i].truePeakDb << " dBTP";
        EXPECT_LT (onCategoryPhrase[i], truePeakCeilingDb) << onTestPhrase[i].name << ": category phrase at " << onCategoryPhrase[i] << " dBTP";
    }
}

TEST_F (FactoryLibrary, PluckedPresetsFadeWhileTheKeyIsHeld)
{
    int plucked = 0;
    for (const auto& preset : processor->library.factoryPresets)
        if (isPlucked (preset))
        {
            ++plucked;
            const float decay = decayDb (render (*processor, preset, heldNote()));
            EXPECT_LT (decay, pluckDecayCeilingDb) << preset.name << ": 2 s into a held note at " << decay << " dB of its loudest";
        }
    EXPECT_EQ (plucked, static_cast<int> (presetsPerCategory + pluckedElsewhere.size())) << "a plucked preset was renamed";
}
} // namespace
