#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace nimbra
{
class EditorContent;
class NimbraFlurrProcessor;
}

namespace nimbra::shot
{
// The scales the editor window takes, as a factor of its 900 x 560 design size.
inline constexpr float smallestScale = 0.75f;
inline constexpr float largestScale = 2.0f;
inline constexpr int designWidth = 900;
inline constexpr int designHeight = 560;

// The window size at `scale`, each side rounded to the nearest pixel (halves
// away from zero), as the editor sizes itself.
juce::Rectangle<int> editorBoundsAt (float scale);

// The editor as it opens on `page` (0..5) at `scale`, painted offscreen: no
// window, no X display needed. The page and scale go through the processor's
// `focus` and `uiScale`, where a host's saved project would put them, and stay
// there. The picture is editorBoundsAt (scale) in size. `arrange`, when given,
// changes the editor's content before it is painted (opens the browser); an error
// line from it gives no picture, and the line goes to `error`. Message thread.
juce::Image pictureOfEditor (NimbraFlurrProcessor& processor, int page, float scale,
                             const std::function<juce::String (EditorContent&)>& arrange = {}, juce::String* error = nullptr);
} // namespace nimbra::shot
