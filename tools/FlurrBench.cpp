// flurr-bench: real-time factors of Nimbra Flurr on fixed workloads, optionally
// side by side with a peer LV2 synthesizer in the same process. See --help.
#include "plugin/NimbraFlurrProcessor.h"
#include "tools/bench/BenchWorkloads.h"
#include "tools/bench/Lv2Peer.h"
#include "tools/bench/TimedRender.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/WholeNumber.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
using namespace nimbra;

constexpr double benchRate = 48000.0;
constexpr int benchBlock = 256;

const char* usage = R"usage(flurr-bench: how fast Nimbra Flurr renders, as real-time factors
(audio seconds per second of process CPU time, all threads), at 48 kHz in
256-sample blocks, on four workloads: (a) the default sound, one held note;
(b) a sixteen-note chord; (c) the heaviest patch (16 voices, 2 x 8 unison,
sub, noise, LFO and every effect); (d) a 60-second polyphonic phrase.

Usage:
  flurr-bench [--runs N] [--vs-lv2 URI [--program N]]
  flurr-bench --vs-lv2 URI --list-programs

  --runs N          runs of each workload; the median is shown (default 3)
  --vs-lv2 URI      also play the same MIDI through this LV2 synthesizer, in the
                    same process, alternating runs, and show the ratio. Found in
                    ~/.lv2, /usr/lib/lv2, /usr/local/lib/lv2 and $LV2_PATH.
                    Tested peers (Debian packages):
                      http://synthv1.sourceforge.net/lv2         (synthv1-lv2)
                      http://zynaddsubfx.sourceforge.net         (zynaddsubfx-lv2)
  --program N       select the peer's program (preset) N first, e.g. a
                    ZynAddSubFX patch with heavy unison
  --list-programs   print the peer's programs and exit
)usage";

struct Options
{
    int runs = 3;
    juce::String peerUri;
    int program = -1;
    bool listPrograms = false;
};

bool parse (int argc, char** argv, Options& options, juce::String& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        const auto needsValue = option == "--runs" || option == "--vs-lv2" || option == "--program";
        if (needsValue && i + 1 >= argc)
        {
            error = option + " needs a value";
            return false;
        }
        if (option == "--runs" || option == "--program")
        {
            const auto value = render::wholeNumber (argv[++i]);
            const int minimum = option == "--runs" ? 1 : 0;
            if (! value || *value < minimum || *value > 1000 || *value != static_cast<int> (*value))
            {
                error = option + " wants a whole number, got \"" + juce::String (argv[i]) + "\"";
                return false;
            }
            (option == "--runs" ? options.runs : options.program) = static_cast<int> (*value);
        }
        else if (option == "--vs-lv2")
            options.peerUri = argv[++i];
        else if (option == "--list-programs")
            options.listPrograms = true;
        else
        {
            error = option == "--help" || option == "-h" ? juce::String() : "unknown option " + option + " (see --help)";
            return false;
        }
    }
    if ((options.listPrograms || options.program >= 0) && options.peerUri.isEmpty())
    {
        error = "--program and --list-programs need --vs-lv2 URI";
        return false;
    }
    return true;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

int fail (const juce::String& message)
{
    std::cerr << "flurr-bench: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    Options options;
    juce::String error;
    if (! parse (argc, argv, options, error))
    {
        if (error.isEmpty())
        {
            std::cout << usage;
            return 0;
        }
        std::cerr << "flurr-bench: " << error << std::endl;
        return 2;
    }

    std::unique_ptr<juce::AudioProcessor> peer;
    if (options.peerUri.isNotEmpty())
    {
        peer = bench::loadLv2Peer (options.peerUri, benchRate, benchBlock, error);
        if (peer == nullptr)
            return fail (error);

        if (options.listPrograms)
        {
            for (int i = 0; i < peer->getNumPrograms(); ++i)
                std::cout << i << "\t" << peer->getProgramName (i) << "\n";
            return 0;
        }
        if (options.program >= 0)
        {
            if (options.program >= peer->getNumPrograms())
                return fail (peer->getName() + " has " + juce::String (peer->getNumPrograms()) + " programs; "
                             + juce::String (options.program) + " is out of range (see --list-programs)");
            peer->setCurrentProgram (options.program);
        }
    }

    // A folder that does not exist: the benchmark never sees a real user's presets.
    NimbraFlurrProcessor processor (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                        .getChildFile ("flurr-bench-" + juce::Uuid().toString()));
    const render::RenderSettings settings { benchRate, benchBlock, false };

    // Peers may print to stdout while they run, so the table comes at the end.
    struct Row
    {
        juce::String name;
        double ours, theirs;
    };
    std::vector<Row> rows;

    for (const auto& workload : bench::benchWorkloads())
    {
        processor.currentPreset.loadHomePreset();
        for (const auto& assignment : workload.parameters)
            if (auto result = render::applyParameterAssignment (processor.apvts, assignment); result.failed())
                return fail (result.getErrorMessage());

        std::vector<double> ours, theirs;
        for (int run = 0; run < options.runs; ++run)
        {
            const auto own = bench::timeRender (processor, workload.sequence, settings);
            if (own.peak <= render::silenceThreshold)
                return fail ("Nimbra Flurr rendered silence for " + workload.name);
            ours.push_back (own.realTimeFactor());

            if (peer != nullptr)
            {
                peer->reset();
                const auto other = bench::timeRender (*peer, workload.sequence, settings);
                if (other.peak <= render::silenceThreshold)
                    return fail (peer->getName() + " rendered silence for " + workload.name
                                 + " (no sound from this patch, or no MIDI input?)");
                theirs.push_back (other.realTimeFactor());
            }
        }

        rows.push_back ({ workload.name, median (ours), theirs.empty() ? 0.0 : median (theirs) });
    }

    std::printf ("flurr-bench: %.0f Hz, %d-sample blocks, median of %d run%s, real-time factor = audio s / process CPU s\n",
                 benchRate, benchBlock, options.runs, options.runs == 1 ? "" : "s");
    if (peer != nullptr)
    {
        juce::String program;
        if (options.program >= 0)
            program << ", program " << options.program << " \"" << peer->getProgramName (options.program) << "\"";
        std::printf ("peer: %s (%s)%s; ratio = Nimbra Flurr's factor / the peer's\n", peer->getName().toRawUTF8(),
                     options.peerUri.toRawUTF8(), program.toRawUTF8());
    }
    std::printf ("%-36s %14s", "workload", "Nimbra Flurr");
    if (peer != nullptr)
        std::printf (" %14s %14s", "peer", "ratio");
    std::printf ("\n");

    for (const auto& row : rows)
    {
        std::printf ("%-36s %13.1fx", row.name.toRawUTF8(), row.ours);
        if (peer != nullptr)
            std::printf (" %13.1fx %13.2fx", row.theirs, row.ours / row.theirs);
        std::printf ("\n");
    }
    return 0;
}
