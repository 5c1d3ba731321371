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

// A created and initialised instance (null inside when either failed).
const clap_plugin_t* createInitialised (const TestHost& host);
} // namespace nimbra::clap::testing
