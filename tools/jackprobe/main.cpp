// tolo-jack-probe: plays a sine into a JACK client's first two inputs and measures what comes
// back from its first two outputs, so a test can tell that audio passes through an application
// running on JACK. Reports "key: value" lines.
//
//   tolo-jack-probe CLIENT SECONDS

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace
{
    // Printed as sent.peak so a test can compare it with the received peaks; 0.5 leaves room below
    // full scale.
    constexpr float sinePeak = 0.5f;
    constexpr double sineFrequency = 440.0;

    // Shared by main and the JACK process callback. main fills in the ports and phaseStep before
    // activation and switches measuring. The callback advances phase and raises the received
    // peaks, which main reads after the client is closed.
    struct Probe
    {
        jack_port_t* output = nullptr;
        jack_port_t* inputs[2] {};
        double phase = 0.0, phaseStep = 0.0;
        std::atomic<bool> measuring { false };
        // The largest absolute sample seen on each input while measuring. It starts at 0 and only
        // grows.
        std::atomic<float> received[2] { 0.0f, 0.0f };
    };

    // Runs on JACK's process thread every cycle. It always writes the sine so the target hears a
    // steady signal, but it only folds the inputs into the peaks while measuring is set.
    int process (jack_nframes_t frames, void* data)
    {
        auto& probe = *static_cast<Probe*> (data);
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.output, frames));

        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = sinePeak * (float) std::sin (probe.phase);
            // Wrapping the phase into [0, 2π) keeps it small, so sin stays precise over long runs.
            // At a 48000 Hz rate each frame adds 2π·440/48000 ≈ 0.0576 rad.
            probe.phase = std::fmod (probe.phase + probe.phaseStep, 2.0 * M_PI);
        }

        if (probe.measuring.load())
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.inputs[channel], frames));
                // Starts from the stored peak so the maximum covers every cycle of the measuring
                // window, not just this one.
                auto peak = probe.received[channel].load();

                for (jack_nframes_t i = 0; i < frames; ++i)
                    peak = std::max (peak, std::abs (in[i]));

                probe.received[channel] = peak;
            }
        }

        return 0;
    }

    // An EEXIST result from jack_connect means the ports are already connected, so it counts as
    // success.
    bool connect (jack_client_t* client, const std::string& from, const std::string& to)
    {
        const auto result = jack_connect (client, from.c_str(), to.c_str());

        if (result != 0 && result != EEXIST)
        {
            std::cerr << "tolo-jack-probe: cannot connect " << from << " to " << to << "\n";
            return false;
        }

        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tolo-jack-probe CLIENT SECONDS\n";
        return 2;
    }

    const std::string target (argv[1]);
    // atof yields 0 for text that is not a number; both sleeps are then zero and the reported
    // peaks stay 0.
    const auto seconds = std::atof (argv[2]);

    jack_status_t status {};
    // JackNoStartServer makes the open fail instead of launching a server, so the absence of a
    // server ends in exit code 1.
    auto* client = jack_client_open ("tolo-jack-probe", JackNoStartServer, &status);

    if (client == nullptr)
    {
        std::cerr << "tolo-jack-probe: no JACK server\n";
        return 1;
    }

    Probe probe;
    // phaseStep is set before the callback is registered and the client activated, so the first
    // cycle already plays 440 Hz at the server's rate.
    probe.phaseStep = 2.0 * M_PI * sineFrequency / (double) jack_get_sample_rate (client);
    probe.output = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    probe.inputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    probe.inputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, &probe);

    auto connected = jack_activate (client) == 0;

    if (connected)
    {
        // JACK can give the client a different name when the requested one is taken, so the ports
        // are addressed by the name actually granted.
        const std::string self = jack_get_client_name (client);
        // The single output feeds both target inputs, and each target output comes back to its own
        // probe input. && stops at the first connection that fails.
        connected = connect (client, self + ":out", target + ":in_1") && connect (client, self + ":out", target + ":in_2")
                    && connect (client, target + ":out_1", self + ":in_1") && connect (client, target + ":out_2", self + ":in_2");
    }

    if (connected)
    {
        // Measured after the target's smoothing has settled on the signal.
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds / 2));
        // The atomic flag lets the process thread see the switch without a lock; peaks gathered
        // only during the second half.
        probe.measuring = true;
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds / 2));
        probe.measuring = false;
    }

    // The client is closed before the peaks are read, so the callback no longer runs and the
    // printed values are final.
    jack_client_close (client);

    if (! connected)
        return 1;

    // Prints three lines such as "received.peak.1: 0.5"; the values are linear amplitudes, not
    // decibels.
    std::cout << "sent.peak: " << sinePeak << "\n"
              << "received.peak.1: " << probe.received[0].load() << "\n"
              << "received.peak.2: " << probe.received[1].load() << "\n";
    return 0;
}
