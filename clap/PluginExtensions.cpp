// The C tables of the extensions, each entry forwarding to the instance.
#include "clap/PluginExtensions.h"

#include "clap/ClapPlugin.h"
#include "clap/EditorSizing.h"

#include <cstring>

namespace nimbra::clap
{
namespace
{
// Two channels for the single stereo output port; this must agree with CLAP_PORT_STEREO below.
constexpr uint32_t outputChannels = 2;

// Declares one output port and no input. The info entry answers only index 0 on the output side.
const clap_plugin_audio_ports_t audioPorts {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 0 : 1; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
        // Input queries, indices past 0 and a null info pointer are refused before anything is
        // written.
        if (isInput || index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        std::strcpy (info->name, "Output");
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = outputChannels;
        info->port_type = CLAP_PORT_STEREO;
        // CLAP_INVALID_ID tells the host this output shares no buffer with an input.
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    },
};

// Both dialects, so hosts can send controllers and pitch bend as MIDI next to
// CLAP notes.
const clap_plugin_note_ports_t notePorts {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1 : 0; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) {
        // Mirrors the audio-port rule: only input index 0 exists, so output queries and other
        // indices return false.
        if (! isInput || index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
        std::strcpy (info->name, "Notes");
        return true;
    },
};

// Resolves the host's plugin pointer to its ParameterBridge, or null when the instance cannot be
// resolved. Each params entry starts here, so a null result becomes false or 0.
ParameterBridge* bridge (const clap_plugin_t* plugin) noexcept
{
    auto* self = ClapPlugin::from (plugin);
    return self != nullptr ? self->parameters() : nullptr;
}

const clap_plugin_params_t params {
    [] (const clap_plugin_t* p) -> uint32_t { auto* b = bridge (p); return b != nullptr ? b->count() : 0; },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) {
        auto* b = bridge (p);
        // The && chain short-circuits, so info() is reached only when both the bridge and the
        // output pointer are non-null.
        return b != nullptr && info != nullptr && b->info (index, *info);
    },
    [] (const clap_plugin_t* p, clap_id id, double* value) {
        auto* b = bridge (p);
        return b != nullptr && value != nullptr && b->value (id, *value);
    },
    [] (const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity) {
        auto* b = bridge (p);
        return b != nullptr && b->valueToText (id, value, buffer, capacity);
    },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value) {
        auto* b = bridge (p);
        return b != nullptr && value != nullptr && b->textToValue (id, text, *value);
    },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        // Hands both event lists to the instance. flush is one of the two calls that drain the
        // bridge's outgoing queue.
        if (auto* self = ClapPlugin::from (p))
            self->flushParameters (in, out);
    },
};

// Save and load pass the host's streams to the instance. When the instance is missing they report
// failure.
const clap_plugin_state_t state {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) {
        auto* self = ClapPlugin::from (p);
        return self != nullptr && self->saveState (stream);
    },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) {
        auto* self = ClapPlugin::from (p);
        return self != nullptr && self->loadState (stream);
    },
};

// Always reports zero samples of latency.
const clap_plugin_latency_t latency { [] (const clap_plugin_t*) -> uint32_t { return 0; } };

// The tail length is asked of the instance on every call rather than fixed here. It is 0 when the
// instance cannot be resolved.
const clap_plugin_tail_t tail {
    [] (const clap_plugin_t* p) -> uint32_t {
        auto* self = ClapPlugin::from (p);
        return self != nullptr ? self->tailSamples() : 0;
    },
};

// Returns the live editor, or null when there is no instance or no editor. The sizing, parenting
// and visibility entries go through it, so they fail until an editor exists.
EditorHost* editorOf (const clap_plugin_t* plugin) noexcept
{
    auto* self = ClapPlugin::from (plugin);
    return self != nullptr ? self->editor() : nullptr;
}

const clap_plugin_gui_t gui {
    // is_api_supported
    [] (const clap_plugin_t* p, const char* api, bool isFloating) {
        auto* self = ClapPlugin::from (p);
        return self != nullptr && self->editorSupported (api, isFloating);
    },
    // get_preferred_api
    [] (const clap_plugin_t* p, const char** api, bool* isFloating) {
        auto* self = ClapPlugin::from (p);
        // Only embedded X11 is ever named as preferred. The answer is checked with the same
        // editorSupported test that is_api_supported uses.
        if (self == nullptr || api == nullptr || isFloating == nullptr || ! self->editorSupported (CLAP_WINDOW_API_X11, false))
            return false;
        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    },
    // create
    [] (const clap_plugin_t* p, const char* api, bool isFloating) {
        auto* self = ClapPlugin::from (p);
        return self != nullptr && self->createEditor (api, isFloating);
    },
    // destroy
    [] (const clap_plugin_t* p) {
        if (auto* self = ClapPlugin::from (p))
            self->destroyEditor();
    },
    // set_scale
    [] (const clap_plugin_t* p, double scale) {
        auto* e = editorOf (p);
        return e != nullptr && e->setScale (scale);
    },
    // get_size
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
        auto* e = editorOf (p);
        if (e == nullptr || width == nullptr || height == nullptr)
            return false;
        e->getSize (*width, *height);
        return true;
    },
    // can_resize
    [] (const clap_plugin_t* p) { return editorOf (p) != nullptr; },
    // get_resize_hints
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints) {
        // The hints allow resizing in both directions while keeping the aspect ratio of
        // designSize.
        if (editorOf (p) == nullptr || hints == nullptr)
            return false;
        *hints = { true, true, true, designSize.width, designSize.height };
        return true;
    },
    // adjust_size
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
        auto* e = editorOf (p);
        if (e == nullptr || width == nullptr || height == nullptr)
            return false;
        // The host proposes a size, and adjustSize rewrites width and height in place to one the
        // editor accepts.
        e->adjustSize (*width, *height);
        return true;
    },
    // set_size
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height) {
        auto* e = editorOf (p);
        return e != nullptr && e->setSize (width, height);
    },
    // set_parent
    [] (const clap_plugin_t* p, const clap_window_t* window) {
        auto* e = editorOf (p);
        // Only an X11 parent is accepted. A null or different api string is refused before the
        // union's x11 member is read.
        if (e == nullptr || window == nullptr || window->api == nullptr || std::strcmp (window->api, CLAP_WINDOW_API_X11) != 0)
            return false;
        return e->setParent (window->x11);
    },
    // set_transient: floating windows are not offered
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    // suggest_title
    [] (const clap_plugin_t*, const char*) {},
    // show
    [] (const clap_plugin_t* p) {
        auto* e = editorOf (p);
        return e != nullptr && e->setVisible (true);
    },
    // hide
    [] (const clap_plugin_t* p) {
        auto* e = editorOf (p);
        return e != nullptr && e->setVisible (false);
    },
};

const clap_plugin_timer_support_t timerSupport {
    [] (const clap_plugin_t* p, clap_id id) {
        // Passes the timer id on to the instance.
        if (auto* self = ClapPlugin::from (p))
            self->onTimer (id);
    },
};

const clap_plugin_posix_fd_support_t fdSupport {
    [] (const clap_plugin_t* p, int fd, uint32_t) {
        // Passes only the descriptor on; the event flags are ignored.
        if (auto* self = ClapPlugin::from (p))
            self->onFd (fd);
    },
};
} // namespace

// Looks up an extension by exact string comparison of its id, returning null for a null id or an
// unknown one.
const void* pluginExtension (const char* id) noexcept
{
    if (id == nullptr)
        return nullptr;

    struct Entry
    {
        const char* id;
        const void* table;
    };
    // A static table pointing at the namespace-scope structs above, so each returned pointer
    // outlives the call.
    static constexpr Entry entries[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_NOTE_PORTS, &notePorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_TAIL, &tail },
        { CLAP_EXT_GUI, &gui },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
        { CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport },
    };
    // The first exact match wins.
    for (const auto& entry : entries)
        if (std::strcmp (id, entry.id) == 0)
            return entry.table;
    return nullptr;
}
} // namespace nimbra::clap
