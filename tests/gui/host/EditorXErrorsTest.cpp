// The editor on an X server without a window manager, embedded as a CLAP host
// embeds it and as a top-level window like the standalone's. A host that
// keeps Xlib's default error handler dies on the first protocol error, so
// none may happen.
#include "XErrorCounter.h"
#include "BareXServer.h"

#include "clap/EditorHost.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/X11WindowAtoms.h"
#include "TestHost.h"

#include <gtest/gtest.h>

using nimbra::testing::BareXServer;
using nimbra::testing::XErrorCounter;

namespace
{
constexpr int pumpMs = 2000;

class EditorOnBareXServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! server.isOpen())
            GTEST_SKIP() << "no X display: run through CTest (xvfb-run) or set DISPLAY";
        ASSERT_FALSE (server.hasWindowManager()) << "this test needs an X server without a window manager";
    }

    // The framework's display, flushed, so every error it caused has arrived.
    static void pumpAndSync (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        nimbra::testing::syncJuceDisplay();
    }

    BareXServer server;
    nimbra::NimbraFlurrProcessor processor;
};
} // namespace

TEST_F (EditorOnBareXServer, EmbeddedInAHostWindowCausesNoXErrors)
{
    const XErrorCounter errors;
    nimbra::clap::testing::TestHost clapHost;
    nimbra::clap::HostServices services (clapHost.get());
    {
        nimbra::clap::EditorHost editor (processor, services);
        ASSERT_TRUE (editor.hasEditor());
        const auto parent = server.createHostWindow (1200, 800);
        ASSERT_TRUE (editor.setParent (parent));
        ASSERT_TRUE (editor.setVisible (true));
        pumpAndSync (pumpMs);
        ASSERT_TRUE (editor.setSize (1350, 840));
        pumpAndSync (100);
    }
    pumpAndSync (100);
    EXPECT_EQ (errors.count(), 0) << errors.summary();
}

TEST_F (EditorOnBareXServer, TopLevelWindowCausesNoXErrors)
{
    const XErrorCounter errors;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        nimbra::prepareX11WindowAtoms();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable
                              | juce::ComponentPeer::windowHasCloseButton | juce::ComponentPeer::windowHasMinimiseButton
                              | juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        pumpAndSync (pumpMs);
        editor->setSize (1125, 700);
        pumpAndSync (100);
    }
    pumpAndSync (100);
    EXPECT_EQ (errors.count(), 0) << errors.summary();
}
