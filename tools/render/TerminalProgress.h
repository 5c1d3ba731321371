#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::render
{
// A one-line progress bar on stderr, drawn only when stderr is a terminal, so
// logs and pipes stay clean. Redraws only when the shown percentage changes.
class TerminalProgress
{
public:
    explicit TerminalProgress (juce::String label);
    ~TerminalProgress();

    void update (double fraction);

    // Clears the line; called by the destructor if not before.
    void finish();

    static bool isStderrTerminal();

private:
    juce::String label;
    bool enabled;
    int shownPercent = -1;
};
} // namespace nimbra::render
