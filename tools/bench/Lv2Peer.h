#pragma once

#include "tools/bench/Lv2PeerProcessor.h"

#include <memory>

namespace nimbra::bench
{
// A peer synthesizer for comparison, loaded by URI through lilv from the
// folders in $LV2_PATH and then the usual ones (~/.lv2, /usr/local/lib/lv2,
// /usr/lib/lv2). On failure `error` says why.
std::unique_ptr<Lv2PeerProcessor> loadLv2Peer (const juce::String& uri, double sampleRate, int blockSize,
                                               juce::String& error);
} // namespace nimbra::bench
