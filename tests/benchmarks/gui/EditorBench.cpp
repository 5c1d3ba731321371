// What the editor costs: opening it, painting it whole, sitting open and idle,
// and the memory it takes. Written against the processor's createEditor, so it
// measures whichever editor the processor makes.
//
// The idle benchmark needs an X display (run under xvfb-run); the others paint
// offscreen.
#include "gui/NimbraFlurrEditor.h"
#include "gui/displays/EnvDisplay.h"
#include "gui/displays/FilterDisplay.h"
#include "gui/displays/FxDisplay.h"
#include "gui/displays/LfoDisplay.h"
#include "gui/displays/OscDisplay.h"
#include "gui/pages/PageGeometry.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/X11WindowAtoms.h"
#include "presets/UserPresetFolder.h"
#include "tools/bench/ProcessCpuTime.h"
#include "tools/shot/EditorPicture.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace juce
{
// Part of juce_events on Linux: runs what is pending, or (unless told to
// return) sleeps until something is; false when it returned with nothing.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int idleSeconds = 10;

std::unique_ptr<juce::AudioProcessorEditor> openEditor (nimbra::NimbraFlurrProcessor& processor)
{
    return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded());
}

// Resident memory of the process, from the kernel's own count.
double residentMiB()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs every message queued so far.
void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// CPU milliseconds per second of wall time the process uses while the message
// loop runs for `seconds`. The loop sleeps until something happens, as a
// host's does (runDispatchLoopUntil would poll every millisecond); a slow
// timer of its own ends it on time.
double cpuWhilePumping (int seconds)
{
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    wake.startTimer (100);

    const auto start = nimbra::bench::processCpuSeconds();
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (seconds) * 1000;
    while (juce::Time::getMillisecondCounter() < deadline)
        juce::dispatchNextMessageOnSystemQueue (false);
    return (nimbra::bench::processCpuSeconds() - start) * 1000.0 / seconds;
}

// Registered first, so it measures the first editor of the process: the
// resident memory it adds once built and painted (fonts, look-and-feel and
// cached images included; the canvas it is painted on is not), and what stays
// after it closes.
void editorMemory (benchmark::State& state)
{
    nimbra::NimbraFlurrProcessor processor;
    juce::Image canvas (juce::Image::ARGB, 1800, 1120, true);
    for (auto _ : state)
    {
        const auto before = residentMiB();
        auto editor = openEditor (processor);
        {
            juce::Graphics g (canvas);
            editor->paintEntireComponent (g, true);
        }
        const auto open = residentMiB();
        editor.reset();
        state.counters["rss_added_MiB"] = open - before;
        state.counters["rss_kept_after_close_MiB"] = residentMiB() - before;
    }
}
BENCHMARK (editorMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

// Opening and closing, with the messages they post run too: work an editor
// defers to the message loop is still its cost.
void constructEditor (benchmark::State& state)
{
    nimbra::NimbraFlurrProcessor processor;
    for (auto _ : state)
    {
        auto editor = openEditor (processor);
        benchmark::DoNotOptimize (editor.get());
        editor.reset();
        drainMessages();
    }
}
BENCHMARK (constructEditor)->Unit (benchmark::kMillisecond);

// Everything the editor shows, painted into an image of the window's size.
void paintWholeEditor (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0));
    nimbra::NimbraFlurrProcessor processor;
    processor.uiScale = scale;
    auto editor = openEditor (processor);
    editor->setSize (nimbra::shot::editorBoundsAt (scale).getWidth(), nimbra::shot::editorBoundsAt (scale).getHeight());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    state.SetLabel (std::to_string (editor->getWidth()) + " x " + std::to_string (editor->getHeight()));
}
BENCHMARK (paintWholeEditor)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// Each page's picture alone, at the page's display size, painted at 2x as on a
// high-density screen: what one repaint during a drag or automation costs.
template <typename Display, int... extra>
void paintRepeatedlyAt2x (benchmark::State& state, nimbra::NimbraFlurrProcessor& processor, bool withControlStrip)
{
    nimbra::gui::ThemeSource theme;
    Display display (processor.apvts, theme, extra...);
    const auto area = nimbra::gui::pageGeometry::displayArea (withControlStrip);
    display.setBounds (area);
    juce::Image image (juce::Image::ARGB, 2 * area.getWidth(), 2 * area.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        display.paintEntireComponent (g, true);
    }
}

template <typename Display, bool withControlStrip = true>
void paintDisplayAt2x (benchmark::State& state)
{
    nimbra::NimbraFlurrProcessor processor;
    paintRepeatedlyAt2x<Display> (state, processor, withControlStrip);
}
BENCHMARK (paintDisplayAt2x<nimbra::gui::FilterDisplay>)->Name ("paintFilterDisplayAt2x")->Unit (benchmark::kMillisecond);
BENCHMARK (paintDisplayAt2x<nimbra::gui::EnvDisplay>)->Name ("paintEnvDisplayAt2x")->Unit (benchmark::kMillisecond);

// Eight unison voices: the oscillator picture's most expensive state.
void paintOscDisplayAt2x (benchmark::State& state)
{
    nimbra::NimbraFlurrProcessor processor;
    processor.apvts.getParameter ("o1_uni")->setValueNotifyingHost (1.0f);
    processor.apvts.getParameter ("o1_detune")->setValueNotifyingHost (0.5f);
    paintRepeatedlyAt2x<nimbra::gui::OscDisplay, 0> (state, processor, true);
}
BENCHMARK (paintOscDisplayAt2x)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (paintDisplayAt2x, nimbra::gui::LfoDisplay)->Name ("paintLfoDisplayAt2x")->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (paintDisplayAt2x, nimbra::gui::FxDisplay, false)->Name ("paintFxDisplayAt2x")->Unit (benchmark::kMillisecond);

// The browser over a full library: a user data folder holding 1,000 user
// presets, each a copy of a factory preset under a name of its own, written
// once and removed at exit.
class ThousandUserPresets
{
public:
    static constexpr int presetCount = 1000;

    ThousandUserPresets()
    {
        const nimbra::presets::PresetLibrary factory (folder);
        const nimbra::presets::UserPresetFolder files (folder);
        for (int i = 0; i < presetCount; ++i)
        {
            auto preset = factory.factoryPresets[static_cast<std::size_t> (i) % factory.factoryPresets.size()];
            preset.name << " " << juce::String (i).paddedLeft ('0', 4);
            preset.isUser = true;
            if (files.write (preset).failed())
                std::abort();
        }
    }

    ~ThousandUserPresets() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("nimbra-bench-" + juce::Uuid().toString());
};

const juce::File& thousandUserPresetsFolder()
{
    static const ThousandUserPresets presets;
    return presets.folder;
}

// The editor of a processor whose user folder holds the 1,000 presets, with
// its browser open.
struct OpenBrowser
{
    OpenBrowser()
    {
        content().showBrowser (true);
    }

    nimbra::EditorContent& content() { return dynamic_cast<nimbra::NimbraFlurrEditor&> (*editor).getContent(); }
    nimbra::gui::Browser& browser() { return content().getBrowser(); }

    nimbra::NimbraFlurrProcessor processor { thousandUserPresetsFolder() };
    std::unique_ptr<juce::AudioProcessorEditor> editor = openEditor (processor);
};

// One keystroke of a search typed into the open browser: the field's text
// changes and the browser hears of it as the change message would tell it; the
// list, the sidebar counts and the card are redone over the whole library.
void browserSearchKeystroke (benchmark::State& state)
{
    OpenBrowser open;
    auto& browser = open.browser();
    auto& field = browser.getSearchField();
    const char* typed[] = { "w", "wa", "war", "warm", "warm ", "warm p", "warm pa", "warm pad" };
    std::size_t next = 0;
    for (auto _ : state)
    {
        field.setText (typed[next], false);
        browser.textEditorTextChanged (field);
        next = (next + 1) % std::size (typed);
        benchmark::DoNotOptimize (browser.getList().getItems().data());
    }
    state.SetLabel (std::to_string (open.processor.library.inLibraryOrder().size()) + " presets");
}
BENCHMARK (browserSearchKeystroke)->Unit (benchmark::kMillisecond);

// The redisplay after a star, a save or a change of preset: search texts,
// counts, list and card, no file read.
void browserRefresh (benchmark::State& state)
{
    OpenBrowser open;
    auto& browser = open.browser();
    browser.getSearchField().setText ("warm pad", false);
    browser.textEditorTextChanged (browser.getSearchField());
    for (auto _ : state)
    {
        browser.refresh (false);
        benchmark::DoNotOptimize (browser.getList().getItems().data());
    }
}
BENCHMARK (browserRefresh)->Unit (benchmark::kMillisecond);

// Opening the browser from the editor (and closing it, which costs next to
// nothing): the user folder and the favourites file are read again, then
// everything is shown.
void browserOpenWithReload (benchmark::State& state)
{
    OpenBrowser open;
    auto& content = open.content();
    for (auto _ : state)
    {
        content.showBrowser (false);
        content.showBrowser (true);
        benchmark::DoNotOptimize (open.browser().getList().getItems().data());
    }
    state.SetLabel (std::to_string (open.processor.library.userPresets.size()) + " user presets");
}
BENCHMARK (browserOpenWithReload)->Unit (benchmark::kMillisecond);

// An open window nobody touches, against the same loop with no window: the
// difference is what the editor (and the framework under it) burns at rest.
void idleOpenEditor (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }
    nimbra::NimbraFlurrProcessor processor;
    for (auto _ : state)
    {
        drainMessages();
        const auto withoutEditor = cpuWhilePumping (idleSeconds);
        auto editor = openEditor (processor);
        nimbra::prepareX11WindowAtoms();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500); // first paints
        const auto withEditor = cpuWhilePumping (idleSeconds);
        state.counters["cpu_ms_per_s_open"] = withEditor;
        state.counters["cpu_ms_per_s_closed"] = withoutEditor;
        state.counters["editor_cpu_percent"] = (withEditor - withoutEditor) / 10.0;
    }
}
BENCHMARK (idleOpenEditor)->Iterations (1)->Unit (benchmark::kSecond);

} // namespace
