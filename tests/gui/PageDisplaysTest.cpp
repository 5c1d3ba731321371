// Which picture each page shows, where it sits, and that it follows automation.
#include "EditorTestRig.h"

#include "gui/displays/EnvDisplay.h"
#include "gui/displays/FilterDisplay.h"
#include "gui/displays/FxDisplay.h"
#include "gui/displays/LfoDisplay.h"
#include "gui/displays/OscDisplay.h"

namespace nimbra
{
namespace
{
using namespace testing;

class PageDisplays : public EditorRig
{
protected:
    // Members are built in declaration order, so the editor exists before content binds to it.
    NimbraFlurrEditor editor { processor };
    EditorContent& content = editor.getContent();
};

template <typename Display>
bool isA (const gui::ParamView* view)
{
    // True only when the view's dynamic type is Display or derives from it.
    return dynamic_cast<const Display*> (view) != nullptr;
}

TEST_F (PageDisplays, EachPageShowsItsPictureUnderItsControls)
{
    struct Case
    {
        // A function pointer lets one array name a different display type for each page.
        bool (*hasRightType) (const gui::ParamView*);
        juce::Rectangle<int> bounds;
        bool takesClicks;
    };
    // Indexed by page: two oscillators, filter, envelopes, LFO and effects. Envelopes and effects
    // are 372 high, and only filter and envelopes take clicks.
    const Case cases[] = {
        { isA<gui::OscDisplay>, { 0, 0, 412, 338 }, false },    { isA<gui::OscDisplay>, { 0, 0, 412, 338 }, false },
        { isA<gui::FilterDisplay>, { 0, 0, 412, 338 }, true }, { isA<gui::EnvDisplay>, { 0, 0, 412, 372 }, true },
        { isA<gui::LfoDisplay>, { 0, 0, 412, 338 }, false },    { isA<gui::FxDisplay>, { 0, 0, 412, 372 }, false },
    };
    for (int page = 0; page < 6; ++page)
    {
        SCOPED_TRACE ("page " + std::to_string (page));
        const auto& c = cases[page];
        const auto& section = content.getSection (page);
        ASSERT_NE (section.display, nullptr);
        EXPECT_TRUE (c.hasRightType (section.display.get()));
        EXPECT_EQ (section.display->getBounds(), c.bounds);
        EXPECT_EQ (section.display->getBounds(), section.displayArea);
        // Child index 0 is painted first, so the controls added later draw over the picture.
        EXPECT_EQ (section.page.getIndexOfChildComponent (section.display.get()), 0) << "the picture must lie under the controls";
        EXPECT_TRUE (section.display->isVisible());
        bool selfClicks = false, childClicks = false;
        // Both flags are written by the call; only the display's own flag is checked.
        section.display->getInterceptsMouseClicks (selfClicks, childClicks);
        EXPECT_EQ (selfClicks, c.takesClicks);
    }
    // The filter picture on page 2 shows a pointing hand over it.
    EXPECT_EQ (content.getSection (2).display->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (PageDisplays, HostAutomationRepaintsThePictureOnceAndOnlyItsOwn)
{
    auto& osc1 = RepaintCounter::attachTo (*content.getSection (0).display);
    auto& effects = RepaintCounter::attachTo (*content.getSection (5).display);
    // Three automated changes arrive before the message loop runs, so the oscillator picture must
    // coalesce them into one repaint, and the effects picture must not repaint at all.
    for (float voices : { 2.0f, 5.0f, 8.0f })
        automate (processor, "o1_uni", voices);
    runMessageLoop();
    EXPECT_EQ (osc1.count, 1);
    EXPECT_EQ (effects.count, 0);
}
} // namespace
} // namespace nimbra
