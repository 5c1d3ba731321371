// The window system's declarations come only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "plugin/X11WindowAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iterator>

namespace nimbra
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The ones JUCE reads "only if they exist" and then uses without a check.
// Those it does check (_NET_WM_STATE, _MOTIF_WM_HINTS, ...) are left alone:
// without a window manager JUCE rightly skips them.
constexpr const char* uncheckedAtomNames[] = { "WM_PROTOCOLS",    "WM_TAKE_FOCUS",   "WM_DELETE_WINDOW",
                                               "_NET_WM_PING",    "WM_CHANGE_STATE", "WM_STATE" };

bool allKnown (const juce::XWindowSystemUtilities::Atoms& atoms)
{
    const Atom used[] = { atoms.protocols,       atoms.protocolList[0], atoms.protocolList[1],
                          atoms.protocolList[2], atoms.changeState,     atoms.state };
    static_assert (std::size (used) == std::size (uncheckedAtomNames));
    return std::find (std::begin (used), std::end (used), static_cast<Atom> (None)) == std::end (used);
}
} // namespace

void prepareX11WindowAtoms()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();
    if (display == nullptr || ! windowSystem->isX11Available() || allKnown (windowSystem->getAtoms()))
        return;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        for (const char* name : uncheckedAtomNames)
            juce::X11Symbols::getInstance()->xInternAtom (display, name, False);
    }

    // JUCE looked the atoms up once, when it opened the display, into a plain
    // member it hands out only as const; nothing else caches them.
    const_cast<juce::XWindowSystemUtilities::Atoms&> (windowSystem->getAtoms()) = juce::XWindowSystemUtilities::Atoms (display);
}
#else
void prepareX11WindowAtoms() {}
#endif
} // namespace nimbra
