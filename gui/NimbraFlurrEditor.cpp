#include "gui/NimbraFlurrEditor.h"

#include "plugin/NimbraFlurrProcessor.h"

#include <cmath>

namespace nimbra
{
namespace
{
constexpr int designWidth = EditorContent::designWidth;
constexpr int designHeight = EditorContent::designHeight;

int scaled (int length, float scale)
{
    return static_cast<int> (std::lround (static_cast<double> (length) * static_cast<double> (scale)));
}
} // namespace

NimbraFlurrEditor::NimbraFlurrEditor (NimbraFlurrProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      flurr (owner),
      faces (gui::acquireFaces()),
      content (owner, theme)
{
    // Read before the limits are set: setting them already resizes the window,
    // which writes the scale back.
    const auto storedScale = juce::jlimit (minimumScale, maximumScale, flurr.uiScale.load());

    addAndMakeVisible (content);

    setResizable (true, true);
    setResizeLimits (scaled (designWidth, minimumScale), scaled (designHeight, minimumScale),
                     scaled (designWidth, maximumScale), scaled (designHeight, maximumScale));
    getConstrainer()->setFixedAspectRatio (static_cast<double> (designWidth) / designHeight);

    setSize (scaled (designWidth, storedScale), scaled (designHeight, storedScale));
}

NimbraFlurrEditor::~NimbraFlurrEditor() = default;

void NimbraFlurrEditor::resized()
{
    // The constrainer keeps the window within the limits; the stored scale is
    // limited anyway, so a host that forces another size cannot save a bad one.
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    content.setTransform (juce::AffineTransform::scale (scale, scale));
    content.setBounds (0, 0, designWidth, designHeight);
    flurr.uiScale = juce::jlimit (minimumScale, maximumScale, scale);
}
} // namespace nimbra
