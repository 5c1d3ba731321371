#pragma once

namespace nimbra
{
// Makes sure the window-manager atoms that JUCE's X11 windows use exist before
// an editor window is created.
//
// JUCE 7 looks WM_PROTOCOLS, WM_STATE and their kin up only if they already
// exist and then uses them unchecked. On an X server that has never run a
// window manager they do not, so every window sets a property named None
// (BadAtom) and every "is it minimised?" check, which JUCE makes many times a
// second while a window shows, asks for property None (BadAtom again). A host
// that keeps Xlib's default error handler exits on the first of them.
//
// Creating the atoms is what any window manager would have done; JUCE then
// looks them up again. Message thread; does nothing without an X display or
// when the atoms are already known.
void prepareX11WindowAtoms();
} // namespace nimbra
