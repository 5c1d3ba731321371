// Gestures on the editor's controls reach the host as begin, values and end
// for the one parameter touched; the host's own automation comes back as
// nothing. Driven through the CLAP glue, as a host sees the plug-in.
#include "EditorGestures.h"
#include "PluginInstance.h"
#include "TestHost.h"

#include "clap/ClapPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using namespace nimbra::clap;
using namespace nimbra::clap::testing;
using namespace std::chrono_literals;

namespace
{
class EditorGesture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin->init (plugin.get()));
        ASSERT_TRUE (plugin.startAudio());
        host.takePluginExtensions (plugin.get());
        gui = plugin.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_TRUE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
        auto* editorHost = ClapPlugin::from (plugin.get())->editor();
        ASSERT_NE (editorHost, nullptr);
        editor = editorHost->getEditor();
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        if (gui != nullptr)
            gui->destroy (plugin.get());
    }

    // One block on an audio thread of its own, as a host runs it; what the
    // plug-in sent the host in it.
    std::vector<OutputEvents::Recorded> processBlock (const InputEvents& in)
    {
        OutputEvents out;
        AudioBlock block (256);
        std::thread audio ([&] { EXPECT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE); });
        audio.join();
        return out.received;
    }

    // A control the mouse can move: enabled, laid out, with a range.
    static bool movable (juce::Slider& slider)
    {
        return slider.isEnabled() && slider.getWidth() > 20 && slider.getRange().getLength() > 0.0
               && slider.getValue() < slider.getMaximum();
    }

    TestHost host;
    PluginInstance plugin { ClapPlugin::create (host.get()) };
    const clap_plugin_gui_t* gui = nullptr;
    juce::AudioProcessorEditor* editor = nullptr;
};
} // namespace

TEST_F (EditorGesture, DragSendsBeginValuesEndForItsParameterAndAutomationSendsNothingBack)
{
    auto* control = firstComponentOfType<juce::Slider> (*editor, movable);
    ASSERT_NE (control, nullptr) << "no parameter control in the editor";
    EXPECT_TRUE (processBlock ({}).empty()) << "nothing to tell before the drag";

    const auto bounds = control->getLocalBounds().toFloat();
    const juce::Point<float> grip { static_cast<float> (control->getPositionOfValue (control->getValue())), bounds.getCentreY() };
    dragMouse (*control, grip, grip.translated (bounds.getWidth() * 0.3f, 0.0f));

    const auto sent = processBlock ({});
    ASSERT_FALSE (sent.empty()) << "the drag reached the host";
    const auto parameter = sent.front().id;
    const auto trace = gestureTrace (sent, parameter);
    EXPECT_TRUE (std::regex_match (trace, std::regex ("begin( value)+ end"))) << trace;
    for (std::size_t i = 2; i + 1 < sent.size(); ++i)
        EXPECT_GE (sent[i].value, sent[i - 1].value) << "a drag to the right only raises the value";
    EXPECT_GT (sent[sent.size() - 2].value, sent[1].value);
    EXPECT_DOUBLE_EQ (plugin.value (parameter), sent[sent.size() - 2].value) << "the last value sent is the parameter's";

    // The host automates the same parameter back; the editor follows on the
    // message thread and tells the host nothing.
    InputEvents automation;
    automation.parameter (0, parameter, sent[1].value);
    automation.parameter (100, parameter, sent[1].value);
    EXPECT_TRUE (processBlock (automation).empty());
    host.runEventLoop (plugin.get(), 300ms);
    EXPECT_TRUE (processBlock ({}).empty()) << "the editor echoed the host's automation";
    EXPECT_NEAR (plugin.value (parameter), sent[1].value, 1.0e-6);
}
