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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
using namespace nimbra;

// Used for loading the peer and for every render, so both synthesizers run at the same rate and
// block size.
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 256;

const char* usage = R"usage(flurr-bench: how fast Nimbra Flurr renders, as real-time factors
(audio seconds per second of process CPU time, all threads), at 48 kHz in
256-sample blocks, on four workloads: (a) the default sound, one held note;
(b) a sixteen-note chord; (c) the heaviest patch (16 voices, 2 x 8 unison,
sub, noise, LFO and every effect); (d) a 60-second polyphonic phrase.

Usage:
  flurr-bench [--runs N] [--vs-lv2 URI [--program N] [--peer-param SYMBOL=VALUE]...]
  flurr-bench --vs-lv2 URI --list-programs

  --runs N          runs of each workload; the median is shown (default 3)
  --vs-lv2 URI      also play the same MIDI through this LV2 synthesizer, in the
                    same process, alternating runs, and show the ratio. Found in
                    $LV2_PATH, ~/.lv2, /usr/local/lib/lv2 and /usr/lib/lv2.
  --program N       select the peer's program (preset) N first, e.g. one with
                    heavy unison
  --peer-param SYMBOL=VALUE
                    set the peer's control input port SYMBOL to VALUE (after
                    --program); repeatable. Makes the comparison fair, e.g. with
                    the peer's effect wet levels set to ours. The peer then runs
                    both as it is and adjusted, and both comparisons are shown.
  --list-programs   print the peer's programs and exit
)usage";

// One LV2 control input port by symbol. It holds either a value requested with --peer-param or
// that port's value before any change.
struct PeerParameter
{
    juce::String symbol;
    float value = 0.0f;
};

struct Options
{
    int runs = 3;
    juce::String peerUri;
    // -1 means no --program was given. The peer then keeps whatever program it loads with.
    int program = -1;
    std::vector<PeerParameter> peerParameters;
    bool listPrograms = false;
};

// SYMBOL=VALUE with a finite number.
bool parsePeerParameter (const juce::String& text, PeerParameter& parameter)
{
    // Splits at the first '='. "gain = 0.5" gives symbol "gain" and value "0.5". "a=b=c" gives the
    // value "b=c", which strtod stops short of, so it is refused.
    const auto symbol = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = text.fromFirstOccurrenceOf ("=", false, false).trim();
    if (! text.contains ("=") || symbol.isEmpty() || value.isEmpty())
        return false;
    char* end = nullptr;
    const double number = std::strtod (value.toRawUTF8(), &end);
    // Accepts only when strtod used the whole text. "nan" and "inf" parse, but isfinite turns them
    // away.
    if (end == nullptr || *end != 0 || ! std::isfinite (number))
        return false;
    parameter = { symbol, static_cast<float> (number) };
    return true;
}

bool parse (int argc, char** argv, Options& options, juce::String& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        // Checked before any value is taken, so argv[++i] below never reads past argc.
        const auto needsValue = option == "--runs" || option == "--vs-lv2" || option == "--program" || option == "--peer-param";
        if (needsValue && i + 1 >= argc)
        {
            error = option + " needs a value";
            return false;
        }
        if (option == "--runs" || option == "--program")
        {
            const auto value = render::wholeNumber (argv[++i]);
            const int minimum = option == "--runs" ? 1 : 0;
            // --runs must be 1 to 1000 and --program 0 to 1000. The cast comparison refuses any
            // value that is not a whole int.
            if (! value || *value < minimum || *value > 1000 || *value != static_cast<int> (*value))
            {
                error = option + " wants a whole number, got \"" + juce::String (argv[i]) + "\"";
                return false;
            }
            (option == "--runs" ? options.runs : options.program) = static_cast<int> (*value);
        }
        else if (option == "--vs-lv2")
            options.peerUri = argv[++i];
        else if (option == "--peer-param")
        {
            PeerParameter parameter;
            if (! parsePeerParameter (argv[++i], parameter))
            {
                error = "--peer-param wants SYMBOL=VALUE with a number, got \"" + juce::String (argv[i]) + "\"";
                return false;
            }
            options.peerParameters.push_back (parameter);
        }
        else if (option == "--list-programs")
            options.listPrograms = true;
        else
        {
            // --help and -h return false with an empty error. main reads that as a request for the
            // usage text and exits 0.
            error = option == "--help" || option == "-h" ? juce::String() : "unknown option " + option + " (see --help)";
            return false;
        }
    }
    // Checked after the loop, so option order does not matter: --vs-lv2 may come last.
    if ((options.listPrograms || options.program >= 0 || ! options.peerParameters.empty()) && options.peerUri.isEmpty())
    {
        error = "--program, --peer-param and --list-programs need --vs-lv2 URI";
        return false;
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's vector unchanged. {3,1,2} gives 2; {4,1,3,2} gives
// (2+3)/2 = 2.5.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Returns 1 so that main can write "return fail (...)".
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

    // Stays null without --vs-lv2. Every peer step below checks for that first.
    std::unique_ptr<bench::Lv2PeerProcessor> peer;
    // The peer's ports as it starts (after --program) and as --peer-param sets them.
    std::vector<PeerParameter> peerDefaults;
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
        for (const auto& parameter : options.peerParameters)
        {
            // Reads the port's current value, after --program has run. It is saved as the default
            // so each run can put the port back.
            const auto value = peer->controlInput (parameter.symbol);
            if (! value)
                return fail (peer->getName() + " has no control input port with the symbol \"" + parameter.symbol + "\"");
            peerDefaults.push_back ({ parameter.symbol, *value });
        }
    }
    const bool adjustedPeer = ! options.peerParameters.empty();
    // Only called when a peer is loaded. It captures the pointer by reference.
    const auto setPeerPorts = [&peer] (const std::vector<PeerParameter>& values)
    {
        for (const auto& parameter : values)
            peer->setControlInput (parameter.symbol, parameter.value);
    };

    // A folder that does not exist: the benchmark never sees a real user's presets.
    NimbraFlurrProcessor processor (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                        .getChildFile ("flurr-bench-" + juce::Uuid().toString()));
    const render::RenderSettings settings { benchRate, benchBlock, false };

    // Peers may print to stdout while they run, so the table comes at the end.
    struct Row
    {
        juce::String name;
        double ours, theirs, adjusted;
    };
    std::vector<Row> rows;

    for (const auto& workload : bench::benchWorkloads())
    {
        // Each workload starts from the home preset, so assignments from an earlier workload do
        // not carry over.
        processor.currentPreset.loadHomePreset();
        for (const auto& assignment : workload.parameters)
            if (auto result = render::applyParameterAssignment (processor.apvts, assignment); result.failed())
                return fail (result.getErrorMessage());

        // Renders the workload through the peer as its ports now stand.
        const auto timePeer = [&] (const juce::String& how) -> std::optional<double>
        {
            // reset before each timed render, so every peer render begins from the same state.
            peer->reset();
            const auto other = bench::timeRender (*peer, workload.sequence, settings);
            // A peak at or below the silence threshold means the peer produced nothing, and its
            // timing would mean nothing. The message is printed here and the caller returns 1.
            if (other.peak > render::silenceThreshold)
                return other.realTimeFactor();
            fail (peer->getName() + how + " rendered silence for " + workload.name
                  + " (no sound from this patch, or no MIDI input?)");
            return std::nullopt;
        };

        std::vector<double> ours, theirs, adjusted;
        // Our run, the peer as it started, and the adjusted peer alternate within each round.
        // Changes in machine load then fall on all three series alike.
        for (int run = 0; run < options.runs; ++run)
        {
            const auto own = bench::timeRender (processor, workload.sequence, settings);
            if (own.peak <= render::silenceThreshold)
                return fail ("Nimbra Flurr rendered silence for " + workload.name);
            ours.push_back (own.realTimeFactor());

            if (peer == nullptr)
                continue;
            // Restored on every run because the adjusted render leaves the ports at the
            // --peer-param values.
            setPeerPorts (peerDefaults);
            const auto factor = timePeer ({});
            if (! factor)
                return 1;
            theirs.push_back (*factor);
            if (adjustedPeer)
            {
                setPeerPorts (options.peerParameters);
                const auto adjustedFactor = timePeer (" (adjusted)");
                if (! adjustedFactor)
                    return 1;
                adjusted.push_back (*adjustedFactor);
            }
        }

        // theirs and adjusted stay empty without a peer or without --peer-param. Those columns
        // then read 0 and are not printed.
        const auto medianOrZero = [] (const std::vector<double>& values) { return values.empty() ? 0.0 : median (values); };
        rows.push_back ({ workload.name, median (ours), medianOrZero (theirs), medianOrZero (adjusted) });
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
    if (adjustedPeer)
    {
        // Read back from the ports, so what is printed is what the peer ran with.
        setPeerPorts (options.peerParameters);
        juce::StringArray changes;
        for (const auto& parameter : peerDefaults)
            changes.add (parameter.symbol + " " + juce::String (parameter.value) + " -> "
                         + juce::String (peer->controlInput (parameter.symbol).value_or (parameter.value)));
        std::printf ("adjusted peer: %s\n", changes.joinIntoString (", ").toRawUTF8());
    }
    std::printf ("%-36s %14s", "workload", "Nimbra Flurr");
    if (peer != nullptr)
        std::printf (" %14s %14s", "peer", "ratio");
    if (adjustedPeer)
        std::printf (" %14s %14s", "adjusted peer", "ratio");
    std::printf ("\n");

    for (const auto& row : rows)
    {
        std::printf ("%-36s %13.1fx", row.name.toRawUTF8(), row.ours);
        if (peer != nullptr)
            std::printf (" %13.1fx %13.2fx", row.theirs, row.ours / row.theirs);
        if (adjustedPeer)
            std::printf (" %13.1fx %13.2fx", row.adjusted, row.ours / row.adjusted);
        std::printf ("\n");
    }
    return 0;
}
