/*
 * Opens the built plug-in once, on the first call to clapEntry or pluginFactory, and keeps its
 * entry and factory for the whole run. If it cannot load, find clap_entry, initialise or get the
 * factory, the process aborts, since no test could run. createInitialised then makes instances as
 * a host does: create with pluginId, init, then pass the plug-in's extensions to the test host.
 */
#include "ClapLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#ifndef NIMBRA_CLAP_PATH
#error "NIMBRA_CLAP_PATH must name the built .clap file"
#endif

namespace nimbra::clap::testing
{
namespace
{
struct Library
{
    Library()
    {
        // RTLD_NOW resolves every symbol at load, so a missing one fails here with dlerror's
        // message rather than partway through a test.
        handle = ::dlopen (NIMBRA_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: %s\n", NIMBRA_CLAP_PATH, ::dlerror());
            std::abort();
        }
        entry = static_cast<const clap_plugin_entry_t*> (::dlsym (handle, "clap_entry"));
        if (entry == nullptr || ! entry->init (NIMBRA_CLAP_PATH))
            std::abort();
        factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        if (factory == nullptr)
            std::abort();
    }

    // The library stays mapped: hosts rarely unload, and its static objects
    // outlive the test run.
    ~Library() { entry->deinit(); }

    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
};

Library& library()
{
    static Library instance;
    return instance;
}
} // namespace

const clap_plugin_entry_t& clapEntry() { return *library().entry; }
const clap_plugin_factory_t& pluginFactory() { return *library().factory; }

const clap_plugin_t* createInitialised (TestHost& host)
{
    const auto& factory = pluginFactory();
    const auto* plugin = factory.create_plugin (&factory, host.get(), pluginId);
    if (plugin == nullptr)
        return nullptr;
    if (! plugin->init (plugin))
    {
        // A failed init still destroys the created instance, and the caller gets null.
        plugin->destroy (plugin);
        return nullptr;
    }
    host.takePluginExtensions (plugin);
    return plugin;
}
} // namespace nimbra::clap::testing
