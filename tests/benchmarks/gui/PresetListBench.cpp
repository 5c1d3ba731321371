// What one repaint of the browser's preset list costs on a high-density screen:
// the whole factory library as rows, one selected, at the size the browser
// gives the list, painted at 2x. Only the visible rows are drawn, so the cost
// does not grow with the library.
#include "gui/browser/PresetList.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
void paintPresetListAt2x (benchmark::State& state)
{
    // An empty user folder of its own: only the factory presets are listed.
    const auto userData = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("nimbra-bench-" + juce::Uuid().toString());
    {
        nimbra::gui::ThemeSource theme;
        nimbra::presets::PresetLibrary library (userData);
        nimbra::gui::PresetList list (theme, library);
        list.setBounds (0, 0, 406, 372);
        const auto items = library.inLibraryOrder();
        list.setItems (items, 40); // scrolled into the middle of the library
        juce::Image image (juce::Image::ARGB, 2 * list.getWidth(), 2 * list.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            list.paintEntireComponent (g, true);
        }
        state.SetLabel (std::to_string (items.size()) + " presets, 406 x 372");
    }
    userData.deleteRecursively();
}
BENCHMARK (paintPresetListAt2x)->Unit (benchmark::kMillisecond);
} // namespace
