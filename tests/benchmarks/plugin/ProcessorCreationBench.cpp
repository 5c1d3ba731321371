// Cost of creating a processor instance: parsing the factory document, reading
// the favourites, scanning the user presets and applying the home preset.
#include "plugin/NimbraFlurrProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sys/stat.h>
#include <unistd.h>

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

// Beside 50 ordinary presets, `count` files of each hostile kind: nested 50,000
// deep, sparse 100 MB files, valid presets near the size cap (a 60 KB
// description, or 1000 members with long names), broken UTF-8 near the cap,
// FIFOs and links to /dev/zero; plus one real 6 MB file of 400,000 params and a
// deep favourites file, put back before every construction (it is moved aside).
class HostileUserData : public UserDataFixture
{
public:
    explicit HostileUserData (int count)
        : UserDataFixture (50)
    {
        const auto folder = root.getChildFile ("Presets");
        const auto fill = [] (const char* text, int times) { return juce::String::repeatedString (text, times); };
        const juce::String head = R"({"name":"Hostile","category":"Pad",)";
        // Four objects of 250 members with long, distinct names: the most names the reader is given.
        const auto object = [&] (int first)
        {
            juce::StringArray members;
            for (int i = first; i < first + 250; ++i)
                members.add ("\"p" + juce::String (i) + fill ("k", 45) + "\":1");
            return "{" + members.joinIntoString (",") + "}";
        };
        const auto brokenUtf8 = (head + R"("description":")" + fill ("d", 60000)).toStdString() + "\xC0\xAF\"}";
        juce::StringArray manyParams;
        for (int i = 0; i < 400000; ++i)
            manyParams.add ("\"p" + juce::String (i) + "\":1");

        folder.getChildFile ("400000 params.flurrpreset").replaceWithText (head + R"("params":{)" + manyParams.joinIntoString (",") + "}}");
        for (int i = 0; i < count; ++i)
        {
            const auto file = [&] (const char* kind) { return folder.getChildFile (juce::String (kind) + " " + juce::String (i) + ".flurrpreset"); };
            file ("deep").replaceWithText (head + R"("params":)" + fill ("[", 50000));
            file ("cap").replaceWithText (R"({"name":"Cap )" + juce::String (i) + R"(","category":"Pad","description":")" + fill ("d", 60000) + "\"}");
            file ("members").replaceWithText (R"({"name":"Members )" + juce::String (i) + R"(","category":"Pad","params":)"
                                              + object (0) + ",\"tags\":[" + object (250) + "," + object (500) + "," + object (750) + "]}");
            file ("utf8").replaceWithData (brokenUtf8.data(), brokenUtf8.size());
            file ("sparse").create();
            ::truncate (file ("sparse").getFullPathName().toRawUTF8(), 100 * 1024 * 1024);
            ::mkfifo (file ("fifo").getFullPathName().toRawUTF8(), 0600);
            ::symlink ("/dev/zero", file ("zero").getFullPathName().toRawUTF8());
        }
    }

    void damageFavourites() const
    {
        root.getChildFile ("favourites.json").replaceWithText (R"({"favourites":)" + juce::String::repeatedString ("[", 50000));
    }
};

void createProcessorBesideHostileFiles (benchmark::State& state)
{
    const HostileUserData userData (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        userData.damageFavourites();
        state.ResumeTiming();
        nimbra::NimbraFlurrProcessor processor (userData.root);
        benchmark::DoNotOptimize (processor.library.userPresets.data());
        if (processor.library.userPresets.size() != 50 + 2 * static_cast<size_t> (state.range (0)))
            state.SkipWithError ("the readable presets were not all listed");
    }
    state.SetLabel (juce::String (state.range (0)).toStdString() + " files of each hostile kind");
}
BENCHMARK (createProcessorBesideHostileFiles)->Arg (20)->Arg (100)->Unit (benchmark::kMillisecond);
} // namespace
