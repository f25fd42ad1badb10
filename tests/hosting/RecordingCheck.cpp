// Checks a recording made around a host: channel 0 is what went in, the
// other channels what came out.
//
//   ombrivox-recording-check processed <file.wav>    outputs sound and differ from the input
//   ombrivox-recording-check silent <file.wav>       outputs are silent while the input is not
#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: ombrivox-recording-check processed|silent <file.wav>\n";
        return 2;
    }

    const juce::String mode (argv[1]);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (argv[2])));

    if (reader == nullptr || reader->numChannels < 2 || reader->lengthInSamples < 1000)
    {
        std::cerr << "no usable recording in " << argv[2] << "\n";
        return 1;
    }

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    const float inputPeak = audio.getMagnitude (0, 0, audio.getNumSamples());
    bool ok = inputPeak > 0.05f;

    for (int ch = 1; ch < audio.getNumChannels(); ++ch)
    {
        const float* in = audio.getReadPointer (0);
        const float* out = audio.getReadPointer (ch);
        int differing = 0;

        for (int i = 0; i < audio.getNumSamples(); ++i)
            differing += in[i] != out[i] ? 1 : 0;

        const float peak = audio.getMagnitude (ch, 0, audio.getNumSamples());
        std::cout << "output " << ch << ": peak " << peak << ", " << differing << " of " << audio.getNumSamples()
                  << " samples differ from the input (peak " << inputPeak << ")\n";

        if (mode == "processed")
            ok = ok && peak > 0.01f && differing > audio.getNumSamples() / 10;
        else
            ok = ok && peak == 0.0f;
    }

    return ok ? 0 : 1;
}
