// The one symbol the library exports: the CLAP entry with its plug-in factory.
#include "clap/ClapPlugin.h"
#include "clap/PluginDescriptor.h"

#include <atomic>
#include <cstring>

namespace nimbra::clap
{
namespace
{
// Hosts may call init once per instance they load, with a folder or a file:
// only the balance of init and deinit matters here.
std::atomic<int> initCount { 0 };

const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t* {
        return index == 0 ? &pluginDescriptor : nullptr;
    },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t* {
        if (initCount.load() <= 0 || host == nullptr || ! isCompatibleHostVersion (host->clap_version)
            || pluginId == nullptr || std::strcmp (pluginId, pluginDescriptor.id) != 0)
            return nullptr;
        return ClapPlugin::create (host);
    },
};

bool entryInit (const char*)
{
    ++initCount;
    return true;
}

void entryDeinit()
{
    int count = initCount.load();
    while (count > 0 && ! initCount.compare_exchange_weak (count, count - 1))
    {
    }
}

const void* entryGetFactory (const char* factoryId)
{
    if (initCount.load() <= 0 || factoryId == nullptr || std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
        return nullptr;
    return &factory;
}
} // namespace
} // namespace nimbra::clap

extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    nimbra::clap::clapVersion,
    nimbra::clap::entryInit,
    nimbra::clap::entryDeinit,
    nimbra::clap::entryGetFactory,
};
