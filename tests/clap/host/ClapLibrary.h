#pragma once

#include "PluginInstance.h"
#include "TestHost.h"

namespace nimbra::clap::testing
{
// The built plug-in file, opened with dlopen once for the whole test run and
// initialised through its entry like a host does.
const clap_plugin_entry_t& clapEntry();
const clap_plugin_factory_t& pluginFactory();

inline constexpr char pluginId[] = "com.nimbra-audio.nimbra-flurr";

// A created and initialised instance whose extensions the host has taken, as
// hosts do after init (null when creating or init failed).
const clap_plugin_t* createInitialised (TestHost& host);
} // namespace nimbra::clap::testing
