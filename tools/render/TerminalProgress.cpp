/*
 * Draws a text progress bar on stderr only when stderr is a terminal. update rewrites the line in
 * place with a carriage return, only when the whole percentage changes; finish erases the line and
 * sets shownPercent back to -1, so calling it again, as the destructor does, does nothing.
 */
#include "tools/render/TerminalProgress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace nimbra::render
{
namespace
{
constexpr int barWidth = 30;
}

bool TerminalProgress::isStderrTerminal()
{
    return isatty (STDERR_FILENO) != 0;
}

TerminalProgress::TerminalProgress (juce::String labelText)
    : label (std::move (labelText)), enabled (isStderrTerminal())
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::update (double fraction)
{
    if (! enabled)
        return;
    // Example: 0.456 shows 45%, and 45 * 30 / 100 = 13 '#' marks; values outside 0..1 are clamped
    // to 0% or 100%.
    const int percent = std::clamp (static_cast<int> (fraction * 100.0), 0, 100);
    if (percent == shownPercent)
        return;
    shownPercent = percent;

    const int filled = percent * barWidth / 100;
    std::fprintf (stderr, "\r%s [%s%s] %3d%%", label.toRawUTF8(), std::string (static_cast<size_t> (filled), '#').c_str(),
                  std::string (static_cast<size_t> (barWidth - filled), ' ').c_str(), percent);
    std::fflush (stderr);
}

void TerminalProgress::finish()
{
    // shownPercent below zero means nothing was drawn since the last clear, so there is no line to
    // erase.
    if (! enabled || shownPercent < 0)
        return;
    // A carriage return, then the terminal's erase-to-end-of-line sequence, leaving the cursor at
    // the start of an empty line.
    std::fprintf (stderr, "\r\033[K");
    std::fflush (stderr);
    shownPercent = -1;
}
} // namespace nimbra::render
