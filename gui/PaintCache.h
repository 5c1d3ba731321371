#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nimbra::gui
{
// Keeps a picture that does not change between repaints (a panel's gradient body,
// the window's backdrop) as an image at the screen's pixel density, painted once
// and copied afterwards. The key names everything the picture depends on besides
// its size and density; a new key repaints it.
//
// The copy lands pixel for pixel only when the component starts on a whole
// device pixel and spans whole pixels; otherwise the picture is painted directly,
// so a fractional window scale never looks softer.
class PaintCache
{
public:
    // An opaque picture (one that covers every pixel of the component) is kept
    // without alpha, which copies faster.
    explicit PaintCache (bool opaquePicture = false) : format (opaquePicture ? juce::Image::RGB : juce::Image::ARGB) {}

    void draw (juce::Graphics& g, const juce::Component& owner, const juce::String& key,
               const std::function<void (juce::Graphics&)>& paintPicture);

    // Forgets the image, e.g. when the picture's inputs change without a new key.
    void clear();

private:
    juce::Image::PixelFormat format;
    juce::Image image;
    juce::String imageKey;
    float imageScale = 0.0f;

    JUCE_LEAK_DETECTOR (PaintCache)
};
} // namespace nimbra::gui
