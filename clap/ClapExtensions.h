/*
 * Extension ids and vtables are exchanged by name between host and plug-in. The plug-in-side
 * tables cover audio and note ports, parameters, state, latency, tail, GUI, and file-descriptor
 * and timer callbacks; the host-side tables the plug-in may request cover parameters, state, GUI,
 * descriptors, timers and thread checks. Each table is a struct of function pointers that take the
 * clap_plugin_t or clap_host_t, so the caller passes the instance back on every call. The plug-in
 * writes info structs into storage owned by the caller, and the trailing static_asserts lock their
 * layouts down.
 */
#pragma once

// Our own declarations of the CLAP extensions this plug-in offers or asks its
// host for. Every one of them exists since CLAP 1.1, so hosts on 1.1.x work.

#include "clap/ClapAbi.h"

extern "C" {

// ---- Plug-in side ----------------------------------------------------------

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

enum : uint32_t
{
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
};

// Layout: id 0, name 4–259, flags 260, channel_count 264, four padding bytes so port_type aligns
// at 272, in_place_pair 280, padded to 288.
typedef struct clap_audio_port_info
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

enum : uint32_t
{
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
};

// Layout: three uint32_t fields, then name from 12; the struct is 268 bytes with no trailing
// padding because every member is 4-byte aligned.
typedef struct clap_note_port_info
{
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

enum : uint32_t
{
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
};

// Layout: id 0, flags 4, cookie 8, name 16–271, module 272–1295, the three doubles at 1296, 1304
// and 1312, 1320 bytes in all.
typedef struct clap_param_info
{
    clap_id id;
    uint32_t flags;
    // The same pointer-sized cookie slot that clap_event_param_value carries at its offset 24.
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE]; // '/'-separated group path
    double min_value;            // plain values
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

// save fails when the processor yields an empty state, and load fails on unreadable or empty
// input; after an accepted load the plug-in asks the host to rescan values instead of reporting
// each parameter.
typedef struct clap_plugin_state
{
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

typedef struct clap_plugin_latency
{
    uint32_t (*get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;

inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

typedef struct clap_plugin_tail
{
    // The plug-in converts its tail from seconds at the active rate, or at 48000 before
    // activation, and caps it at INT32_MAX; e.g. 2.5 s at 44100 gives 110250.
    uint32_t (*get) (const clap_plugin_t* plugin); // samples; INT32_MAX or more means endless
} clap_plugin_tail_t;

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
// The only window API the plug-in's editor accepts, and only embedded, never floating.
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";

// unsigned long is 8 bytes on LP64, the same size as the pointers it shares a union with.
typedef unsigned long clap_xwnd;

// The api pointer sits at 0 and the 8-byte union at 8, 16 bytes in all; api tells which union
// member is valid.
typedef struct clap_window
{
    const char* api;
    union
    {
        void* cocoa;
        clap_xwnd x11;
        void* win32;
        void* ptr;
    };
} clap_window_t;

// Three bools at 0–2, one padding byte, then the two uint32_t at 4 and 8, 12 bytes in all.
typedef struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

// X11 sizes are physical pixels.
typedef struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;

inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

enum : uint32_t
{
    CLAP_POSIX_FD_READ = 1u << 0,
    CLAP_POSIX_FD_WRITE = 1u << 1,
    CLAP_POSIX_FD_ERROR = 1u << 2,
};

typedef struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin_t* plugin, int fd, uint32_t flags);
} clap_plugin_posix_fd_support_t;

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

typedef struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

// ---- Host side -------------------------------------------------------------

enum : uint32_t
{
    // Single-bit flags, so several can be ORed into one rescan or clear call.
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

typedef struct clap_host_params
{
    void (*rescan) (const clap_host_t* host, uint32_t flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, uint32_t flags);
    // The plug-in calls this when its parameter bridge has outgoing changes while not processing,
    // so that the host runs a flush to collect them.
    void (*request_flush) (const clap_host_t* host);
} clap_host_params_t;

typedef struct clap_host_state
{
    void (*mark_dirty) (const clap_host_t* host);
} clap_host_state_t;

typedef struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host_t* host);
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    void (*closed) (const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

typedef struct clap_host_posix_fd_support
{
    bool (*register_fd) (const clap_host_t* host, int fd, uint32_t flags);
    bool (*modify_fd) (const clap_host_t* host, int fd, uint32_t flags);
    bool (*unregister_fd) (const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

typedef struct clap_host_timer_support
{
    // On success the host writes the new id through timer_id, and the plug-in's on_timer later
    // receives that id.
    bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

typedef struct clap_host_thread_check
{
    bool (*is_main_thread) (const clap_host_t* host);
    bool (*is_audio_thread) (const clap_host_t* host);
} clap_host_thread_check_t;

} // extern "C"

static_assert (offsetof (clap_audio_port_info_t, flags) == 260 && offsetof (clap_audio_port_info_t, port_type) == 272);
static_assert (sizeof (clap_audio_port_info_t) == 288);
static_assert (offsetof (clap_note_port_info_t, name) == 12 && sizeof (clap_note_port_info_t) == 268);
static_assert (offsetof (clap_param_info_t, cookie) == 8 && offsetof (clap_param_info_t, name) == 16);
static_assert (offsetof (clap_param_info_t, module) == 272 && offsetof (clap_param_info_t, min_value) == 1296);
static_assert (sizeof (clap_param_info_t) == 1320);
static_assert (sizeof (clap_window_t) == 16 && offsetof (clap_window_t, x11) == 8);
static_assert (offsetof (clap_gui_resize_hints_t, aspect_ratio_width) == 4 && sizeof (clap_gui_resize_hints_t) == 12);
// This counts function pointers rather than bytes, so a missing or extra entry changes the size
// and fails the build here.
static_assert (sizeof (clap_plugin_gui_t) == 15 * sizeof (void*));
static_assert (sizeof (clap_plugin_params_t) == 6 * sizeof (void*));
