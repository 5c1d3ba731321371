// Gestures on the editor's controls reach the host as begin, values and end
// for the one parameter touched; the host's own automation comes back as
// nothing. Driven through the CLAP glue, as a host sees the plug-in.
#include "EditorGestures.h"
#include "PluginInstance.h"
#include "TestHost.h"

#include "clap/ClapPlugin.h"
#include "clap/ParameterIdentity.h"
#include "gui/Knob.h"
#include "gui/SegmentedSelector.h"
#include "gui/displays/EnvDisplay.h"
#include "gui/displays/FilterDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

    // The one parameter of a host trace that is all about one parameter.
    static clap_id onlyParameter (const std::vector<OutputEvents::Recorded>& sent)
    {
        return sent.empty() ? CLAP_INVALID_ID : sent.front().id;
    }

    // The first control of a kind on the page shown or in the PERFORM strip (the
    // editor is not on a screen here, so visibility is counted up to it).
    template <typename Control>
    Control* firstShowing()
    {
        const auto shown = [this] (Control& control)
        {
            for (juce::Component* c = &control; c != nullptr && c != editor; c = c->getParentComponent())
                if (! c->isVisible())
                    return false;
            return control.getWidth() > 20;
        };
        return firstComponentOfType<Control> (*editor, shown);
    }

    TestHost host;
    PluginInstance plugin { ClapPlugin::create (host.get()) };
    const clap_plugin_gui_t* gui = nullptr;
    juce::AudioProcessorEditor* editor = nullptr;
};
} // namespace

TEST_F (EditorGesture, KnobDragSendsBeginValuesEndForItsParameterAndAutomationSendsNothingBack)
{
    auto* knob = firstShowing<nimbra::gui::Knob>();
    ASSERT_NE (knob, nullptr) << "no knob on the editor";
    EXPECT_TRUE (processBlock ({}).empty()) << "nothing to tell before the drag";

    const auto centre = knob->getLocalBounds().toFloat().getCentre();
    dragMouse (*knob, centre, centre.translated (0.0f, -60.0f)); // a fifth of the range upwards

    const auto sent = processBlock ({});
    ASSERT_FALSE (sent.empty()) << "the drag reached the host";
    const auto parameter = onlyParameter (sent);
    const auto trace = gestureTrace (sent, parameter);
    EXPECT_TRUE (std::regex_match (trace, std::regex ("begin( value)+ end"))) << trace;
    for (std::size_t i = 2; i + 1 < sent.size(); ++i)
        EXPECT_GE (sent[i].value, sent[i - 1].value) << "a drag upwards only raises the value";
    EXPECT_GT (sent[sent.size() - 2].value, sent[1].value);
    EXPECT_DOUBLE_EQ (plugin.value (parameter), sent[sent.size() - 2].value) << "the last value sent is the parameter's";

    // The host automates the same parameter back; the knob follows on the
    // message thread and tells the host nothing.
    InputEvents automation;
    automation.parameter (0, parameter, sent[1].value);
    automation.parameter (100, parameter, sent[1].value);
    EXPECT_TRUE (processBlock (automation).empty());
    host.runEventLoop (plugin.get(), 300ms);
    EXPECT_TRUE (processBlock ({}).empty()) << "the editor echoed the host's automation";
    EXPECT_NEAR (plugin.value (parameter), sent[1].value, 1.0e-6);
}

TEST_F (EditorGesture, WheelDoubleClickAndSegmentClickAreEachOneCompleteGesture)
{
    auto* knob = firstShowing<nimbra::gui::Knob>();
    auto* selector = firstShowing<nimbra::gui::Segmented>();
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (selector, nullptr);
    const auto knobCentre = knob->getLocalBounds().toFloat().getCentre();

    struct Case
    {
        const char* action;
        std::function<void()> perform;
        const char* trace;
    };
    const Case cases[] {
        { "wheel notch", [&] { turnWheel (*knob, knobCentre, 1.0f); }, "begin value end" },
        // Each press touches the knob (the host holds its automation while it is
        // held); the default then arrives as a gesture of its own.
        { "double-click back to the default", [&] { doubleClickMouse (*knob, knobCentre); }, "begin end begin end begin value end" },
        // The right end of a selector is never its lit segment at the defaults
        // the test starts from, so the click always changes something.
        { "segment click", [&] { clickMouse (*selector, { selector->getWidth() - 2.0f, selector->getHeight() * 0.5f }); },
          "begin value end" },
    };
    for (const auto& c : cases)
    {
        c.perform();
        const auto sent = processBlock ({});
        EXPECT_EQ (gestureTrace (sent, onlyParameter (sent)), c.trace) << c.action;
    }
}

// The filter handle and an envelope dot move two parameters at once: one begin each
// when the drag starts, values while it moves, one end each when it stops, and
// nothing about any other parameter.
TEST_F (EditorGesture, DisplayDragsOpenAGestureForEachParameterTheyMove)
{
    const auto named = [] (const std::vector<OutputEvents::Recorded>& sent, std::initializer_list<const char*> ids)
    {
        std::string trace;
        for (const auto& event : sent)
        {
            std::string name = "other";
            for (const char* id : ids)
                if (event.id == stableParameterId (id))
                    name = id;
            const char* kind = event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin "
                             : event.type == CLAP_EVENT_PARAM_GESTURE_END   ? "end "
                             : event.type == CLAP_EVENT_PARAM_VALUE         ? "value "
                                                                            : "other ";
            trace += (trace.empty() ? "" : " ") + (kind + name);
        }
        return trace;
    };

    auto* filter = firstComponentOfType<nimbra::gui::FilterDisplay> (*editor);
    ASSERT_NE (filter, nullptr) << "no filter display on the editor";
    const auto handle = filter->handleCentre();
    dragMouse (*filter, handle, handle.translated (-40.0f, -20.0f));
    auto trace = named (processBlock ({}), { "cutoff", "res" });
    EXPECT_TRUE (std::regex_match (trace, std::regex ("begin cutoff begin res( value (cutoff|res))+ end cutoff end res"))) << trace;

    auto* envelopes = firstComponentOfType<nimbra::gui::EnvDisplay> (*editor);
    ASSERT_NE (envelopes, nullptr) << "no envelope display on the editor";
    const auto dot = envelopes->dotCentre (0, 1);
    dragMouse (*envelopes, dot, dot.translated (15.0f, 20.0f));
    trace = named (processBlock ({}), { "aenv_d", "aenv_s" });
    EXPECT_TRUE (std::regex_match (trace, std::regex ("begin aenv_d begin aenv_s( value (aenv_d|aenv_s))+ end aenv_d end aenv_s")))
        << trace;
}
