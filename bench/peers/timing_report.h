#pragma once
/* What one plug-in measured at one block size, and the two tables printed
   from it: the details per block size, and the ratios of ours to each peer. */
#include "peer_list.h"
#include "plugin_instance.h"

#include <stdio.h>

typedef struct
{
    int measured; /* 0: skipped, see status */
    char status[INSTANCE_REASON + 16];
    double* repetition_us; /* mean time per block in each repetition */
    double median_us, min_us, p99_us, max_us;
    double input_db, output_db;
    char latency[32];
    char meters[1024];
} Measurement;

/* Takes ownership of `repetition_us`; sorts `block_us`. */
void measurement_take (Measurement* m, const PluginInstance* p, double* repetition_us, uint32_t repetitions,
                       double* block_us, size_t block_count);
void measurement_free (Measurement* m);

void report_details (FILE* out, const PeerEntry* entries, const Measurement* row, int count, uint32_t block,
                     double rate);

/* Prints the ratio table, one column per (ours entry, block size), when the
   list has an entry of ours; returns 1 when one of them was not measured or
   its output was not finite and audible. */
int report_ratios (FILE* out, const PeerEntry* entries, int count, Measurement* const* per_block,
                   const uint32_t* blocks, int block_count, uint32_t repetitions);
