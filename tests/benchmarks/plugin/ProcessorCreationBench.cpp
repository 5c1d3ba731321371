// Cost of creating a processor instance: parsing the factory document, reading
// the favourites, scanning the user presets and applying the home preset.
#include "plugin/NimbraFlurrProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
// A user data folder with `presetCount` user presets and a favourites file,
// removed when the benchmark ends.
class UserDataFixture
{
public:
    explicit UserDataFixture (int presetCount)
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("nimbra-bench-" + juce::Uuid().toString()))
    {
        nimbra::presets::PresetLibrary library (root);
        for (int i = 0; i < presetCount; ++i)
        {
            nimbra::presets::Preset preset;
            preset.name = "User Preset " + juce::String (i);
            preset.category = static_cast<nimbra::presets::Category> (i % nimbra::presets::categoryCount);
            preset.params = { { "cutoff", 400.0f + static_cast<float> (i) }, { "res", 0.3f }, { "drive", 2.0f } };
            library.saveUserPreset (preset);
            if (i % 3 == 0)
                library.setFavourite ("user/" + preset.name, true);
        }
    }

    ~UserDataFixture() { root.deleteRecursively(); }

    const juce::File root;
};

void createProcessor (benchmark::State& state)
{
    const UserDataFixture userData (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        nimbra::NimbraFlurrProcessor processor (userData.root);
        benchmark::DoNotOptimize (processor.library.factoryPresets.data());
    }
    state.SetLabel (juce::String (state.range (0)).toStdString() + " user presets");
}
BENCHMARK (createProcessor)->Arg (0)->Arg (50)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
