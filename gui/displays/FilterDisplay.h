#pragma once

#include "gui/displays/ParamView.h"

namespace nimbra::gui
{
// A small analytic model of the four filter types (0 ladder LP 24, 1 LP 12, 2 BP 12,
// 3 HP 12): the linear gain at a frequency for a cutoff and resonance, at most 20. A
// picture of each type's character, not the engine's filter; the preset card uses it too.
float filterMagnitude (int type, float frequency, float cutoff, float resonance) noexcept;

// The filter plot's frame: a log frequency axis over 20 Hz..20 kHz and a level axis from
// +24 dB at the top to -48 dB at the bottom, inside a component of the given size.
struct FilterPlot
{
    float width = 0.0f, height = 0.0f; // Pw, Ph

    static FilterPlot of (float componentWidth, float componentHeight) noexcept;

    float xOfFrequency (float hz) const noexcept;
    float yOfDecibels (float dB) const noexcept;
    float zeroDecibelY() const noexcept;
    // The handle's y for a resonance: the response at the cutoff itself, or for the
    // band-pass (always 0 dB there) a straight run from the 0 dB line to the top.
    float resonanceHandleY (int type, float resonance) const noexcept;
    // The inverses the handle drag uses: cutoff from x, resonance from y.
    float cutoffAt (float x) const noexcept;
    float resonanceAt (int type, float y) const noexcept;
};

juce::String filterTitle (int type);
juce::String filterSubtitle (float cutoffHz, float resonance);

// The filter page's response picture, with one handle dragged for cutoff and resonance.
class FilterDisplay final : public ParamView
{
public:
    FilterDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource);

    float resonanceHandleY (float resonance) const noexcept;
    juce::Point<float> handleCentre() const noexcept;
    void setFromMouse (juce::Point<float> position);

    bool isDragging() const noexcept { return dragging; }
    bool isHovering() const noexcept { return hovering; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    FilterPlot plot() const noexcept;
    int type() const noexcept;

    bool dragging = false;
    bool hovering = false;
};
} // namespace nimbra::gui
