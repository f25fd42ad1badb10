#pragma once
/* The input every plug-in gets: loud enough that every band of every
   compressor works, and moving, so envelopes and gain computers never settle
   into a cheap steady state. The same signal for all, so the times compare. */
#include <stdint.h>

enum
{
    TEST_SIGNAL_CHANNELS = 2
};

typedef struct
{
    float* samples[TEST_SIGNAL_CHANNELS];
    uint32_t length;
} TestSignal;

int test_signal_create (TestSignal* signal, double rate);
void test_signal_free (TestSignal* signal);
