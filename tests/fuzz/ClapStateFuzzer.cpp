// CLAP state load through a host stream: arbitrary bytes, handed over in pieces
// of any size, from a stream that may fail part-way. The instance must come out
// with every parameter finite and in range, unchanged if the load failed, save
// again into a state that loads back to the same bytes, and still play.

#include "tests/fuzz/FuzzClapInstance.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& instance = nimbra::fuzz::sharedClapInstance();
    instance.restart();

    FuzzedDataProvider input (data, size);
    const auto chunk = input.ConsumeBool() ? SIZE_MAX : input.ConsumeIntegralInRange<size_t> (1, 64);
    const auto errorAt = input.ConsumeBool() ? SIZE_MAX : input.ConsumeIntegralInRange<size_t> (0, 4096);
    auto content = input.ConsumeRemainingBytes<uint8_t>();

    // A failed load is fine; it must leave the instance as it was.
    nimbra::clap::testing::MemoryInStream failing (std::move (content), chunk, errorAt);
    const auto* state = instance.plugin.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const bool loaded = state->load (instance.plugin.get(), &failing.stream);
    instance.checkParameters();

    const auto saved = instance.plugin.saveState();
    if (! loaded && saved != instance.initialState)
        nimbra::fuzz::failClap ("a failed load changed the state");
    if (saved.empty() || ! instance.plugin.loadState (saved))
        nimbra::fuzz::failClap ("a restored instance does not save and restore again");
    if (instance.plugin.saveState() != saved)
        nimbra::fuzz::failClap ("a saved state loads back to another one");
    instance.checkParameters();

    nimbra::clap::testing::AudioBlock block (256);
    instance.checkRender (block);
    return 0;
}
