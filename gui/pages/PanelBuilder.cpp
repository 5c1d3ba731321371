/*
 * Builds one titled frame in the page's right-hand column: an optional selector under the title,
 * then rows of knobs, each row centred and each knob bound to its parameter. The frame's height
 * follows from the number of rows. The frame and its knobs are all owned by section.controls,
 * while the page and the frame hold them as children.
 */
#include "gui/pages/PanelBuilder.h"

#include "gui/Knob.h"
#include "gui/SectionFrame.h"
#include "gui/SegmentedSelector.h"
#include "gui/pages/PageGeometry.h"

namespace nimbra::gui
{
namespace geometry = pageGeometry;

float addPanel (Section& section, const PageContext& context, const juce::String& title, Role role,
                const std::vector<KnobRow>& rows, Segmented* selector, float y)
{
    auto frame = std::make_unique<SectionFrame> (context.theme);
    frame->title = title;
    frame->role = role;

    float rowTop = geometry::frameTitleHeight;
    if (selector != nullptr)
    {
        frame->addAndMakeVisible (*selector);
        selector->setBounds (geometry::frameSelectorBounds);
        rowTop = geometry::frameSelectorHeight;
    }

    for (const auto& row : rows)
    {
        const auto count = static_cast<float> (row.size());
        const auto rowWidth = geometry::knobWidth * count + geometry::knobGap * (count - 1.0f);
        // Four knobs make a row 4 × 62 + 3 × 13 = 287 wide, so the row starts (312 − 287) / 2 =
        // 12.5 in from the frame's left.
        auto left = (geometry::frameWidth - rowWidth) / 2.0f;
        for (const auto& [parameterId, label] : row)
        {
            auto knob = std::make_unique<Knob> (parameterOf<juce::RangedAudioParameter> (context.apvts, parameterId),
                                                context.theme, role, label);
            frame->addAndMakeVisible (*knob);
            knob->setBounds (geometry::toBounds (left, rowTop, geometry::knobWidth, geometry::knobHeight));
            section.controls.push_back (std::move (knob));
            left += geometry::knobWidth + geometry::knobGap;
        }
        rowTop += geometry::knobHeight + geometry::knobRowGap;
    }

    // The last row's gap is taken back and the bottom margin added: one row under the title gives
    // 26 + 78.82 + 8 ≈ 112.8.
    const auto height = rowTop - geometry::knobRowGap + geometry::frameBottomMargin;
    frame->setBounds (geometry::toBounds (geometry::frameX, y, geometry::frameWidth, height));
    section.page.addAndMakeVisible (*frame);
    section.controls.push_back (std::move (frame));
    return y + height + geometry::frameGap;
}
} // namespace nimbra::gui
