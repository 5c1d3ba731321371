// The entry, the factory, the descriptor and the fixed extensions as a host
// that dlopens the built file sees them.
#include "ClapLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace nimbra::clap::testing;

// The entry has to report CLAP version 1.2.7 and answer an unknown factory id with null. Its
// plug-in factory has to list exactly one descriptor, carrying the same version, the fixed
// identity strings and three features.
TEST (ClapEntry, DeclaresCLAP127AndOneDescriptor)
{
    const auto& entry = clapEntry();
    EXPECT_EQ (entry.clap_version.major, 1u);
    EXPECT_EQ (entry.clap_version.minor, 2u);
    EXPECT_EQ (entry.clap_version.revision, 7u);
    EXPECT_EQ (entry.get_factory ("clap.unknown-factory"), nullptr);

    const auto& factory = pluginFactory();
    ASSERT_EQ (factory.get_plugin_count (&factory), 1u);
    // Descriptor indices start at 0, so with a count of 1 the index 1 is already past the end and
    // must give null rather than a descriptor.
    EXPECT_EQ (factory.get_plugin_descriptor (&factory, 1), nullptr);
    const auto* d = factory.get_plugin_descriptor (&factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->clap_version.major, 1u);
    EXPECT_EQ (d->clap_version.minor, 2u);
    EXPECT_EQ (d->clap_version.revision, 7u);
    EXPECT_STREQ (d->id, "com.nimbra-audio.nimbra-flurr");
    EXPECT_STREQ (d->name, "Nimbra Flurr");
    EXPECT_STREQ (d->vendor, "Nimbra Audio");
    EXPECT_STREQ (d->version, "0.2.14");
    EXPECT_STREQ (d->description, "Polyphonic virtual-analog synthesizer");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manual_url, "");
    EXPECT_STREQ (d->support_url, "");

    // The features list is a null-terminated array of C strings. The loop copies it up to the
    // terminator so that the whole list, order included, is compared in one check.
    std::vector<std::string> features;
    for (auto* f = d->features; *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "stereo" }));
}

// Two more inits, with unrelated paths, stack on top of the test run's own init, and two deinits
// follow. The factory only stays reachable afterwards if each deinit undoes exactly one init.
TEST (ClapEntry, RepeatedInitIsCountedAndDeinitBalancesIt)
{
    const auto& entry = clapEntry();
    ASSERT_TRUE (entry.init ("/some/other/place/Nimbra Flurr.clap"));
    ASSERT_TRUE (entry.init ("/a/folder"));
    entry.deinit();
    entry.deinit();
    // The test run's own init still stands.
    EXPECT_NE (entry.get_factory (CLAP_PLUGIN_FACTORY_ID), nullptr);
}

TEST (ClapEntry, FactoryAcceptsHostsOfAnyMajorVersionOneOnly)
{
    struct Case
    {
        const char* name;
        clap_version_t hostVersion;
        const char* id;
        bool created;
    };
    // Any host whose major version is 1 is accepted, whatever its minor and revision. Majors 0 and
    // 2 are refused, and so are a wrong id and a null id, even from an acceptable host.
    const Case cases[] = {
        { "host 1.0.0", { 1, 0, 0 }, pluginId, true },
        { "host 1.1.9", { 1, 1, 9 }, pluginId, true },
        { "host 1.2.7", { 1, 2, 7 }, pluginId, true },
        { "host 0.26", { 0, 26, 0 }, pluginId, false },
        { "host 2.0", { 2, 0, 0 }, pluginId, false },
        { "other id", { 1, 2, 0 }, "com.nimbra-audio.other", false },
        { "null id", { 1, 2, 0 }, nullptr, false },
    };
    const auto& factory = pluginFactory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostFeatures features;
        features.version = c.hostVersion;
        TestHost host (features);
        PluginInstance instance (factory.create_plugin (&factory, host.get(), c.id));
        EXPECT_EQ (instance.get() != nullptr, c.created);
    }
    // A null host pointer is refused even with the right plug-in id.
    EXPECT_EQ (factory.create_plugin (&factory, nullptr, pluginId), nullptr);
}

TEST (ClapEntry, OffersOnlyExtensionsThatExistSinceCLAP11)
{
    TestHost host;
    PluginInstance plugin (createInitialised (host));
    ASSERT_NE (plugin.get(), nullptr);

    // Every id here must resolve to a table. The two checks after the loop require voice-info to
    // be absent, just like an id that names nothing.
    for (const char* id : { "clap.audio-ports", "clap.note-ports", "clap.params", "clap.state", "clap.latency", "clap.tail",
                            "clap.gui", "clap.timer-support", "clap.posix-fd-support" })
        EXPECT_NE (plugin->get_extension (plugin.get(), id), nullptr) << id;
    EXPECT_EQ (plugin->get_extension (plugin.get(), "clap.voice-info"), nullptr);
    EXPECT_EQ (plugin->get_extension (plugin.get(), "clap.no-such-thing"), nullptr);

    // The latency extension reports zero samples of delay.
    EXPECT_EQ (plugin.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (plugin.get()), 0u);
}

TEST (ClapEntry, PortsAreOneStereoOutputAndOneNoteInput)
{
    TestHost host;
    PluginInstance plugin (createInitialised (host));
    ASSERT_NE (plugin.get(), nullptr);

    const auto* audio = plugin.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    // The second argument asks about inputs when true. So there is no audio input and exactly one
    // output, and index 1 on the output side is out of range.
    EXPECT_EQ (audio->count (plugin.get(), true), 0u);
    ASSERT_EQ (audio->count (plugin.get(), false), 1u);
    clap_audio_port_info_t port {};
    EXPECT_FALSE (audio->get (plugin.get(), 0, true, &port));
    EXPECT_FALSE (audio->get (plugin.get(), 1, false, &port));
    ASSERT_TRUE (audio->get (plugin.get(), 0, false, &port));
    EXPECT_STREQ (port.name, "Output");
    EXPECT_EQ (port.channel_count, 2u);
    EXPECT_EQ (port.flags & CLAP_AUDIO_PORT_IS_MAIN, CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_STREQ (port.port_type, "stereo");
    // With no input port, the output has nothing to pair with for in-place processing.
    EXPECT_EQ (port.in_place_pair, CLAP_INVALID_ID);

    const auto* notes = plugin.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    EXPECT_EQ (notes->count (plugin.get(), false), 0u);
    ASSERT_EQ (notes->count (plugin.get(), true), 1u);
    clap_note_port_info_t notePort {};
    ASSERT_TRUE (notes->get (plugin.get(), 0, true, &notePort));
    // The single note input takes both CLAP and MIDI events and prefers CLAP. The failed output
    // query below confirms that no note output exists.
    EXPECT_EQ (notePort.supported_dialects, CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ (notePort.preferred_dialect, CLAP_NOTE_DIALECT_CLAP);
    EXPECT_FALSE (notes->get (plugin.get(), 0, false, &notePort));
}
