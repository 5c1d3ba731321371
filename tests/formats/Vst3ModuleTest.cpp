// Loads the built VST3 module the way a host does and checks what it shows:
// one instrument class, a stereo output, and our 56 parameters plus the
// bypass switch that VST3 requires; the stand-in parameters that carry MIDI
// controllers are hidden. Then plays it as a host does, controllers included:
// VST3 hands them over only as changes of the parameters IMidiMapping names.
#define INIT_CLASS_IID
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#undef INIT_CLASS_IID

#include "Vst3HostQueues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;

// Copies UTF-16 units until the terminator or the 128th unit, and turns each non-ASCII unit into
// '?'. Titles are therefore compared as ASCII, and a title holding such a character never matches
// a literal that spells it out.
std::string toUtf8 (const Vst::String128 text)
{
    std::string result;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? static_cast<char> (text[i]) : '?';
    return result;
}

// Returns nullptr when the object is null or lacks the interface. Otherwise the pointer comes from
// queryInterface, and callers here release it when they are done, as play and
// parameterForController do.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

constexpr double sampleRate = 48000.0;
constexpr int32 blockSize = 256;
constexpr int16 notePitch = 57; // 220 Hz

// Truncates toward zero: sampleAt (0.3) is 14400 and sampleAt (0.025) is 1200.
constexpr int sampleAt (double seconds)
{
    return static_cast<int> (seconds * sampleRate);
}

// A controller change sent as a parameter change. at is a sample index counted from the start of
// the performance, and channel is zero-based, so 15 is MIDI channel 16.
struct ControllerMove
{
    Vst::CtrlNumber controller;
    double value; // normalised, as the host sends it
    int at;
    int16 channel = 0;
};

struct Performance
{
    std::vector<ControllerMove> moves;
    int noteOffAt = -1; // never
    // 48000 samples unless a case sets another length.
    int length = sampleAt (1.0);
};

float rms (const std::vector<float>& signal, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (signal[static_cast<std::size_t> (i)]) * signal[static_cast<std::size_t> (i)];
    // The range is half-open, and the max with 1 makes an empty range give 0 instead of dividing
    // by zero.
    return static_cast<float> (std::sqrt (sum / std::max (1, to - from)));
}

// Fundamental of [from, to) in Hz, from the first autocorrelation peak near the
// highest one (a periodic wave peaks at every multiple of its period), refined
// by a parabola through the peak and its neighbours.
double pitchHz (const std::vector<float>& signal, int from, int to)
{
    // Lags from 48 samples (1000 Hz) to 800 samples (60 Hz) are searched.
    const int shortest = static_cast<int> (sampleRate / 1000.0);
    const int longest = static_cast<int> (sampleRate / 60.0);
    // Each lag compares the same number of products. For a 25 ms window of 1200 samples, span is
    // 1200 - 800 = 400.
    const int span = to - from - longest;
    std::vector<double> correlation (static_cast<std::size_t> (longest + 2), 0.0);
    // One lag beyond each end is computed so that the parabola below always has both neighbours.
    for (int lag = shortest - 1; lag <= longest + 1; ++lag)
    {
        double product = 0.0, early = 0.0, late = 0.0;
        for (int i = from; i < from + span; ++i)
        {
            const double a = signal[static_cast<std::size_t> (i)];
            const double b = signal[static_cast<std::size_t> (i + lag)];
            product += a * b;
            early += a * a;
            late += b * b;
        }
        // Normalised by both energies, so a perfect match scores 1. The tiny constant keeps a
        // silent stretch from dividing by zero.
        correlation[static_cast<std::size_t> (lag)] = product / std::sqrt (early * late + 1e-30);
    }
    const auto highest = *std::max_element (correlation.begin() + shortest, correlation.begin() + longest + 1);
    int lag = shortest;
    // Takes the first lag within 90 % of the best rather than the best itself. This keeps a peak
    // at two or three periods from being read as an octave or more too low.
    while (lag < longest && correlation[static_cast<std::size_t> (lag)] < 0.9 * highest)
        ++lag;
    // Climbs to the top of that peak. At 220 Hz the period is 48000 / 220 ≈ 218.2 samples, so it
    // stops at lag 218.
    while (lag < longest && correlation[static_cast<std::size_t> (lag + 1)] > correlation[static_cast<std::size_t> (lag)])
        ++lag;
    const double before = correlation[static_cast<std::size_t> (lag - 1)];
    const double peak = correlation[static_cast<std::size_t> (lag)];
    const double after = correlation[static_cast<std::size_t> (lag + 1)];
    // The vertex of the parabola through the three points lies between -0.5 and 0.5 for a true
    // peak; in the 220 Hz case it is about 0.2, giving 48000 / 218.2 ≈ 220 Hz.
    const double offset = 0.5 * (before - after) / (before - 2.0 * peak + after);
    return sampleRate / (lag + offset);
}

double semitonesBetween (double lowerHz, double higherHz)
{
    // A doubling of frequency gives 12, and a falling pitch gives a negative count.
    return 12.0 * std::log2 (higherHz / lowerHz);
}

// Each test gets the module loaded and its factory ready; component and controller are created
// only by tests that need them.
class Vst3Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load, so an unresolved symbol fails here and not in
        // the middle of a test.
        handle = dlopen (NIMBRA_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (getFactory, nullptr);
        // ModuleEntry must succeed before the factory is asked for.
        ASSERT_TRUE (moduleEntry (handle));
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    // Undoes SetUp in reverse: instances, then the factory, then ModuleExit, and only then
    // dlclose, since all of them run code inside the library. Each step checks for null, so a
    // SetUp that stopped early still tears down.
    void TearDown() override
    {
        releaseInstance();
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                moduleExit();
            dlclose (handle);
        }
    }

    // The ASSERTs only leave this helper, so callers that go on afterwards must check
    // HasFatalFailure, as play does.
    void createComponentAndController()
    {
        PClassInfo info {};
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            factory->getClassInfo (i, &info);
            // Stops at the first class of this category. If none has it, info keeps the last class
            // read, and the ASSERT below fails.
            if (std::string (info.category) == kVstAudioEffectClass)
                break;
        }
        ASSERT_EQ (std::string (info.category), kVstAudioEffectClass);
        ASSERT_EQ (std::string (info.name), "Nimbra Flurr");

        ASSERT_EQ (factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)), kResultOk);
        // Both halves are initialized without a host context.
        ASSERT_EQ (component->initialize (nullptr), kResultOk);

        TUID controllerId {};
        ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
        ASSERT_EQ (factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)), kResultOk);
        ASSERT_EQ (controller->initialize (nullptr), kResultOk);

        auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component);
        auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);
        ASSERT_NE (componentPoint, nullptr);
        ASSERT_NE (controllerPoint, nullptr);
        // Each point is connected to the other, so messages can flow both ways. The references
        // from queryFrom are released once the two points are joined.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
    }

    // Terminates before releasing, controller first, and nulls each pointer. This lets play call
    // it before every run and TearDown call it again without a double release.
    void releaseInstance()
    {
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
            controller = nullptr;
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
            component = nullptr;
        }
    }

    // Keyed by id, so iteration runs in id order, not in the controller's index order. Entries the
    // controller fails to describe are skipped.
    std::map<Vst::ParamID, Vst::ParameterInfo> parametersById()
    {
        std::map<Vst::ParamID, Vst::ParameterInfo> parameters;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk)
                parameters[info.id] = info;
        }
        return parameters;
    }

    Vst::ParamID parameterTitled (const std::string& title)
    {
        for (const auto& [id, info] : parametersById())
            if (toUtf8 (info.title) == title)
                return id;
        // A nonfatal failure; the test goes on with kNoParamId.
        ADD_FAILURE() << "no parameter titled " << title;
        return Vst::kNoParamId;
    }

    // What a host does with a controller message: ask IMidiMapping which
    // parameter stands for it.
    std::optional<Vst::ParamID> parameterForController (int16 channel, Vst::CtrlNumber number)
    {
        auto* mapping = queryFrom<Vst::IMidiMapping> (controller);
        if (mapping == nullptr)
            return std::nullopt;
        Vst::ParamID id = Vst::kNoParamId;
        // Asks about event bus 0. Any result other than kResultOk means the controller names no
        // parameter for this controller on this channel.
        const auto result = mapping->getMidiControllerAssignment (0, channel, number, id);
        mapping->release();
        if (result != kResultOk)
            return std::nullopt;
        return id;
    }

    // Plays note 57 from sample 0 with the given controller moves on a fresh
    // instance and returns the left channel. The sound is stripped to one
    // plain saw (no unison, second oscillator, sub or effects) so that pitch and
    // level can be read off the output.
    std::vector<float> play (const Performance& performance)
    {
        // Returned as silence when setup fails part way.
        std::vector<float> left (static_cast<std::size_t> (performance.length));
        // A fresh instance each time, so notes and controller values from an earlier play cannot
        // carry over.
        releaseInstance();
        createComponentAndController();
        if (HasFatalFailure())
            return left;

        struct Change
        {
            Vst::ParamID id;
            int at;
            double value;
        };
        std::vector<Change> changes;
        // Each of these goes to normalised 0.0 at sample 0, ahead of any controller move in the
        // list.
        for (const auto* title : { "Osc 1 Unison", "Osc 2 Level", "Sub", "Chorus Mix", "Delay Mix", "Reverb Mix" })
            changes.push_back ({ parameterTitled (title), 0, 0.0 });
        for (const auto& move : performance.moves)
        {
            const auto id = parameterForController (move.channel, move.controller);
            // A move with no mapped parameter is reported and dropped, and the rest still play.
            EXPECT_TRUE (id.has_value()) << "no parameter for controller " << move.controller << " on channel " << move.channel;
            if (id)
                changes.push_back ({ *id, move.at, move.value });
        }

        auto* processor = queryFrom<Vst::IAudioProcessor> (component);
        EXPECT_NE (processor, nullptr);
        if (processor == nullptr)
            return left;
        // Setup, bus activation, setActive and setProcessing come in this order before the first
        // process call, and are undone in reverse after the last.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
        component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component->setActive (true);
        processor->setProcessing (true);

        // Scratch space reused by every block; only the left channel is kept.
        std::vector<float> right (blockSize);
        for (int start = 0; start < performance.length; start += blockSize)
        {
            // The last block may be short: 48000 samples give 187 full blocks and one of 128.
            const int samples = std::min (blockSize, performance.length - start);
            // A noteOffAt of -1 lies in no block, so the key is never released.
            const auto inBlock = [start, samples] (int at) { return at >= start && at < start + samples; };

            nimbra::test::HostEventList events;
            // Offsets are relative to the block. The note-on has channel 0, velocity 0.8 and note
            // id -1; the note-off has velocity 0.
            const auto note = [&events, start] (uint16 type, int at)
            {
                Vst::Event event {};
                event.sampleOffset = at - start;
                event.type = type;
                if (type == Vst::Event::kNoteOnEvent)
                    event.noteOn = { 0, notePitch, 0.0f, 0.8f, 0, -1 };
                else
                    event.noteOff = { 0, notePitch, 0.0f, -1, 0.0f };
                events.addEvent (event);
            };
            if (start == 0)
                note (Vst::Event::kNoteOnEvent, 0);
            if (inBlock (performance.noteOffAt))
                note (Vst::Event::kNoteOffEvent, performance.noteOffAt);

            // Built anew for each block and holding only the changes that fall inside it. Two
            // changes to one parameter in the same block share a queue.
            nimbra::test::HostParameterChanges parameterChanges;
            for (const auto& change : changes)
            {
                int32 index = 0;
                if (inBlock (change.at))
                    parameterChanges.addParameterData (change.id, index)->addPoint (change.at - start, change.value, index);
            }

            // The left pointer is advanced to the block's start, so the plug-in writes straight
            // into the result.
            float* channels[] = { left.data() + start, right.data() };
            Vst::AudioBusBuffers output {};
            output.numChannels = 2;
            output.channelBuffers32 = channels;

            // No audio inputs are given, matching an instrument with no input bus.
            Vst::ProcessData data {};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = samples;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &events;
            data.inputParameterChanges = &parameterChanges;
            EXPECT_EQ (processor->process (data), kResultOk);
        }

        processor->setProcessing (false);
        component->setActive (false);
        // Only the reference from queryFrom is dropped; component and controller stay alive until
        // the next releaseInstance.
        processor->release();
        return left;
    }

    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
};

TEST_F (Vst3Module, FactoryNamesTheVendorAndOneInstrument)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_EQ (std::string (info.vendor), "Nimbra Audio");

    int instruments = 0;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo classInfo {};
        factory->getClassInfo (i, &classInfo);
        // A bool adds 0 or 1, so this counts the classes in the audio effect category, the
        // category this code also uses for the instrument.
        instruments += std::string (classInfo.category) == kVstAudioEffectClass;
    }
    EXPECT_EQ (instruments, 1);

    // The second factory interface is optional, so its checks run only when the module provides
    // it.
    if (auto* factory2 = queryFrom<IPluginFactory2> (factory))
    {
        PClassInfo2 classInfo {};
        for (int32 i = 0; i < factory2->countClasses(); ++i)
        {
            factory2->getClassInfo2 (i, &classInfo);
            if (std::string (classInfo.category) == kVstAudioEffectClass)
            {
                EXPECT_NE (std::string (classInfo.subCategories).find ("Instrument"), std::string::npos);
                EXPECT_EQ (std::string (classInfo.version), "0.2.14");
            }
        }
        factory2->release();
    }
}

TEST_F (Vst3Module, BusesAreOneStereoOutputAndMidiIn)
{
    createComponentAndController();
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 0);
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    Vst::BusInfo bus {};
    ASSERT_EQ (component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, bus), kResultOk);
    EXPECT_EQ (bus.channelCount, 2);
    EXPECT_EQ (toUtf8 (bus.name), "Output");
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);
}

TEST_F (Vst3Module, HostSeesOurParametersAndTheRequiredBypassOnly)
{
    createComponentAndController();
    const int32 count = controller->getParameterCount();
    std::vector<std::string> titles;
    int bypass = 0;
    for (int32 i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info {};
        ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
        // Hidden parameters are skipped before the bypass check, so a hidden bypass would not
        // count.
        if ((info.flags & Vst::ParameterInfo::kIsHidden) != 0)
            continue; // hosts do not list these
        if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            ++bypass;
        else
            titles.push_back (toUtf8 (info.title));
    }
    EXPECT_EQ (bypass, 1);
    // The titles keep the controller's index order, which the checks at positions 0, 38 and the
    // end rely on, and the set checks that all 56 differ.
    ASSERT_EQ (titles.size(), 56u);
    EXPECT_EQ (titles.front(), "Osc 1 Wave");
    EXPECT_EQ (titles[38], "LFO Key Retrigger");
    EXPECT_EQ (titles.back(), "Master");
    EXPECT_EQ (std::set<std::string> (titles.begin(), titles.end()).size(), 56u);
}

// Everything the engine does with controllers, on every channel (the engine
// listens to all sixteen).
TEST_F (Vst3Module, EveryControllerTheEngineHearsHasAHiddenStandIn)
{
    createComponentAndController();
    const auto parameters = parametersById();
    std::set<Vst::ParamID> standIns;
    // Five controller numbers, pitch bend included, on each of the 16 channels.
    for (const Vst::CtrlNumber number : { Vst::kCtrlModWheel, Vst::kCtrlSustainOnOff, Vst::kCtrlAllSoundsOff,
                                          Vst::kCtrlAllNotesOff, Vst::kPitchBend })
    {
        for (int16 channel = 0; channel < 16; ++channel)
        {
            SCOPED_TRACE ("controller " + std::to_string (number) + ", channel " + std::to_string (channel));
            const auto id = parameterForController (channel, number);
            ASSERT_TRUE (id.has_value());
            ASSERT_EQ (parameters.count (*id), 1u) << "the mapping names a parameter the controller does not have";
            const auto flags = parameters.at (*id).flags;
            EXPECT_NE (flags & Vst::ParameterInfo::kIsHidden, 0);
            EXPECT_EQ (flags & Vst::ParameterInfo::kCanAutomate, 0);
            standIns.insert (*id);
        }
    }
    EXPECT_EQ (standIns.size(), 5u * 16u);
}

TEST_F (Vst3Module, PitchBendMovesThePitchByTheBendRange)
{
    const auto unbent = play ({});
    // Measured from 0.3 s to 0.6 s, samples 14400 to 28800, after the note has started.
    const double unbentHz = pitchHz (unbent, sampleAt (0.3), sampleAt (0.6));
    ASSERT_NEAR (unbentHz, 220.0, 1.0);

    // A host sends the 14-bit bend divided by 16383; 2 semitones is the default range.
    const struct
    {
        double value;
        double semitones;
    } cases[] = { { 1.0, 2.0 }, { 0.0, -2.0 }, { 8192.0 / 16383.0, 0.0 } };
    for (const auto& bend : cases)
    {
        SCOPED_TRACE ("bend " + std::to_string (bend.value));
        // The bend arrives at sample 0 of the first block, together with the note-on.
        const auto bent = play ({ { { Vst::kPitchBend, bend.value, 0 } } });
        EXPECT_NEAR (semitonesBetween (unbentHz, pitchHz (bent, sampleAt (0.3), sampleAt (0.6))), bend.semitones, 0.03);
    }
}

TEST_F (Vst3Module, ModWheelAddsVibrato)
{
    // The widest pitch swing across 25 ms windows, in semitones.
    const auto swing = [] (const std::vector<float>& signal)
    {
        std::vector<double> pitches;
        // Windows of 1200 samples, stepped by 480 from 0.3 s while they still end by 0.9 s, give
        // 58 pitch readings.
        for (int from = sampleAt (0.3); from + sampleAt (0.025) <= sampleAt (0.9); from += sampleAt (0.01))
            pitches.push_back (pitchHz (signal, from, from + sampleAt (0.025)));
        const auto [lowest, highest] = std::minmax_element (pitches.begin(), pitches.end());
        return semitonesBetween (*lowest, *highest);
    };
    // A single sustained saw should hold its pitch to within 0.05 semitone.
    EXPECT_LT (swing (play ({})), 0.05);
    // Full wheel: vibrato of half a semitone either way.
    EXPECT_GT (swing (play ({ { { Vst::kCtrlModWheel, 1.0, 0 } } })), 0.7);
}

// Level late in the note against the level while the key was down.
TEST_F (Vst3Module, ControllersHoldAndEndNotes)
{
    // A note counts as still sounding above 30 % of its held level and as ended below 2 %.
    constexpr float sounding = 0.3f;
    constexpr float silent = 0.02f;
    const struct
    {
        const char* name;
        Performance performance;
        bool soundsLate;
    } cases[] = {
        { "released note fades", { {}, sampleAt (0.2), sampleAt (1.5) }, false },
        { "held pedal keeps the released note", { { { Vst::kCtrlSustainOnOff, 1.0, 0 } }, sampleAt (0.2), sampleAt (1.5) }, true },
        { "pedal on channel 16", { { { Vst::kCtrlSustainOnOff, 1.0, 0, 15 } }, sampleAt (0.2), sampleAt (1.5) }, true },
        { "lifting the pedal releases it",
          { { { Vst::kCtrlSustainOnOff, 1.0, 0 }, { Vst::kCtrlSustainOnOff, 0.0, sampleAt (0.4) } }, sampleAt (0.2), sampleAt (1.5) },
          false },
        { "all notes off ends a held note", { { { Vst::kCtrlAllNotesOff, 0.0, sampleAt (0.2) } }, -1, sampleAt (1.5) }, false },
        { "all sound off ends a held note", { { { Vst::kCtrlAllSoundsOff, 0.0, sampleAt (0.2) } }, -1, sampleAt (1.5) }, false },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        const auto output = play (row.performance);
        const float held = rms (output, sampleAt (0.1), sampleAt (0.2));
        const float late = rms (output, sampleAt (1.2), sampleAt (1.4));
        // An ASSERT here ends the whole test, so the rows after a silent one are not checked.
        ASSERT_GT (held, 0.01f);
        if (row.soundsLate)
            EXPECT_GT (late, sounding * held);
        else
            EXPECT_LT (late, silent * held);
    }
}
} // namespace
