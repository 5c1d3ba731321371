// The editor embedded in a real X11 window (run under Xvfb by CTest).
#include "ClapLibrary.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace nimbra::clap::testing;
using namespace std::chrono_literals;

namespace
{
// Like real hosts, the test host survives protocol errors instead of letting
// Xlib end the process (a plug-in's toolkit may set properties that a bare X
// server without a window manager does not know).
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// A busy Xvfb sometimes refuses a connection with EAGAIN right after another
// client left; a moment later it accepts.
Display* openDisplay()
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (auto* display = XOpenDisplay (nullptr))
            return display;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return nullptr;
}

class ClapGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr || (display = openDisplay()) == nullptr)
            GTEST_SKIP() << "no X display: run through CTest (xvfb-run) or set DISPLAY";
        XSetErrorHandler (ignoreXError);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1200, 800, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
        ASSERT_NE (plugin.get(), nullptr);
        gui = plugin.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    }

    void TearDown() override
    {
        plugin.destroy();
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    unsigned childWindows() const
    {
        XSync (display, False);
        Window root = 0, parentOfParent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree (display, parent, &root, &parentOfParent, &children, &count);
        if (children != nullptr)
            XFree (children);
        return count;
    }

    Display* display = nullptr;
    Window parent = 0;
    TestHost host;
    PluginInstance plugin { createInitialised (host) };
    const clap_plugin_gui_t* gui = nullptr;
};
} // namespace

TEST_F (ClapGui, EmbedsResizesAndGoesAwayCleanly)
{
    ASSERT_TRUE (gui->is_api_supported (plugin.get(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (plugin.get(), CLAP_WINDOW_API_X11, true)) << "no floating window";
    EXPECT_FALSE (gui->is_api_supported (plugin.get(), "win32", false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin.get(), &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    EXPECT_FALSE (gui->set_size (plugin.get(), 900, 560)) << "no editor before create";
    EXPECT_FALSE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, true));

    // Created, embedded and destroyed three times: every round leaves the
    // parent empty. The host has not served a main-thread callback yet, so the
    // first editor starts the message loop; it stays for the processor's own
    // messages, and later rounds leave the host's timer as they found it.
    EXPECT_TRUE (host.timers.empty());
    std::size_t timersAfterFirstCreate = 0;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
        if (round == 0)
        {
            timersAfterFirstCreate = host.timers.size();
            EXPECT_EQ (timersAfterFirstCreate, 1u) << "the editor runs on the host's timer";
        }
        EXPECT_FALSE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false)) << "one editor at a time";
        EXPECT_TRUE (gui->set_scale (plugin.get(), 1.0));
        EXPECT_FALSE (gui->set_scale (plugin.get(), 0.0));
        EXPECT_TRUE (gui->can_resize (plugin.get()));

        clap_gui_resize_hints_t hints {};
        ASSERT_TRUE (gui->get_resize_hints (plugin.get(), &hints));
        EXPECT_TRUE (hints.can_resize_horizontally && hints.can_resize_vertically && hints.preserve_aspect_ratio);
        EXPECT_EQ (hints.aspect_ratio_width * 560u, hints.aspect_ratio_height * 900u);

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (plugin.get(), &width, &height));
        EXPECT_GE (width, 675u);
        EXPECT_LE (width, 1800u);
        EXPECT_NEAR (height, width * 560.0 / 900.0, 1.0);

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (gui->set_parent (plugin.get(), &window));
        EXPECT_TRUE (gui->show (plugin.get()));
        host.runEventLoop (plugin.get(), 150ms);
        EXPECT_EQ (childWindows(), 1u);
        EXPECT_FALSE (host.fds.empty()) << "the X connection runs through the host's loop";

        ASSERT_TRUE (gui->set_size (plugin.get(), 1000, 622));
        ASSERT_TRUE (gui->get_size (plugin.get(), &width, &height));
        EXPECT_EQ (width, 1000u);
        EXPECT_EQ (height, 622u);
        EXPECT_FALSE (gui->set_size (plugin.get(), 1000, 1000)) << "off the ratio";
        EXPECT_FALSE (gui->set_size (plugin.get(), 4000, 2489)) << "beyond the largest size";
        host.runEventLoop (plugin.get(), 50ms);

        EXPECT_TRUE (gui->hide (plugin.get()));
        gui->destroy (plugin.get());
        host.runEventLoop (plugin.get(), 50ms);
        EXPECT_EQ (childWindows(), 0u);
        EXPECT_FALSE (gui->show (plugin.get()));
    }
    EXPECT_EQ (host.timers.size(), timersAfterFirstCreate);

    plugin.destroy();
    EXPECT_TRUE (host.timers.empty()) << "timer left registered";
    EXPECT_TRUE (host.fds.empty()) << "descriptors left registered";
}

TEST_F (ClapGui, AdjustSizeKeepsTheLimitsAndTheRatio)
{
    ASSERT_TRUE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
    struct Case
    {
        uint32_t width, height, expectedWidth, expectedHeight;
    };
    for (const auto& c : { Case { 100, 100, 675, 420 }, Case { 5000, 5000, 1800, 1120 }, Case { 900, 560, 900, 560 },
                           Case { 1000, 1000, 1000, 622 }, Case { 3000, 700, 1125, 700 }, Case { 1800, 1120, 1800, 1120 } })
    {
        SCOPED_TRACE (std::to_string (c.width) + "x" + std::to_string (c.height));
        uint32_t width = c.width, height = c.height;
        ASSERT_TRUE (gui->adjust_size (plugin.get(), &width, &height));
        EXPECT_EQ (width, c.expectedWidth);
        EXPECT_EQ (height, c.expectedHeight);
        EXPECT_TRUE (gui->set_size (plugin.get(), width, height));
    }

    // At twice the scale the same limits hold in physical pixels.
    ASSERT_TRUE (gui->set_scale (plugin.get(), 2.0));
    uint32_t width = 100, height = 100;
    ASSERT_TRUE (gui->adjust_size (plugin.get(), &width, &height));
    EXPECT_EQ (width, 1350u);
    EXPECT_EQ (height, 840u);
    gui->destroy (plugin.get());
}

// The editor stores its scale in the plug-in: the next editor, also one of a
// project saved and loaded again, opens at the size the host last gave.
TEST_F (ClapGui, NextEditorOpensAtTheLastSize)
{
    ASSERT_TRUE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->set_size (plugin.get(), 1350, 840));
    gui->destroy (plugin.get());

    ASSERT_TRUE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (plugin.get(), &width, &height));
    EXPECT_EQ (width, 1350u);
    EXPECT_EQ (height, 840u);
    gui->destroy (plugin.get());
}

TEST_F (ClapGui, HostWithoutTimerSupportGetsNoEditor)
{
    HostFeatures features;
    features.timers = false;
    TestHost noTimers (features);
    PluginInstance other (createInitialised (noTimers));
    ASSERT_NE (other.get(), nullptr);
    const auto* otherGui = other.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    EXPECT_FALSE (otherGui->is_api_supported (other.get(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (otherGui->create (other.get(), CLAP_WINDOW_API_X11, false));
}
