/*
 * Wraps the processor's editor in an opaque frame component, and the frame is what goes into the
 * host's X11 window. The editor keeps its logical size, while the frame is always sized in
 * physical pixels (logical times scale). When the host resizes (setScale, setSize), sizingFromHost
 * is raised around the change so the listener does not send a resize request back. When the editor
 * resizes itself, componentMovedOrResized resizes the frame and asks the host for the new size.
 */
#include "clap/EditorHost.h"

#include "clap/EditorSizing.h"
#include "plugin/X11WindowAtoms.h"

#include <cmath>

namespace nimbra::clap
{
namespace
{
// The host scale that setScale accepts; non-finite values and values outside 0.5 to 4 are refused.
constexpr double minimumScale = 0.5;
constexpr double maximumScale = 4.0;
} // namespace

EditorHost::EditorHost (juce::AudioProcessor& processor, const HostServices& hostServices)
    : host (hostServices)
{
    // The editor may be null; then no frame is made, and the methods that check editor first never
    // touch frame.
    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    frame = std::make_unique<juce::Component>();
    frame->setOpaque (true);
    frame->addAndMakeVisible (*editor);

    // The editor's own size is fitted to the allowed range and ratio; an editor at 900 x 560 stays
    // 900 x 560.
    const auto start = fitEditorSize (editor->getWidth(), editor->getHeight());
    applyLogicalSize (static_cast<int> (start.width), static_cast<int> (start.height));
    // The listener is attached only after the first sizing, so that sizing sends no resize request
    // to the host.
    editor->addComponentListener (this);
}

EditorHost::~EditorHost()
{
    if (editor == nullptr)
        return;
    // The listener is removed first so teardown sends no callbacks here. The editor is a child of
    // frame, so it goes before frame.
    editor->removeComponentListener (this);
    frame->removeChildComponent (editor.get());
    editor.reset();
    if (frame->isOnDesktop())
        frame->removeFromDesktop();
    frame.reset();
}

bool EditorHost::setParent (unsigned long x11Window)
{
    if (editor == nullptr || x11Window == 0)
        return false;
    // Detaches from any earlier host window before attaching to the new one.
    if (frame->isOnDesktop())
        frame->removeFromDesktop();
    prepareX11WindowAtoms();
    frame->setVisible (true);
    // The host's window id becomes the native parent handle. The result tells whether a desktop
    // peer was actually created.
    frame->addToDesktop (0, reinterpret_cast<void*> (static_cast<juce::pointer_sized_uint> (x11Window)));
    return frame->isOnDesktop();
}

bool EditorHost::setVisible (bool shouldBeVisible)
{
    if (editor == nullptr)
        return false;
    frame->setVisible (shouldBeVisible);
    return true;
}

bool EditorHost::setScale (double newScale)
{
    if (editor == nullptr || ! std::isfinite (newScale) || newScale < minimumScale || newScale > maximumScale)
        return false;
    scale = newScale;
    // Example: at scale 2, an editor of 900 x 560 keeps that logical size and its frame becomes
    // 1800 x 1120.
    sizingFromHost = true;
    editor->setScaleFactor (static_cast<float> (scale));
    applyLogicalSize (editor->getWidth(), editor->getHeight());
    sizingFromHost = false;
    return true;
}

void EditorHost::getSize (uint32_t& width, uint32_t& height) const noexcept
{
    width = toPhysical (editor->getWidth());
    height = toPhysical (editor->getHeight());
}

void EditorHost::adjustSize (uint32_t& width, uint32_t& height) const noexcept
{
    // Physical to logical, fit, then back. At scale 1.5, 1500 x 1000 becomes 1000 x 666.7 logical,
    // which fits to 1000 x 622 and returns 1500 x 933.
    const auto fitted = fitEditorSize (width / scale, height / scale);
    width = toPhysical (static_cast<int> (fitted.width));
    height = toPhysical (static_cast<int> (fitted.height));
}

bool EditorHost::setSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr || ! isAllowedEditorSize (width / scale, height / scale))
        return false;
    // An allowed size is taken exactly as the host gives it, so host and
    // plug-in never disagree by the pixel the ratio rounds away.
    sizingFromHost = true;
    applyLogicalSize (static_cast<int> (std::lround (width / scale)), static_cast<int> (std::lround (height / scale)));
    sizingFromHost = false;
    return true;
}

uint32_t EditorHost::toPhysical (int logical) const noexcept
{
    // lround rounds halves away from zero: 675 at scale 1.5 is 1012.5, which gives 1013.
    return static_cast<uint32_t> (std::lround (logical * scale));
}

void EditorHost::applyLogicalSize (int width, int height)
{
    editor->setSize (width, height);
    frame->setSize (static_cast<int> (toPhysical (width)), static_cast<int> (toPhysical (height)));
}

// The editor resized itself (its own corner or a page change): follow it and
// ask the host for the matching window.
void EditorHost::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Ignores moves, and ignores resizes that the host itself started.
    if (! wasResized || sizingFromHost)
        return;
    frame->setSize (static_cast<int> (toPhysical (editor->getWidth())), static_cast<int> (toPhysical (editor->getHeight())));
    // The frame is already resized, whatever the host answers.
    host.requestResize (static_cast<uint32_t> (frame->getWidth()), static_cast<uint32_t> (frame->getHeight()));
}
} // namespace nimbra::clap
