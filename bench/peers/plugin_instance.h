#pragma once
/* One instantiated plug-in under test: its ports connected to buffers the
   host owns, its settings applied, and the counters the report needs. A
   plug-in that cannot be run as asked is kept with a reason instead of an
   instance, so the report shows it rather than leaving it out. */
#include "host_features.h"
#include "peer_list.h"
#include "test_signal.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <stddef.h>

enum
{
    INSTANCE_ATOM_CAPACITY = 8192,
    INSTANCE_REASON = 512
};

typedef struct
{
    const PeerEntry* entry;
    char skip_reason[INSTANCE_REASON];
    LilvInstance* instance;
    int activated;
    uint32_t block;

    uint32_t port_count;
    float* controls;
    float** audio_in;
    float** audio_out;
    int* input_channel;
    LV2_Atom_Sequence** atom_in;
    LV2_Atom_Sequence** atom_out;
    int parameter_port;
    int latency_port;

    /* settings that are parameters, not ports: sent once as patch:Set */
    LV2_URID parameter_urid[PEER_MAX_SETTINGS];
    float parameter_value[PEER_MAX_SETTINGS];
    int parameter_count;
    int parameters_pending;

    int meter_port[PEER_MAX_METERS];
    float meter_min[PEER_MAX_METERS], meter_max[PEER_MAX_METERS];

    uint32_t signal_position;
    double input_energy, output_energy;
    size_t input_samples, output_samples;
    int non_finite;
} PluginInstance;

/* Always leaves `p` in a state plugin_instance_close accepts. */
void plugin_instance_open (PluginInstance* p, const PeerEntry* entry, LilvWorld* world, const LilvPlugins* plugins,
                           HostFeatures* host, uint32_t block, double rate);

/* Runs one block of the test signal and returns the microseconds run() took.
   `record` adds the block's input and output to the level and meter counts. */
double plugin_instance_run (PluginInstance* p, HostFeatures* host, const TestSignal* signal, int record);

void plugin_instance_close (PluginInstance* p);
