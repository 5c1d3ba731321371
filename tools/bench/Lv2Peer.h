#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nimbra::bench
{
// A peer synthesizer for comparison, loaded by URI through lilv from the
// folders in $LV2_PATH and then the usual ones (~/.lv2, /usr/local/lib/lv2,
// /usr/lib/lv2). On failure `error` says why, with the Debian package to
// install when the URI is a known peer.
std::unique_ptr<juce::AudioProcessor> loadLv2Peer (const juce::String& uri, double sampleRate, int blockSize,
                                                   juce::String& error);

// "apt install ..." advice for the peers the benchmark knows, else empty.
juce::String installHint (const juce::String& uri);
} // namespace nimbra::bench
