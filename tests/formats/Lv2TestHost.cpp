/*
 * A minimal lilv-based LV2 host for tests. Lv2TestHost owns a lilv world with one bundle loaded,
 * finds the plug-in by URI, and reads its RDF: the writable patch parameters with their ranges,
 * port properties and scale points, the author, and the presets. instantiate gives the plug-in
 * URID map and unmap features and a block-length option, all backed by the host's UridMap, and
 * wraps the result in an Lv2Instance. Lv2Instance connects fixed buffers, activates the plug-in,
 * exchanges patch:Set atoms on each run, and saves and restores state through the LV2 state
 * interface. Each instance refers back to its host's world, plugin and urids, so the host must
 * outlive every instance.
 */
#include "formats/Lv2TestHost.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>

namespace nimbra::test
{
namespace
{
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* rdfsRange = "http://www.w3.org/2000/01/rdf-schema#range";
constexpr const char* psetPreset = "http://lv2plug.in/ns/ext/presets#Preset";

// A null node becomes an empty string, so missing optional values read as empty text.
std::string nodeText (const LilvNode* node)
{
    return node != nullptr ? lilv_node_as_string (node) : std::string();
}

// Lilv hands out owned node collections; this walks one and frees it.
template <typename Fn>
void forEachNode (LilvNodes* nodes, Fn&& fn)
{
    // Callers must pass a collection they own, such as one returned by lilv_plugin_get_value,
    // lilv_world_find_nodes or lilv_plugin_get_related.
    LILV_FOREACH (nodes, i, nodes)
        fn (lilv_nodes_get (nodes, i));
    lilv_nodes_free (nodes);
}
} // namespace

UridMap::UridMap()
{
    // The captureless lambdas convert to C callbacks, and `this` is their handle. The UridMap must
    // therefore stay at one address for as long as a plug-in can call back.
    mapFeatureData = { this, [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); } };
    unmapFeatureData = { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
                         {
                             const auto& self = *static_cast<UridMap*> (handle);
                             // IDs start at 1 because 0 means no URID. An unknown ID yields null.
                             return urid >= 1 && urid <= self.uris.size() ? self.uris[urid - 1].c_str() : nullptr;
                         } };
}

// The first sight of a URI appends it, and its ID is its position plus one. The first URI gets 1,
// the second gets 2, and mapping a URI again returns its earlier ID.
LV2_URID UridMap::map (const std::string& uri)
{
    if (const auto found = ids.find (uri); found != ids.end())
        return found->second;
    uris.push_back (uri);
    return ids[uri] = static_cast<LV2_URID> (uris.size());
}

std::string UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : std::string();
}

bool Lv2Parameter::hasPortProperty (const std::string& property) const
{
    return std::find (portProperties.begin(), portProperties.end(), property) != portProperties.end();
}

Lv2TestHost::Lv2TestHost (const std::string& bundleFolder, const std::string& pluginUri)
    : world (lilv_world_new())
{
    // The specifications and plugin classes are loaded before the bundle, so lilv knows the core
    // vocabulary while it reads it.
    lilv_world_load_specifications (world);
    lilv_world_load_plugin_classes (world);

    // The bundle URI must end in a slash to name a folder.
    auto* bundle = lilv_new_file_uri (world, nullptr, (bundleFolder + "/").c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);

    auto* pluginNode = uri (pluginUri);
    // plugin stays null when the bundle does not describe this URI. Every query below checks for
    // that.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginNode);
    if (plugin != nullptr)
        lilv_world_load_resource (world, pluginNode); // the plug-in's data files (rdfs:seeAlso)
    lilv_node_free (pluginNode);
}

Lv2TestHost::~Lv2TestHost()
{
    lilv_world_free (world);
}

LilvNode* Lv2TestHost::uri (const std::string& text) const
{
    return lilv_new_uri (world, text.c_str());
}

std::vector<Lv2Parameter> Lv2TestHost::writableParameters() const
{
    std::vector<Lv2Parameter> result;
    if (plugin == nullptr)
        return result;

    // The predicate nodes are created once for all parameters and freed together at the end.
    auto* writable = uri (LV2_PATCH__writable);
    auto* minimum = uri (LV2_CORE__minimum);
    auto* maximum = uri (LV2_CORE__maximum);
    auto* defaultNode = uri (LV2_CORE__default);
    auto* label = uri (rdfsLabel);
    auto* range = uri (rdfsRange);
    auto* portProperty = uri (LV2_CORE__portProperty);
    auto* scalePoint = uri (LV2_CORE__scalePoint);
    auto* value = uri (rdfValue);

    // Each patch:writable object of the plug-in becomes one Lv2Parameter.
    forEachNode (lilv_plugin_get_value (plugin, writable), [&] (const LilvNode* subject)
    {
        Lv2Parameter parameter;
        parameter.uri = nodeText (subject);

        const auto single = [&] (LilvNode* predicate) { return lilv_world_get (world, subject, predicate, nullptr); };
        // A missing value leaves its optional empty and does not touch the flag. Any number
        // present that is not a float literal clears numbersAreFloats, because the flag is ANDed
        // across minimum, maximum and default.
        const auto number = [&] (LilvNode* predicate, std::optional<float>& target)
        {
            if (auto* node = single (predicate))
            {
                target = lilv_node_as_float (node);
                parameter.numbersAreFloats = parameter.numbersAreFloats && lilv_node_is_float (node);
                lilv_node_free (node);
            }
        };
        number (minimum, parameter.minimum);
        number (maximum, parameter.maximum);
        number (defaultNode, parameter.defaultValue);

        for (auto [predicate, target] : { std::pair { label, &parameter.label }, std::pair { range, &parameter.range } })
            if (auto* node = single (predicate))
            {
                *target = nodeText (node);
                lilv_node_free (node);
            }

        forEachNode (lilv_world_find_nodes (world, subject, portProperty, nullptr),
                     [&] (const LilvNode* node) { parameter.portProperties.push_back (nodeText (node)); });

        // A point without a value or label keeps the default of that field.
        forEachNode (lilv_world_find_nodes (world, subject, scalePoint, nullptr), [&] (const LilvNode* point)
        {
            Lv2ScalePoint entry;
            if (auto* node = lilv_world_get (world, point, value, nullptr))
            {
                entry.value = lilv_node_as_float (node);
                entry.valueIsFloat = lilv_node_is_float (node);
                lilv_node_free (node);
            }
            if (auto* node = lilv_world_get (world, point, label, nullptr))
            {
                entry.label = nodeText (node);
                lilv_node_free (node);
            }
            parameter.scalePoints.push_back (entry);
        });
        // RDF gives no order, so the points are sorted by value. Index i then lines up with value
        // i in the tests.
        std::sort (parameter.scalePoints.begin(), parameter.scalePoints.end(),
                   [] (const auto& a, const auto& b) { return a.value < b.value; });

        result.push_back (std::move (parameter));
    });

    for (auto* node : { writable, minimum, maximum, defaultNode, label, range, portProperty, scalePoint, value })
        lilv_node_free (node);
    return result;
}

std::string Lv2TestHost::authorName() const
{
    // Without a plug-in, the author name reads as empty.
    auto* node = plugin != nullptr ? lilv_plugin_get_author_name (plugin) : nullptr;
    const auto text = nodeText (node);
    lilv_node_free (node);
    return text;
}

std::string Lv2TestHost::authorEmail() const
{
    auto* node = plugin != nullptr ? lilv_plugin_get_author_email (plugin) : nullptr;
    const auto text = nodeText (node);
    lilv_node_free (node);
    return text;
}

std::vector<std::pair<std::string, std::string>> Lv2TestHost::presets() const
{
    std::vector<std::pair<std::string, std::string>> result;
    if (plugin == nullptr)
        return result;

    auto* presetClass = uri (psetPreset);
    auto* label = uri (rdfsLabel);
    forEachNode (lilv_plugin_get_related (plugin, presetClass), [&] (const LilvNode* preset)
    {
        // The preset's own data is loaded first so that its label can be read. Each result pairs
        // the preset URI with its label, which is empty if missing.
        lilv_world_load_resource (world, preset);
        auto* name = lilv_world_get (world, preset, label, nullptr);
        result.emplace_back (nodeText (preset), nodeText (name));
        lilv_node_free (name);
    });
    lilv_node_free (label);
    lilv_node_free (presetClass);
    return result;
}

std::unique_ptr<Lv2Instance> Lv2TestHost::instantiate (double sampleRate)
{
    if (plugin == nullptr)
        return nullptr;

    // Static, because the option points at this value and the pointer must stay valid after
    // instantiate returns.
    static const int32_t maxBlock = 512;
    // The options array ends with an all-zero entry as its terminator.
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeatureData };
    const LV2_Feature unmapFeature { LV2_URID__unmap, &urids.unmapFeatureData };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // Declares, with no data, that each run stays within maxBlock frames.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The feature list is null-terminated. Map and unmap point into urids, which live as long as
    // the host.
    const LV2_Feature* features[] { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    auto* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
        return nullptr;
    return std::unique_ptr<Lv2Instance> (new Lv2Instance (*this, instance));
}

bool Lv2TestHost::applyPreset (Lv2Instance& target, const std::string& presetUri)
{
    auto* preset = uri (presetUri);
    lilv_world_load_resource (world, preset);
    // The preset resource is loaded before a state is built from it with this host's map. Without
    // a state, nothing is applied and the call returns false.
    auto* state = lilv_state_new_from_world (world, &urids.mapFeatureData, preset);
    lilv_node_free (preset);
    if (state == nullptr)
        return false;
    // The state is restored with no port callback, flags or features.
    lilv_state_restore (state, target.instance, nullptr, nullptr, 0, nullptr);
    lilv_state_free (state);
    return true;
}

Lv2Instance::Lv2Instance (Lv2TestHost& owner, LilvInstance* lilvInstance)
    : host (owner), instance (lilvInstance)
{
    for (auto& channel : audioOut)
        channel.assign (maxFrames, 0.0f);
    // Buffer sizes are in elements; run treats each element of the output buffer as 8 bytes.
    atomIn.assign (2048, 0);
    atomOut.assign (8192, 0);

    // A port symbol the plug-in does not have is skipped, and its buffer stays unconnected.
    const auto connect = [&] (const char* symbol, void* data)
    {
        auto* node = lilv_new_string (host.world, symbol);
        if (const auto* port = lilv_plugin_get_port_by_symbol (host.plugin, node))
            lilv_instance_connect_port (instance, lilv_port_get_index (host.plugin, port), data);
        lilv_node_free (node);
    };
    connect ("audio_out_1", audioOut[0].data());
    connect ("audio_out_2", audioOut[1].data());
    connect ("in", atomIn.data());
    connect ("out", atomOut.data());
    connect ("latency", &latency);
    connect ("freeWheeling", &freeWheeling);
    connect ("enabled", &enabled);
    // Activation comes after every port is connected.
    lilv_instance_activate (instance);
}

Lv2Instance::~Lv2Instance()
{
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

std::vector<PatchSet> Lv2Instance::run (const std::vector<PatchSet>& send, unsigned frames)
{
    auto& urids = host.urids;
    // These are mapped on each call. Mapping is idempotent, so the IDs stay stable between cycles.
    const auto sequenceType = urids.map (LV2_ATOM__Sequence);
    const auto objectType = urids.map (LV2_ATOM__Object);
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto patchProperty = urids.map (LV2_PATCH__property);
    const auto patchValue = urids.map (LV2_PATCH__value);
    const auto uridType = urids.map (LV2_ATOM__URID);
    const auto floatType = urids.map (LV2_ATOM__Float);

    // Input: a sequence of patch:Set objects at frame 0, written by hand (the
    // layout of an object with two float/URID properties is fixed).
    auto* in = reinterpret_cast<LV2_Atom_Sequence*> (atomIn.data());
    // An empty sequence has only its body header. Events are then appended after it.
    in->atom = { sizeof (LV2_Atom_Sequence_Body), sequenceType };
    in->body = { 0, 0 };
    for (const auto& message : send)
    {
        // The layout is one event holding an object with two properties. The pad fields keep each
        // property 8-byte aligned: a 4-byte URID plus 4 bytes of padding, then a 4-byte float plus
        // 4 bytes of padding.
        struct Message
        {
            LV2_Atom_Event event;
            LV2_Atom_Object_Body object;
            LV2_Atom_Property_Body propertyKey;
            uint32_t propertyValue, pad0;
            LV2_Atom_Property_Body valueKey;
            float value;
            uint32_t pad1;
        } m {};
        m.event.time.frames = 0;
        // The event body size excludes the event header: the whole struct minus LV2_Atom_Event.
        m.event.body = { static_cast<uint32_t> (sizeof (Message) - sizeof (LV2_Atom_Event)), objectType };
        m.object = { 0, patchSet };
        m.propertyKey = { patchProperty, 0, { sizeof (uint32_t), uridType } };
        m.propertyValue = urids.map (message.property);
        m.valueKey = { patchValue, 0, { sizeof (float), floatType } };
        m.value = message.value;
        // New events go after the current end, which is the atom header plus the size written so
        // far.
        auto* end = reinterpret_cast<char*> (in) + sizeof (LV2_Atom) + in->atom.size;
        std::memcpy (end, &m, sizeof (m));
        in->atom.size += static_cast<uint32_t> (sizeof (m));
    }

    // Output: an empty sequence whose size says how much room the plug-in has.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (atomOut.data());
    // Marks the buffer as a Chunk whose size is the room the plug-in may fill: 8192·8 − 8 = 65528
    // bytes.
    out->atom = { static_cast<uint32_t> (atomOut.size() * sizeof (std::uint64_t) - sizeof (LV2_Atom)), urids.map (LV2_ATOM__Chunk) };

    // Frames are capped at maxFrames, the length of the audio buffers.
    lilv_instance_run (instance, std::min (frames, maxFrames));

    std::vector<PatchSet> received;
    // If the plug-in wrote no sequence, no messages are returned.
    if (out->atom.type != sequenceType)
        return received;
    // Events and object properties are each padded to 8 bytes.
    const auto padded = [] (uint32_t size) { return (size + 7u) & ~7u; };
    const auto* bytes = reinterpret_cast<const char*> (&out->body);
    // Steps event by event. The offset starts past the sequence body header and advances by each
    // padded event size.
    for (uint32_t offset = sizeof (LV2_Atom_Sequence_Body); offset < out->atom.size;)
    {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*> (bytes + offset);
        offset += padded (static_cast<uint32_t> (sizeof (LV2_Atom_Event)) + event->body.size);
        if (event->body.type != objectType)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;

        std::optional<std::string> property;
        std::optional<float> value;
        const auto* properties = reinterpret_cast<const char*> (&object->body);
        // Walks the object's properties the same way and keeps the last property URID and float
        // value it finds.
        for (uint32_t at = sizeof (LV2_Atom_Object_Body); at < object->atom.size;)
        {
            const auto* entry = reinterpret_cast<const LV2_Atom_Property_Body*> (properties + at);
            at += padded (static_cast<uint32_t> (sizeof (LV2_Atom_Property_Body)) + entry->value.size);
            const auto* body = reinterpret_cast<const char*> (entry + 1);
            if (entry->key == patchProperty && entry->value.type == uridType)
                property = urids.unmap (*reinterpret_cast<const uint32_t*> (body));
            else if (entry->key == patchValue && entry->value.type == floatType)
                value = *reinterpret_cast<const float*> (body);
        }
        // Only messages that carry both a property and a value are returned.
        if (property && value)
            received.push_back ({ *property, *value });
    }
    return received;
}

std::optional<Lv2Instance::State> Lv2Instance::saveState()
{
    // Without a state interface or a save function, nothing is saved.
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (interface == nullptr || interface->save == nullptr)
        return std::nullopt;

    // The context carries `this` so the capture-free store callback can reach urids.
    struct Context
    {
        Lv2Instance* self;
        State state;
    } context { this, {} };
    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto& c = *static_cast<Context*> (handle);
        const auto* bytes = static_cast<const char*> (value);
        // Keys and types are stored as URI strings, so a saved state can be restored into another
        // instance whose URIDs are numbered differently. The value bytes are copied at once.
        c.state[c.self->host.urids.unmap (key)] = { c.self->host.urids.unmap (type), std::vector<char> (bytes, bytes + size) };
        return LV2_STATE_SUCCESS;
    };
    if (interface->save (lilv_instance_get_handle (instance), store, &context, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr)
        != LV2_STATE_SUCCESS)
        return std::nullopt;
    return context.state;
}

bool Lv2Instance::restoreState (const State& state)
{
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (interface == nullptr || interface->restore == nullptr)
        return false;

    struct Context
    {
        Lv2Instance* self;
        const State& state;
        uint32_t type = 0;
    } context { this, state };
    // Maps each stored type URI back to this host's URID. The returned pointer is into the saved
    // state, which outlives the restore call. A missing key yields null.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        auto& c = *static_cast<Context*> (handle);
        const auto found = c.state.find (c.self->host.urids.unmap (key));
        if (found == c.state.end())
            return nullptr;
        *size = found->second.bytes.size();
        *type = c.self->host.urids.map (found->second.type);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.bytes.data();
    };
    // Restore runs with flags 0 and no features, and succeeds only when the plug-in reports
    // success.
    return interface->restore (lilv_instance_get_handle (instance), retrieve, &context, 0, nullptr) == LV2_STATE_SUCCESS;
}
} // namespace nimbra::test
