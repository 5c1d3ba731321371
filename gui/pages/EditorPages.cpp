/*
 * Builds the six editor pages. Each builder puts the page's display into its section, adds any
 * strip controls under it and stacks knob panels, and buildPages assigns the builders to sections
 * 0 to 5 in a fixed order. Sections own everything built: the display sits in section.display, and
 * selectors and chips sit in section.controls. The helpers return plain references for further
 * setup. addPanel returns the y where the next panel should start, so panels are chained by
 * passing each result into the next call, starting from 0.
 */
#include "gui/pages/EditorPages.h"

#include "gui/SegmentedSelector.h"
#include "gui/ToggleChip.h"
#include "gui/displays/EnvDisplay.h"
#include "gui/displays/FilterDisplay.h"
#include "gui/displays/FxDisplay.h"
#include "gui/displays/LfoDisplay.h"
#include "gui/displays/OscDisplay.h"
#include "gui/pages/PageGeometry.h"

namespace nimbra::gui
{
namespace
{
namespace geometry = pageGeometry;

// The page's picture, made first so it sits under everything else on the page;
// it fills the display area, which is shorter on pages with a control strip.
template <typename Display, typename... Extra>
Display& addDisplay (Section& section, const PageContext& context, bool withStrip, Extra... extra)
{
    // The display area is stored on the section as well as used for the bounds.
    section.displayArea = geometry::displayArea (withStrip);
    // Extra arguments go to the display's constructor after the tree and theme, e.g. the
    // oscillator number for OscDisplay.
    auto display = std::make_unique<Display> (context.apvts, context.theme, extra...);
    auto& added = *display;
    added.setBounds (section.displayArea);
    section.page.addAndMakeVisible (added);
    // Ownership moves to the section; the returned reference stays valid while the section holds
    // the display.
    section.display = std::move (display);
    return added;
}

// Pictures that only show their parameters let clicks fall through to the page.
template <typename Display, typename... Extra>
void addPicture (Section& section, const PageContext& context, bool withStrip, Extra... extra)
{
    addDisplay<Display> (section, context, withStrip, extra...).setInterceptsMouseClicks (false, false);
}

Segmented& addSelector (Section& section, const PageContext& context, const juce::String& parameterId, Role role,
                        const juce::StringArray& labels)
{
    // The selector is owned by section.controls but is neither positioned nor added to the page;
    // callers do that, or hand it to addPanel as the LFO page does.
    auto selector = std::make_unique<Segmented> (parameterOf<juce::AudioParameterChoice> (context.apvts, parameterId),
                                                 context.theme, role, labels);
    auto& added = *selector;
    section.controls.push_back (std::move (selector));
    return added;
}

// A selector across the control strip under the picture.
void addStripSelector (Section& section, const PageContext& context, const juce::String& parameterId, Role role,
                       const juce::StringArray& labels, int width)
{
    auto& selector = addSelector (section, context, parameterId, role, labels);
    // Strip selectors start at the page's left edge; width sets how much of the strip they take.
    selector.setBounds (0, geometry::stripY, width, geometry::stripHeight);
    section.page.addAndMakeVisible (selector);
}

void buildFilterPage (Section& section, const PageContext& context)
{
    // Unlike the displays added through addPicture, the filter display keeps mouse clicks and
    // shows a pointing hand.
    addDisplay<FilterDisplay> (section, context, true).setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addStripSelector (section, context, "f_type", Role::filter, { "LP 24", "LP 12", "BP 12", "HP 12" },
                      geometry::displayWidth);
    addPanel (section, context, "FILTER", Role::filter,
              { { { "cutoff", "CUTOFF" }, { "res", "RES" }, { "drive", "DRIVE" } },
                { { "f_env", "ENV AMT" }, { "keytrk", "KEY TRACK" }, { "vel_cut", "VELOCITY" } } },
              nullptr, 0.0f);
}

void buildEnvelopePage (Section& section, const PageContext& context)
{
    // No strip on this page, so the display gets the taller area.
    addDisplay<EnvDisplay> (section, context, false); // sets its own cursor over its dots
    auto y = addPanel (section, context, "AMP ENVELOPE", Role::env,
                       { { { "aenv_a", "ATTACK" }, { "aenv_d", "DECAY" }, { "aenv_s", "SUSTAIN" }, { "aenv_r", "RELEASE" } } },
                       nullptr, 0.0f);
    // Each panel starts at the y the previous one returned; vel_cut is the same parameter ID the
    // filter page's VELOCITY knob uses.
    y = addPanel (section, context, "FILTER ENVELOPE", Role::env,
                  { { { "fenv_a", "ATTACK" }, { "fenv_d", "DECAY" }, { "fenv_s", "SUSTAIN" }, { "fenv_r", "RELEASE" } } },
                  nullptr, y);
    addPanel (section, context, "VELOCITY", Role::env, { { { "vel_amp", "TO AMP" }, { "vel_cut", "TO CUTOFF" } } },
              nullptr, y);
}

void buildLfoPage (Section& section, const PageContext& context)
{
    // The shape selector takes the first 328 px of the strip, and the retrigger chip fills the
    // rest after an 8 px gap.
    constexpr int shapeWidth = 328;
    constexpr int chipGap = 8;

    addPicture<LfoDisplay> (section, context, true);
    addStripSelector (section, context, "lfo_wave", Role::lfo, { "SINE", "TRI", "SAW", "SQR", "S&H" }, shapeWidth);

    auto retrigger = std::make_unique<ToggleChip> (parameterOf<juce::AudioParameterBool> (context.apvts, "lfo_retrig"),
                                                   context.theme, Role::lfo, "RETRIG");
    retrigger->setBounds (shapeWidth + chipGap, geometry::stripY, geometry::displayWidth - shapeWidth - chipGap,
                          geometry::stripHeight);
    section.page.addAndMakeVisible (*retrigger);
    // The page only holds the chip as a child; section.controls owns it.
    section.controls.push_back (std::move (retrigger));

    const auto y = addPanel (section, context, "LFO", Role::lfo,
                             { { { "lfo_rate", "RATE" }, { "lfo_pitch", "TO PITCH" }, { "lfo_cut", "TO CUTOFF" }, { "lfo_pw", "TO PW" } } },
                             nullptr, 0.0f);
    // The voice-mode selector is not placed here; it goes to addPanel for the VOICE panel.
    auto& voiceMode = addSelector (section, context, "mode", Role::lfo, { "POLY", "MONO LEGATO" });
    addPanel (section, context, "VOICE", Role::lfo, { { { "glide", "GLIDE" }, { "bend", "BEND" } } }, &voiceMode, y);
}

void buildEffectsPage (Section& section, const PageContext& context)
{
    // Effects has no control strip, so FxDisplay gets the taller area and lets clicks pass
    // through.
    addPicture<FxDisplay> (section, context, false);
    auto y = addPanel (section, context, "CHORUS", Role::fx,
                       { { { "ch_mix", "MIX" }, { "ch_rate", "RATE" }, { "ch_depth", "DEPTH" } } }, nullptr, 0.0f);
    y = addPanel (section, context, "DELAY", Role::fx,
                  { { { "dl_mix", "MIX" }, { "dl_time", "TIME" }, { "dl_fb", "FEEDBACK" } } }, nullptr, y);
    addPanel (section, context, "REVERB", Role::fx,
              { { { "rv_mix", "MIX" }, { "rv_size", "SIZE" }, { "rv_decay", "DECAY" }, { "rv_damp", "DAMPING" } } },
              nullptr, y);
}
} // namespace

void buildOscPage (Section& section, const PageContext& context, int oscillator)
{
    const auto number = juce::String (oscillator + 1);
    // Builds the same o<n>_<name> IDs that OscDisplay watches, so the picture and the knobs follow
    // the same parameters.
    const auto id = [&number] (const char* name) { return "o" + number + "_" + name; };

    addPicture<OscDisplay> (section, context, true, oscillator);
    addStripSelector (section, context, id ("wave"), Role::osc, { "SAW", "PULSE", "TRI", "SINE" }, geometry::displayWidth);
    const auto y = addPanel (section, context, "OSC " + number, Role::osc,
                             { { { id ("oct"), "OCTAVE" }, { id ("semi"), "SEMI" }, { id ("fine"), "FINE" }, { id ("level"), "LEVEL" } },
                               { { id ("pw"), "PW" }, { id ("uni"), "UNISON" }, { id ("detune"), "DETUNE" }, { id ("spread"), "SPREAD" } } },
                             nullptr, 0.0f);
    // Sub and noise are single parameters: both oscillator pages show them.
    addPanel (section, context, "MIX", Role::osc, { { { "sub", "SUB" }, { "noise", "NOISE" } } }, nullptr, y);
}

void buildPages (std::array<Section, numPages>& sections, const PageContext& context)
{
    // The indices fix each page's place: the two oscillator pages first, then filter, envelope,
    // LFO and effects.
    buildOscPage (sections[0], context, 0);
    buildOscPage (sections[1], context, 1);
    buildFilterPage (sections[2], context);
    buildEnvelopePage (sections[3], context);
    buildLfoPage (sections[4], context);
    buildEffectsPage (sections[5], context);
}
} // namespace nimbra::gui
