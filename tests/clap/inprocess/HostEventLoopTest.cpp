// JUCE's messages, the processor's asynchronous updates among them, run on the
// host's main loop as soon as the host serves the plug-in, with no editor.
#include "clap/ClapPlugin.h"
#include "PluginInstance.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace nimbra::clap;
using namespace nimbra::clap::testing;
using namespace std::chrono_literals;

TEST (HostEventLoop, DeliversMessagesWithoutAnEditor)
{
    TestHost host;
    PluginInstance plugin { ClapPlugin::create (host.get()) };
    ASSERT_TRUE (plugin->init (plugin.get()));
    host.takePluginExtensions (plugin.get());

    // Shared, so a message delivered late cannot touch a finished test.
    auto delivered = std::make_shared<std::atomic<int>>();
    juce::MessageManager::callAsync ([delivered] { ++*delivered; });
    host.runEventLoop (plugin.get(), 100ms);
    EXPECT_EQ (delivered->load(), 1);
}
