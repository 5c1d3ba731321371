#pragma once

// A small LV2 host for the tests: loads a bundle with lilv the way LV2 hosts
// do, reads what the bundle says about the plug-in, and runs instances of it.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nimbra::test
{
// Maps URIs to URIDs and back for the host and its plug-in instances.
class UridMap
{
public:
    UridMap();
    LV2_URID map (const std::string& uri);
    std::string unmap (LV2_URID urid) const;

    LV2_URID_Map mapFeatureData;
    LV2_URID_Unmap unmapFeatureData;

private:
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris; // unmap hands out pointers into these strings
};

struct Lv2ScalePoint
{
    float value = 0.0f;
    bool valueIsFloat = false;
    std::string label;
};

// A parameter as the bundle describes it. Numbers are only present when the
// bundle gives them; the flags say whether they were written as floats.
struct Lv2Parameter
{
    std::string uri;
    std::string label;
    std::string range;
    std::optional<float> minimum, maximum, defaultValue;
    bool numbersAreFloats = true;
    std::vector<std::string> portProperties;
    std::vector<Lv2ScalePoint> scalePoints; // ordered by value

    bool hasPortProperty (const std::string& uri) const;
};

struct PatchSet
{
    std::string property;
    float value = 0.0f;
};

class Lv2Instance;

// One lilv world holding only the given bundle (plus the LV2 vocabularies
// installed on the system, for their class and port property names).
class Lv2TestHost
{
public:
    Lv2TestHost (const std::string& bundleFolder, const std::string& pluginUri);
    ~Lv2TestHost();

    bool foundPlugin() const { return plugin != nullptr; }

    // The parameters the plug-in lists as patch:writable (in no set order).
    std::vector<Lv2Parameter> writableParameters() const;

    // The maintainer as lilv reports it (empty when not given).
    std::string authorName() const;
    std::string authorEmail() const;

    // The presets of the bundle: URI and label.
    std::vector<std::pair<std::string, std::string>> presets() const;

    std::unique_ptr<Lv2Instance> instantiate (double sampleRate = 48000.0);

    // Applies a preset of the bundle to an instance, as a host does when the
    // user picks it.
    bool applyPreset (Lv2Instance& instance, const std::string& presetUri);

    UridMap urids;

private:
    friend class Lv2Instance;
    LilvNode* uri (const std::string& text) const;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

// A running instance with its ports connected; one cycle at a time.
class Lv2Instance
{
public:
    ~Lv2Instance();

    // Runs one cycle of `frames` frames after sending these patch:Set messages
    // (property URI, value as an atom:Float) on the control input; returns the
    // patch:Set messages the plug-in wrote on its control output.
    std::vector<PatchSet> run (const std::vector<PatchSet>& send = {}, unsigned frames = 256);

    // The plug-in's state as the host saves it (key URI to value), and back.
    struct StateValue
    {
        std::string type;
        std::vector<char> bytes;
    };
    using State = std::map<std::string, StateValue>;
    std::optional<State> saveState();
    bool restoreState (const State& state);

private:
    friend class Lv2TestHost;
    Lv2Instance (Lv2TestHost& host, LilvInstance* instance);

    Lv2TestHost& host;
    LilvInstance* instance;
    static constexpr unsigned maxFrames = 512;
    std::vector<float> audioOut[2];
    std::vector<std::uint64_t> atomIn, atomOut; // 8-byte aligned atom buffers
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};
} // namespace nimbra::test
