#include "PluginProcessor.h"

int main()
{
    OmbrivoxAudioProcessor processor;
    return processor.getNumParameters() == 26 ? 0 : 1;
}
