/*
 * Checks how the processor tracks its current preset: the key it starts on, how applying a preset
 * reaches the host as gestures, when the dirty mark and onPresetStateChanged fire, stepping
 * through the library or a given list, and saving, renaming, deleting and favouriting user
 * presets. Each fixture gives the processor its own scratch user-data folder, so disk effects show
 * up as files there. Callbacks the processor posts are delivered only while pumpMessages runs the
 * message loop.
 */
#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using nimbra::NimbraFlurrProcessor;
using nimbra::presets::Category;
using nimbra::presets::Preset;

// A relative tolerance for values that pass through normalisation. It is scaled by the expected
// value, except for master and the others near zero.
constexpr float valueTolerance = 1.0e-3f;

// The id must name a parameter: the pointer is dereferenced as is.
juce::RangedAudioParameter& parameter (NimbraFlurrProcessor& p, const juce::String& id)
{
    return *p.apvts.getParameter (id);
}

float plain (NimbraFlurrProcessor& p, const juce::String& id)
{
    // Reads the plain value, in the parameter's own units, not the 0 to 1 one.
    return p.apvts.getRawParameterValue (id)->load();
}

// A user's knob move: one gesture, one value.
void moveKnob (NimbraFlurrProcessor& p, const juce::String& id, float plainValue)
{
    auto& param = parameter (p, id);
    param.beginChangeGesture();
    // Converts the plain value to 0 to 1, so tests can speak in each parameter's own units.
    param.setValueNotifyingHost (param.convertTo0to1 (plainValue));
    param.endChangeGesture();
}

void pumpMessages()
{
    // Runs the message loop for 50 ms so callbacks posted to the message thread get delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

void expectAllDefaults (NimbraFlurrProcessor& p)
{
    // Every parameter must be a RangedAudioParameter, and it must sit at its default within 1e-6
    // on the 0 to 1 scale.
    for (auto* base : p.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (base);
        EXPECT_NEAR (param->getValue(), param->getDefaultValue(), 1.0e-6f) << param->paramID;
    }
}

// Records what a host would see of preset loading.
struct HostRecorder : juce::AudioProcessorListener
{
    // The events in arrival order, as "begin i", "set i" or "end i" with the parameter's index.
    std::vector<juce::String> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("set " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + juce::String (index));
    }
    // Required by the listener interface; changes to the processor as a whole are not recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

class CurrentPreset : public ::testing::Test
{
protected:
    ScratchFolder userData;
    // Declared after userData, so the folder object exists before the processor receives its path.
    NimbraFlurrProcessor processor { userData.path() };
    int callbacks = 0;

    // Counts every state-change callback; tests reset callbacks to 0 before the step they check.
    void SetUp() override { processor.currentPreset.onPresetStateChanged = [this] { ++callbacks; }; }

    // The name must be a factory preset: find's result is dereferenced as is.
    const Preset& factory (const juce::String& name) { return *processor.library.find ("factory/" + name); }
    juce::File userFile (const juce::String& fileName) const
    {
        return userData.path().getChildFile ("Presets").getChildFile (fileName);
    }
};

TEST_F (CurrentPreset, ConstructionStartsCleanOnTheHomePresetWithoutTouchingDisk)
{
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Vizi Classic");
    EXPECT_FALSE (processor.currentPreset.presetDirty.load());
    EXPECT_FALSE (processor.currentPreset.loadingState.load());
    // The home preset is all defaults, so construction leaves every parameter at its default.
    expectAllDefaults (processor);
    pumpMessages();
    EXPECT_EQ (callbacks, 0);
    // Construction reads no user folder into being: the folder still does not exist.
    EXPECT_FALSE (userData.path().exists());
}

TEST_F (CurrentPreset, ApplyingWritesEveryParameterInItsOwnGesture)
{
    HostRecorder host;
    processor.addListener (&host);
    processor.currentPreset.applyPreset (factory ("Velvet Ensemble"));
    processor.removeListener (&host);

    const int count = processor.getParameters().size();
    // n parameters give 3n events in index order, and parameter i's begin, set and end sit at
    // positions 3i, 3i + 1 and 3i + 2.
    ASSERT_EQ (host.events.size(), static_cast<size_t> (3 * count));
    for (int i = 0; i < count; ++i)
    {
        const auto index = juce::String (i);
        EXPECT_EQ (host.events[static_cast<size_t> (3 * i)], "begin " + index);
        EXPECT_EQ (host.events[static_cast<size_t> (3 * i + 1)], "set " + index);
        EXPECT_EQ (host.events[static_cast<size_t> (3 * i + 2)], "end " + index);
    }

    EXPECT_NEAR (plain (processor, "cutoff"), 2600.0f, 2600.0f * valueTolerance);
    EXPECT_NEAR (plain (processor, "master"), -3.8f, valueTolerance);
    // Stepped parameters are compared exactly.
    EXPECT_EQ (plain (processor, "o1_uni"), 7.0f);
    EXPECT_EQ (plain (processor, "f_type"), 1.0f);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Velvet Ensemble");
    EXPECT_FALSE (processor.currentPreset.presetDirty.load());
    // applyPreset calls back before it returns when run on the message thread.
    EXPECT_EQ (callbacks, 1); // synchronous

    pumpMessages();
    // The parameter writes of a load do not set the dirty mark, so no second callback is posted.
    EXPECT_EQ (callbacks, 1); // the writes did not mark the preset modified

    processor.currentPreset.applyPreset (factory ("Vizi Classic"));
    // Applying the home preset puts every parameter back to its default.
    expectAllDefaults (processor);
}

TEST_F (CurrentPreset, ValuesBeyondTheRangeAreClampedAndUnknownIdsIgnored)
{
    Preset wild;
    wild.name = "Wild";
    wild.params = { { "cutoff", 1.0e9f }, { "master", -1000.0f }, { "o1_uni", 99.0f },
                    { "lfo_retrig", 5.0f }, { "not_a_param", 3.0f } };
    processor.currentPreset.applyPreset (wild);

    // Values outside the range clamp to the ends of the 0 to 1 scale (1e9 gives 1 and -1000 gives
    // 0), and the unknown id is skipped.
    EXPECT_FLOAT_EQ (parameter (processor, "cutoff").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter (processor, "master").getValue(), 0.0f);
    EXPECT_FLOAT_EQ (parameter (processor, "o1_uni").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter (processor, "lfo_retrig").getValue(), 1.0f);
    EXPECT_EQ (wild.params.at ("cutoff"), 1.0e9f); // the preset itself is untouched
    // The key is "factory/" plus the name, even for a preset that is not in the library.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Wild");
}

TEST_F (CurrentPreset, FirstKnobMoveMarksDirtyWithOneLaterCallback)
{
    processor.currentPreset.applyPreset (factory ("Honey Lead"));
    callbacks = 0;

    moveKnob (processor, "res", 0.7f);
    EXPECT_TRUE (processor.currentPreset.presetDirty.load());
    // The dirty mark is set at once, but the callback is posted rather than called from inside the
    // parameter change.
    EXPECT_EQ (callbacks, 0); // asynchronous: not from inside the change
    moveKnob (processor, "res", 0.8f);
    moveKnob (processor, "drive", 3.0f);
    pumpMessages();
    // Three moves give one callback: only the change from clean to dirty is reported.
    EXPECT_EQ (callbacks, 1);

    moveKnob (processor, "res", 0.2f);
    pumpMessages();
    // Moves after the preset is already dirty post nothing, and the key stays put.
    EXPECT_EQ (callbacks, 1);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Honey Lead");
}

TEST_F (CurrentPreset, RestoredDirtyStateShowsModifiedWithoutAParameterChange)
{
    moveKnob (processor, "cutoff", 900.0f);
    juce::MemoryBlock state;
    // The saved state carries the key and the dirty mark along with the parameters.
    processor.getStateInformation (state);

    // A separate folder, so the restored instance sees none of the first one's user data.
    ScratchFolder otherData;
    NimbraFlurrProcessor restored (otherData.path());
    int restoredCallbacks = 0;
    restored.currentPreset.onPresetStateChanged = [&] { ++restoredCallbacks; };
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    EXPECT_EQ (restored.currentPreset.getCurrentPresetKey(), "factory/Vizi Classic");
    EXPECT_TRUE (restored.currentPreset.presetDirty.load());
    EXPECT_NEAR (plain (restored, "cutoff"), 900.0f, 900.0f * valueTolerance);
    // Restoring reports once and at once, although no knob moved afterwards.
    EXPECT_EQ (restoredCallbacks, 1);

    moveKnob (restored, "cutoff", 1000.0f); // already dirty: nothing more to tell
    pumpMessages();
    EXPECT_EQ (restoredCallbacks, 1);
}

// A host may restore on its own thread, and a tool may apply presets anywhere: the
// editor still hears of it on the message thread only, once per load.
TEST_F (CurrentPreset, LoadsOffTheMessageThreadReachTheEditorOnIt)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // One load through applyPreset and one through setStateInformation, both run on another
    // thread.
    const std::pair<const char*, std::function<void()>> loads[] = {
        { "preset", [&] { processor.currentPreset.applyPreset (factory ("Honey Lead")); } },
        { "state", [&] { processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); } },
    };
    for (const auto& [name, load] : loads)
    {
        SCOPED_TRACE (name);
        std::vector<std::thread::id> calledOn;
        processor.currentPreset.onPresetStateChanged = [&] { calledOn.push_back (std::this_thread::get_id()); };
        // The thread is joined before checking, so any callback that ran on it would already be
        // recorded.
        std::thread (load).join();
        EXPECT_TRUE (calledOn.empty());
        pumpMessages();
        // After pumping, exactly one call, on this thread, which runs the message loop.
        EXPECT_EQ (calledOn, std::vector { std::this_thread::get_id() });
    }
}

class Stepping : public CurrentPreset
{
protected:
    const juce::String lastFactoryKey() const
    {
        return nimbra::presets::presetKey (processor.library.factoryPresets.back());
    }

    // An empty list steps through the whole library: the factory presets, then the user ones.
    void step (int direction, const std::vector<const Preset*>& list = {})
    {
        processor.currentPreset.stepPreset (direction, list);
    }
};

TEST_F (Stepping, WrapsThroughTheWholeLibrary)
{
    // Without user presets the library ends with the last factory preset.
    processor.currentPreset.applyPreset (factory ("Velvet Ensemble"));
    step (-1);
    // Stepping back from Velvet Ensemble wraps to the last factory preset, and the next step
    // forward gives factoryPresets[1], so Velvet Ensemble is the first factory preset.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), lastFactoryKey());
    step (+1);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Velvet Ensemble");
    step (+1);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), nimbra::presets::presetKey (processor.library.factoryPresets[1]));

    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("beta", Category::pad));
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Alpha", Category::lead));
    // Saving makes the new user preset current.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/Alpha");
    step (+1);
    // The user presets follow the factory ones with Alpha before beta, whatever order they were
    // saved in.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/beta"); // the last user preset
    step (+1);
    // Past the last user preset the library wraps to the first factory preset.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Velvet Ensemble");
    step (-1);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/beta");
    // Stepping applies presets, so the mark stays clean.
    EXPECT_FALSE (processor.currentPreset.presetDirty.load());
}

TEST_F (Stepping, FollowsTheGivenListAndEntersItAtAnEnd)
{
    const std::vector<const Preset*> list { &factory ("Honey Lead"), &factory ("Sub Flurr") };
    // When the current preset is not in the list, stepping forward enters it at its first entry.
    processor.currentPreset.applyPreset (factory ("Velvet Ensemble")); // not in the list

    step (+1, list);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Honey Lead");
    step (+1, list);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Sub Flurr");
    step (+1, list);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Honey Lead");

    processor.currentPreset.setCurrentPresetKey ("user/gone");
    step (-1, list);
    // With an unknown current key, stepping back enters the list at its last entry.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Sub Flurr");
}

TEST_F (CurrentPreset, SaveAsStoresChangedParametersUnderTheSanitisedName)
{
    moveKnob (processor, "cutoff", 640.0f);
    moveKnob (processor, "lfo_retrig", 0.0f);
    pumpMessages();
    callbacks = 0;

    // ':', '/' and '?' each become '-': "My: Pad/1?" gives "My- Pad-1-", for both the key and the
    // file name.
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("My: Pad/1?", Category::ePiano));
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/My- Pad-1-");
    EXPECT_FALSE (processor.currentPreset.presetDirty.load());
    EXPECT_EQ (callbacks, 1);

    const auto json = juce::JSON::parse (userFile ("My- Pad-1-.flurrpreset").loadFileAsString());
    // The category is written under its display name.
    EXPECT_EQ (json["category"].toString(), "E-Piano");
    auto* params = json["params"].getDynamicObject();
    ASSERT_NE (params, nullptr);
    // Only the two parameters moved off their defaults are stored.
    EXPECT_EQ (params->getProperties().size(), 2);
    EXPECT_NEAR (static_cast<double> (params->getProperty ("cutoff")), 640.0, 640.0 * valueTolerance);
    EXPECT_EQ (static_cast<double> (params->getProperty ("lfo_retrig")), 0.0);

    // Applying the saved preset after other changes gives the same sound back.
    processor.currentPreset.applyPreset (factory ("Velvet Ensemble"));
    processor.currentPreset.applyPreset (*processor.library.find ("user/My- Pad-1-"));
    EXPECT_NEAR (plain (processor, "cutoff"), 640.0f, 640.0f * valueTolerance);
    // master is not in the saved preset, so applying it sets master back to its default and drops
    // Velvet Ensemble's -3.8.
    EXPECT_NEAR (plain (processor, "master"), parameter (processor, "master").convertFrom0to1 (
                                                  parameter (processor, "master").getDefaultValue()), valueTolerance);
}

TEST_F (CurrentPreset, SaveAsWithDefaultsWritesEmptyParamsAndReplacesByName)
{
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Plain", Category::pad));
    const auto json = juce::JSON::parse (userFile ("Plain.flurrpreset").loadFileAsString());
    ASSERT_NE (json["params"].getDynamicObject(), nullptr);
    // All defaults write an empty params object, and tags is written as an array.
    EXPECT_TRUE (json["params"].getDynamicObject()->getProperties().isEmpty());
    EXPECT_TRUE (json["tags"].isArray());

    moveKnob (processor, "drive", 5.0f);
    // Saving again under the same name replaces the preset, with its new category and the one
    // changed parameter.
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Plain", Category::bass));
    ASSERT_EQ (processor.library.userPresets.size(), 1u);
    EXPECT_EQ (processor.library.userPresets[0].category, Category::bass);
    EXPECT_EQ (processor.library.userPresets[0].params.size(), 1u);
}

TEST_F (CurrentPreset, RefusedOrFailedSaveChangesNothing)
{
    moveKnob (processor, "drive", 5.0f);
    // A name of spaces is refused before anything is written: the key, the mark and the disk stay
    // as they were.
    EXPECT_FALSE (processor.currentPreset.saveAsUserPreset ("   ", Category::pad));
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Vizi Classic");
    EXPECT_TRUE (processor.currentPreset.presetDirty.load());
    EXPECT_FALSE (userData.path().exists());

    ScratchFolder scratch;
    // A file where the user-data folder's parent should be, so "blocker/data" cannot be created.
    const auto blocker = scratch.write ("blocker", "not a folder");
    NimbraFlurrProcessor blocked (blocker.getChildFile ("data"));
    moveKnob (blocked, "drive", 5.0f);
    EXPECT_FALSE (blocked.currentPreset.saveAsUserPreset ("Lost", Category::pad));
    // The favourites file cannot be written either, so the toggle fails and the favourites list
    // stays empty.
    EXPECT_FALSE (blocked.currentPreset.toggleFavourite (&blocked.library.factoryPresets.front()));
    EXPECT_EQ (blocked.currentPreset.getCurrentPresetKey(), "factory/Vizi Classic");
    EXPECT_TRUE (blocked.currentPreset.presetDirty.load());
    EXPECT_TRUE (blocked.library.userPresets.empty());
    EXPECT_TRUE (blocked.library.favourites.empty());
    // The scratch folder still holds only the blocker.
    EXPECT_EQ (scratch.listing(), juce::StringArray { "blocker" });
}

TEST_F (CurrentPreset, RenamingTheCurrentFavouriteMovesKeyAndMark)
{
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Old", Category::pad));
    ASSERT_TRUE (processor.currentPreset.toggleFavourite (processor.library.find ("user/Old")));
    moveKnob (processor, "drive", 2.0f);
    pumpMessages();
    callbacks = 0;

    ASSERT_TRUE (processor.currentPreset.renameUserPreset (processor.library.find ("user/Old"), "New|"));
    // "New|" is sanitised to "New-", and the current key follows the rename.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/New-");
    EXPECT_TRUE (processor.currentPreset.presetDirty.load()); // rename leaves the mark alone
    // The key change is reported once, and the dirty mark is kept.
    EXPECT_EQ (callbacks, 1);
    EXPECT_TRUE (processor.library.isFavourite ("user/New-"));
    // The favourite mark moves to the new key, and the old file is removed.
    EXPECT_FALSE (processor.library.isFavourite ("user/Old"));
    EXPECT_FALSE (userFile ("Old.flurrpreset").exists());

    // Renaming another preset leaves the current key alone; factory presets are refused.
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Other", Category::pad));
    processor.currentPreset.applyPreset (factory ("Honey Lead"));
    callbacks = 0;
    ASSERT_TRUE (processor.currentPreset.renameUserPreset (processor.library.find ("user/Other"), "Another"));
    // Renaming a preset that is not current leaves the key and posts no callback.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Honey Lead");
    EXPECT_FALSE (processor.currentPreset.renameUserPreset (&factory ("Sub Flurr"), "Mine"));
    EXPECT_FALSE (processor.currentPreset.renameUserPreset (nullptr, "Mine"));
    // The refused renames of a factory preset and of nullptr report nothing either.
    EXPECT_EQ (callbacks, 0);
}

TEST_F (CurrentPreset, DeletingTheCurrentFavouriteKeepsTheKey)
{
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Doomed", Category::pad));
    ASSERT_TRUE (processor.currentPreset.toggleFavourite (processor.library.find ("user/Doomed")));
    callbacks = 0;

    ASSERT_TRUE (processor.currentPreset.deleteUserPreset (processor.library.find ("user/Doomed")));
    // Deleting the current preset leaves its key and the mark as they were, and reports nothing.
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/Doomed");
    EXPECT_FALSE (processor.currentPreset.presetDirty.load());
    EXPECT_EQ (callbacks, 0);
    EXPECT_TRUE (processor.library.userPresets.empty());
    // The deleted preset's favourite mark goes with it.
    EXPECT_FALSE (processor.library.isFavourite ("user/Doomed"));
    EXPECT_FALSE (processor.currentPreset.deleteUserPreset (&factory ("Sub Flurr")));
    EXPECT_FALSE (processor.currentPreset.deleteUserPreset (nullptr));
}

TEST_F (CurrentPreset, ToggleWithNoFolderCreatesTheFavouritesFile)
{
    ASSERT_FALSE (userData.path().exists());
    ASSERT_TRUE (processor.currentPreset.toggleFavourite (&factory ("Sub Flurr")));
    EXPECT_TRUE (processor.library.isFavourite ("factory/Sub Flurr"));
    // The first toggle creates the missing folder and the favourites file.
    EXPECT_TRUE (processor.library.favouritesFile().existsAsFile());

    ASSERT_TRUE (processor.currentPreset.toggleFavourite (&factory ("Sub Flurr")));
    EXPECT_FALSE (processor.library.isFavourite ("factory/Sub Flurr"));
    // A toggle of nullptr is refused.
    EXPECT_FALSE (processor.currentPreset.toggleFavourite (nullptr));
}

TEST_F (CurrentPreset, InstancesSharingAFolderSeeEachOtherAfterARescan)
{
    NimbraFlurrProcessor second (userData.path());
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Shared", Category::keys));
    ASSERT_TRUE (processor.currentPreset.toggleFavourite (processor.library.find ("user/Shared")));
    // Each instance keeps its own lists in memory, so a change in one shows in another only after
    // it rescans and reloads.
    EXPECT_EQ (second.library.find ("user/Shared"), nullptr); // lists are per instance

    second.library.scanUserPresets();
    second.library.loadFavourites();
    ASSERT_NE (second.library.find ("user/Shared"), nullptr);
    EXPECT_TRUE (second.library.isFavourite ("user/Shared"));
}

TEST (CurrentPresetKey, StateSavingReadsAWholeKeyWhileAnotherThreadWritesIt)
{
    ScratchFolder userData;
    NimbraFlurrProcessor processor (userData.path());
    // Keys of very different lengths, the second over 400 characters, so a read that mixed two
    // writes would match neither.
    const juce::String keys[] = { "factory/Short", "user/" + juce::String::repeatedString ("long name ", 40) };
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int i = 0; ! done.load(); ++i)
            processor.currentPreset.setCurrentPresetKey (keys[i % 2]);
    });
    for (int i = 0; i < 2000; ++i)
    {
        const auto key = processor.currentPreset.getCurrentPresetKey();
        // The initial key is also accepted, since the writer may not have run yet.
        ASSERT_TRUE (key == keys[0] || key == keys[1] || key == "factory/Vizi Classic") << key;
    }
    // The writer is stopped and joined before the processor and the keys go out of scope.
    done = true;
    writer.join();
}
} // namespace
