// What each page and the PERFORM strip bind, and where the panels sit.
#include "EditorTestRig.h"

#include "gui/SegmentedSelector.h"
#include "gui/ToggleChip.h"

namespace nimbra
{
namespace
{
using namespace testing;

struct Binding
{
    // The visible caption. It can differ from the parameter's name, as "ENV AMT" does for f_env.
    std::string label;
    std::string parameterId;
};

struct Placed
{
    std::string parameterId;
    // The voice-mode selector's bounds are relative to its frame, hence { 12, 26, ... } on page 4.
    juce::Rectangle<int> bounds; // in its parent: the page, or the frame for the voice mode
};

struct Frame
{
    const char* title;
    juce::Rectangle<int> bounds;
};

struct PageCase
{
    int page;
    gui::Role role;
    std::vector<Frame> frames;
    // Labels may repeat across frames, as with the envelopes' ATTACK or the effects' MIX. The
    // parameter ID tells them apart.
    std::vector<Binding> knobs;     // in creation order, across the frames
    std::vector<Placed> selectors; // selectors and switches, under the picture and in frames
};

std::vector<PageCase> pageCases()
{
    // Builds both oscillator pages from one prefix. For example, "o1_" and "oct" give "o1_oct".
    // SUB and NOISE are unprefixed, so both pages bind the same two parameters.
    const auto osc = [] (int page, const char* title, std::string prefix) -> PageCase
    {
        const auto id = [&prefix] (const char* name) { return prefix + name; };
        return { page,
                 gui::Role::osc,
                 { { title, { 424, 0, 312, 196 } }, { "MIX", { 424, 204, 312, 113 } } },
                 { { "OCTAVE", id ("oct") }, { "SEMI", id ("semi") }, { "FINE", id ("fine") }, { "LEVEL", id ("level") },
                   { "PW", id ("pw") }, { "UNISON", id ("uni") }, { "DETUNE", id ("detune") }, { "SPREAD", id ("spread") },
                   { "SUB", "sub" }, { "NOISE", "noise" } },
                 { { id ("wave"), { 0, 346, 412, 26 } } } };
    };
    return {
        osc (0, "OSC 1", "o1_"),
        osc (1, "OSC 2", "o2_"),
        { 2, gui::Role::filter, { { "FILTER", { 424, 0, 312, 196 } } },
          { { "CUTOFF", "cutoff" }, { "RES", "res" }, { "DRIVE", "drive" }, { "ENV AMT", "f_env" }, { "KEY TRACK", "keytrk" },
            { "VELOCITY", "vel_cut" } },
          { { "f_type", { 0, 346, 412, 26 } } } },
        { 3, gui::Role::env,
          { { "AMP ENVELOPE", { 424, 0, 312, 113 } }, { "FILTER ENVELOPE", { 424, 121, 312, 113 } }, { "VELOCITY", { 424, 242, 312, 113 } } },
          { { "ATTACK", "aenv_a" }, { "DECAY", "aenv_d" }, { "SUSTAIN", "aenv_s" }, { "RELEASE", "aenv_r" }, { "ATTACK", "fenv_a" },
            { "DECAY", "fenv_d" }, { "SUSTAIN", "fenv_s" }, { "RELEASE", "fenv_r" }, { "TO AMP", "vel_amp" }, { "TO CUTOFF", "vel_cut" } },
          {} },
        { 4, gui::Role::lfo, { { "LFO", { 424, 0, 312, 113 } }, { "VOICE", { 424, 121, 312, 147 } } },
          { { "RATE", "lfo_rate" }, { "TO PITCH", "lfo_pitch" }, { "TO CUTOFF", "lfo_cut" }, { "TO PW", "lfo_pw" }, { "GLIDE", "glide" },
            { "BEND", "bend" } },
          { { "lfo_wave", { 0, 346, 328, 26 } }, { "lfo_retrig", { 336, 346, 76, 26 } }, { "mode", { 12, 26, 288, 26 } } } },
        { 5, gui::Role::fx,
          { { "CHORUS", { 424, 0, 312, 113 } }, { "DELAY", { 424, 121, 312, 113 } }, { "REVERB", { 424, 242, 312, 113 } } },
          { { "MIX", "ch_mix" }, { "RATE", "ch_rate" }, { "DEPTH", "ch_depth" }, { "MIX", "dl_mix" }, { "TIME", "dl_time" },
            { "FEEDBACK", "dl_fb" }, { "MIX", "rv_mix" }, { "SIZE", "rv_size" }, { "DECAY", "rv_decay" }, { "DAMPING", "rv_damp" } },
          {} },
    };
}

class EditorPages : public EditorRig
{
protected:
    // The parameter's name, cut to 64 characters, which every bound control must carry as its
    // title.
    juce::String nameOf (const std::string& parameterId) { return processor.apvts.getParameter (parameterId)->getName (64); }

    NimbraFlurrEditor editor { processor };
    EditorContent& content = editor.getContent();
};

// Controls find their parameter by ID and take its name as accessible title.
TEST_F (EditorPages, EveryPageBindsItsControlsAndStacksItsFrames)
{
    for (const auto& c : pageCases())
    {
        SCOPED_TRACE ("page " + std::to_string (c.page));
        std::vector<const gui::SectionFrame*> frames;
        std::vector<const gui::Knob*> knobs;
        std::vector<const juce::Component*> selectors;
        // Sorts controls by dynamic type while keeping their order. Anything neither a frame nor a
        // knob counts as a selector or switch.
        for (const auto& control : content.getSection (c.page).controls)
        {
            if (auto* frame = dynamic_cast<const gui::SectionFrame*> (control.get()))
                frames.push_back (frame);
            else if (auto* knob = dynamic_cast<const gui::Knob*> (control.get()))
                knobs.push_back (knob);
            else
                selectors.push_back (control.get());
        }

        // ASSERT rather than EXPECT, so that the indexing below stays in range.
        ASSERT_EQ (frames.size(), c.frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
        {
            EXPECT_EQ (frames[i]->title, c.frames[i].title);
            EXPECT_EQ (frames[i]->getBounds(), c.frames[i].bounds) << c.frames[i].title;
            EXPECT_EQ (frames[i]->role, c.role);
        }

        ASSERT_EQ (knobs.size(), c.knobs.size());
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            EXPECT_EQ (knobs[i]->label, juce::String (c.knobs[i].label));
            EXPECT_EQ (knobs[i]->getTitle(), nameOf (c.knobs[i].parameterId)) << c.knobs[i].label;
            EXPECT_EQ (knobs[i]->role, c.role);
            EXPECT_EQ (knobs[i]->getHeight(), 79);
            // A knob's bounds are in its frame's coordinates. Adding the frame's position moves
            // them into the page's coordinates, where the frame's own bounds live, so contains
            // checks that the knob lies within the frame.
            EXPECT_TRUE (knobs[i]->getParentComponent()->getBounds().contains (knobs[i]->getBounds() + knobs[i]->getParentComponent()->getPosition()))
                << c.knobs[i].label << " inside its frame";
        }

        ASSERT_EQ (selectors.size(), c.selectors.size());
        for (size_t i = 0; i < selectors.size(); ++i)
        {
            EXPECT_EQ (selectors[i]->getTitle(), nameOf (c.selectors[i].parameterId));
            // Selectors are compared in their own parent's coordinates, as set out in Placed.
            EXPECT_EQ (selectors[i]->getBounds(), c.selectors[i].bounds) << c.selectors[i].parameterId;
        }
    }
}

TEST_F (EditorPages, PerformStripSpreadsNineKnobsRightOfItsTitle)
{
    const struct
    {
        const char* label;
        const char* parameterId;
        gui::Role role;
        int x;
    } expected[] = { { "DETUNE", "o1_detune", gui::Role::osc, 110 },    { "SUB", "sub", gui::Role::osc, 196 },
                     { "CUTOFF", "cutoff", gui::Role::filter, 281 },    { "RES", "res", gui::Role::filter, 366 },
                     { "ATTACK", "aenv_a", gui::Role::env, 452 },       { "RELEASE", "aenv_r", gui::Role::env, 538 },
                     { "LFO RATE", "lfo_rate", gui::Role::lfo, 623 },   { "REVERB", "rv_mix", gui::Role::fx, 708 },
                     { "VOLUME", "master", gui::Role::neutral, 794 } };

    const auto& knobs = content.getPerformKnobs();
    ASSERT_EQ (knobs.size(), std::size (expected));
    EXPECT_EQ (content.getPerformStrip().getBounds(), juce::Rectangle<int> (16, 448, 868, 96));
    EXPECT_TRUE (content.getPerformStrip().dark);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        SCOPED_TRACE (expected[i].label);
        EXPECT_EQ (knobs[i]->label, expected[i].label);
        EXPECT_EQ (knobs[i]->getTitle(), nameOf (expected[i].parameterId));
        EXPECT_EQ (knobs[i]->role, expected[i].role);
        EXPECT_TRUE (knobs[i]->compact);
        EXPECT_EQ (knobs[i]->getBounds(), juce::Rectangle<int> (expected[i].x, 9, 62, 79));
    }
    // The last knob ends at 794 + 62 = 856, leaving 12 pixels of the strip's 868 width.
    EXPECT_EQ (868 - knobs.back()->getRight(), 12);
}

// The VOICE panel's selector and the header's mode button show one parameter.
TEST_F (EditorPages, VoiceModeSelectorAndHeaderButtonFollowEachOther)
{
    gui::Segmented* voiceMode = nullptr;
    for (const auto& control : content.getSection (4).controls)
        if (auto* selector = dynamic_cast<gui::Segmented*> (control.get()); selector != nullptr && selector->getTitle() == nameOf ("mode"))
            voiceMode = selector;
    ASSERT_NE (voiceMode, nullptr);
    EXPECT_NE (dynamic_cast<gui::SectionFrame*> (voiceMode->getParentComponent()), nullptr) << "inside the VOICE frame";

    voiceMode->select (1);
    runMessageLoop();
    // Selecting segment 1 shows MONO on the header button only after the update has been
    // dispatched.
    EXPECT_TRUE (content.getModeButton().label.startsWith ("MONO"));
    content.getModeButton().onClick();
    // The header click toggles the same parameter back from 1 to 0, read here as its raw value.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("mode")->load(), 0.0f);
}
} // namespace
} // namespace nimbra
