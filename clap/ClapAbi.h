/*
 * Plain C structs and function-pointer tables form the binary contract between a host and this
 * plug-in. The host starts at clap_plugin_entry, gets the plug-in factory from its get_factory,
 * and receives from create_plugin a clap_plugin table whose calls it then drives. Each render call
 * hands over one clap_process holding host-owned audio buffers and event lists, which are read
 * through their own ctx and function pointers. Foreign code reads all of it, so field order, width
 * and padding are the whole interface.
 */
#pragma once

// Our own declarations of the CLAP 1.x C ABI core (entry, factory, plug-in,
// host, process, events, streams): only what this plug-in uses. Layouts follow
// the public ABI for x86-64 / AArch64 with the platform's C calling convention;
// the static_asserts below pin the offsets hosts rely on.

#include <cstddef>
#include <cstdint>

extern "C" {

// Fixed capacity of the char name arrays in the info structs; each such array adds exactly 256
// bytes to its struct, so the asserted offsets after it depend on this value.
inline constexpr std::size_t CLAP_NAME_SIZE = 256;
inline constexpr std::size_t CLAP_PATH_SIZE = 1024;

typedef uint32_t clap_id;
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Three uint32_t fields and no padding give 12 bytes; as the first member of host, descriptor and
// entry, it makes those structs pad to 16 before their first pointer.
typedef struct clap_version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

// ---- Events ----------------------------------------------------------------

typedef struct clap_event_header
{
    uint32_t size;     // whole event, header included
    uint32_t time;     // sample offset within the block
    // An event is recognised only by space_id and type together: the plug-in's parameter check
    // requires space 0 and type CLAP_EVENT_PARAM_VALUE.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum : uint32_t
{
    CLAP_EVENT_IS_LIVE = 1u << 0,
    CLAP_EVENT_DONT_RECORD = 1u << 1,
};

enum : uint16_t
{
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// Layout: header 0–15, note_id 16, port_index 20, channel 22, key 24, then six padding bytes so
// the double velocity aligns at 32, giving 40 bytes.
typedef struct clap_event_note
{
    clap_event_header_t header;
    int32_t note_id;    // -1 when the host gives none
    int16_t port_index; // -1 matches every port
    int16_t channel;    // 0..15, -1 matches every channel
    int16_t key;        // 0..127, -1 matches every key
    double velocity;    // 0..1
} clap_event_note_t;

// Layout: param_id at 16, four padding bytes so cookie aligns at 24, note_id 32, port_index 36,
// channel 38, key 40, padding up to 48 for value, 56 bytes in all.
typedef struct clap_event_param_value
{
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value; // plain value
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

// The three data bytes start at 18, right after port_index; the struct ends at 21 and the header's
// 4-byte alignment pads it to 24.
typedef struct clap_event_midi
{
    clap_event_header_t header;
    uint16_t port_index;
    uint8_t data[3];
} clap_event_midi_t;

// Only ever passed through by pointer here.
typedef struct clap_event_transport clap_event_transport_t;

// The plug-in calls size once per list, then get for each index from 0 and skips null results; a
// list whose size or get pointer is null is treated as empty.
typedef struct clap_input_events
{
    void* ctx;
    uint32_t (*size) (const struct clap_input_events* list);
    const clap_event_header_t* (*get) (const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
    void* ctx;
    bool (*try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

// ---- Audio and process -----------------------------------------------------

typedef struct clap_audio_buffer
{
    // Only data32 is read by the plug-in; a port whose data32 is null is skipped, and each port it
    // writes gets constant_mask cleared to 0.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
} clap_audio_buffer_t;

typedef int32_t clap_process_status;
enum : int32_t
{
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

typedef struct clap_process
{
    int64_t steady_time;
    // May exceed the maximum given at activation; the plug-in then renders in chunks of that
    // maximum, e.g. 1000 frames with a maximum of 512 become 0–512 and 512–1000.
    uint32_t frames_count;
    const clap_event_transport_t* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

// ---- Streams ---------------------------------------------------------------

typedef struct clap_istream
{
    void* ctx;
    // Bytes read, 0 at the end of the stream, -1 on error.
    int64_t (*read) (const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream
{
    void* ctx;
    // Bytes written (possibly fewer than asked), -1 on error.
    int64_t (*write) (const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

// ---- Host, plug-in, factory, entry -----------------------------------------

typedef struct clap_host
{
    // Layout: version 0–11, four padding bytes, then eight pointers from 16 to 87, which puts
    // get_extension at 56.
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension) (const struct clap_host* host, const char* extension_id);
    void (*request_restart) (const struct clap_host* host);
    void (*request_process) (const struct clap_host* host);
    void (*request_callback) (const struct clap_host* host);
} clap_host_t;

typedef struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
} clap_plugin_descriptor_t;

typedef struct clap_plugin
{
    const clap_plugin_descriptor_t* desc;
    // Holds the owning instance; the plug-in casts it back only after checking that desc points at
    // its own descriptor.
    void* plugin_data;
    bool (*init) (const struct clap_plugin* plugin);
    void (*destroy) (const struct clap_plugin* plugin);
    bool (*activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void (*deactivate) (const struct clap_plugin* plugin);
    bool (*start_processing) (const struct clap_plugin* plugin);
    void (*stop_processing) (const struct clap_plugin* plugin);
    void (*reset) (const struct clap_plugin* plugin);
    clap_process_status (*process) (const struct clap_plugin* plugin, const clap_process_t* process);
    const void* (*get_extension) (const struct clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

// The entry's get_factory compares the requested id with this using strcmp; any other id yields
// null.
inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

typedef struct clap_plugin_factory
{
    uint32_t (*get_plugin_count) (const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const struct clap_plugin_factory* factory, uint32_t index);
    // Returns null unless the entry is initialised, host and plugin_id are non-null, the host
    // version is accepted and plugin_id matches the descriptor's id.
    const clap_plugin_t* (*create_plugin) (const struct clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

typedef struct clap_plugin_entry
{
    clap_version_t clap_version;
    // Each call raises an init counter and returns true; deinit lowers it but never below zero,
    // and factory lookups fail while it is zero.
    bool (*init) (const char* plugin_path);
    void (*deinit) (void);
    const void* (*get_factory) (const char* factory_id);
} clap_plugin_entry_t;

} // extern "C"

// Offsets hosts depend on (LP64).
static_assert (sizeof (void*) == 8, "these layouts are written for 64-bit targets");
static_assert (sizeof (clap_version_t) == 12);
static_assert (sizeof (clap_event_header_t) == 16);
static_assert (offsetof (clap_event_header_t, space_id) == 8 && offsetof (clap_event_header_t, flags) == 12);
static_assert (offsetof (clap_event_note_t, note_id) == 16 && offsetof (clap_event_note_t, key) == 24);
static_assert (offsetof (clap_event_note_t, velocity) == 32 && sizeof (clap_event_note_t) == 40);
static_assert (offsetof (clap_event_param_value_t, cookie) == 24 && offsetof (clap_event_param_value_t, note_id) == 32);
static_assert (offsetof (clap_event_param_value_t, value) == 48 && sizeof (clap_event_param_value_t) == 56);
static_assert (sizeof (clap_event_param_gesture_t) == 20);
static_assert (offsetof (clap_event_midi_t, data) == 18 && sizeof (clap_event_midi_t) == 24);
static_assert (sizeof (clap_audio_buffer_t) == 32);
static_assert (offsetof (clap_process_t, frames_count) == 8 && offsetof (clap_process_t, audio_outputs) == 32);
static_assert (offsetof (clap_process_t, audio_outputs_count) == 44 && sizeof (clap_process_t) == 64);
static_assert (offsetof (clap_host_t, host_data) == 16 && offsetof (clap_host_t, get_extension) == 56);
static_assert (sizeof (clap_host_t) == 88);
static_assert (offsetof (clap_plugin_descriptor_t, id) == 16 && sizeof (clap_plugin_descriptor_t) == 88);
static_assert (sizeof (clap_plugin_t) == 96);
static_assert (offsetof (clap_plugin_entry_t, init) == 16 && sizeof (clap_plugin_entry_t) == 40);
