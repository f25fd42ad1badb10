#include "test_signal.h"

#include <math.h>
#include <stdlib.h>

static const double pi = 3.14159265358979323846;

/* Noise plus tones in each of the three usual bands (80 Hz, 1 kHz, 7 kHz),
   swung through about 40 dB at 0.7 Hz; the peaks stay near -1 dBFS. The
   channels differ in noise seed and tone phase so that no plug-in can take
   a mono shortcut. Two seconds, played in a loop. */
int test_signal_create (TestSignal* signal, double rate)
{
    signal->length = (uint32_t) (2.0 * rate);
    for (int ch = 0; ch < TEST_SIGNAL_CHANNELS; ++ch)
    {
        signal->samples[ch] = malloc (signal->length * sizeof (float));
        if (signal->samples[ch] == NULL)
            return -1;

        uint32_t noise_state = 0x9E3779B9u ^ (uint32_t) (ch * 7919 + 1);
        const double phase = 0.5 * ch;
        for (uint32_t i = 0; i < signal->length; ++i)
        {
            noise_state ^= noise_state << 13;
            noise_state ^= noise_state >> 17;
            noise_state ^= noise_state << 5;
            const double noise = (double) noise_state / 4294967296.0 * 2.0 - 1.0;
            const double t = i / rate;
            const double tones = 0.5 * sin (2 * pi * 80 * t + phase) + 0.3 * sin (2 * pi * 1000 * t + phase)
                                 + 0.2 * sin (2 * pi * 7000 * t + phase);
            const double swing_db = -40.0 + 40.0 * (0.5 - 0.5 * cos (2 * pi * 0.7 * t));
            signal->samples[ch][i] = (float) (0.88 * pow (10.0, swing_db / 20.0) * (0.55 * tones + 0.27 * noise));
        }
    }
    return 0;
}

void test_signal_free (TestSignal* signal)
{
    for (int ch = 0; ch < TEST_SIGNAL_CHANNELS; ++ch)
    {
        free (signal->samples[ch]);
        signal->samples[ch] = NULL;
    }
}
