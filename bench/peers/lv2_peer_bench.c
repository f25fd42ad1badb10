/* ombrivox-lv2-peer-bench: times LV2 plug-ins side by side in one process.

   Every plug-in gets the same loud test signal at a fixed block length, with
   its settings applied; the plug-ins take turns, one repetition each in a
   rotating order, so that the drift of a shared machine falls on all of them
   alike. It prints a table of details per block size and then the ratio of
   each entry of ours to each peer.

   usage: ombrivox-lv2-peer-bench [-b 512,64] [-r REPS] [-n FRAMES] [-s RATE] LIST

   Exit status: 0, 1 when an entry of ours was not measured or its output was
   not finite and audible, 2 for a usage error. */
#define _POSIX_C_SOURCE 200809L
#include "host_features.h"
#include "peer_list.h"
#include "plugin_instance.h"
#include "test_signal.h"
#include "timing_report.h"

#include <lilv/lilv.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(__x86_64__) || defined(__i386__)
 #include <xmmintrin.h>
#endif

enum
{
    MAX_ENTRIES = 64,
    MAX_BLOCK_SIZES = 8,
    MAX_BLOCK = 16384
};

typedef struct
{
    uint32_t blocks[MAX_BLOCK_SIZES];
    int block_count;
    uint32_t repetitions;
    uint32_t frames;
    double rate;
    const char* list_path;
} Options;

static int usage (const char* program)
{
    fprintf (stderr, "usage: %s [-b 512,64] [-r REPS] [-n FRAMES] [-s RATE] LIST\n", program);
    return 2;
}

static int parse_count (const char* text, unsigned long max, uint32_t* value)
{
    char* end = NULL;
    const unsigned long parsed = strtoul (text, &end, 10);
    if (end == text || *end != '\0' || parsed < 1 || parsed > max)
        return -1;
    *value = (uint32_t) parsed;
    return 0;
}

static int parse_blocks (char* text, Options* o)
{
    o->block_count = 0;
    for (char *save = NULL, *token = strtok_r (text, ", ", &save); token != NULL; token = strtok_r (NULL, ", ", &save))
        if (o->block_count == MAX_BLOCK_SIZES || parse_count (token, MAX_BLOCK, &o->blocks[o->block_count++]))
            return -1;
    return o->block_count > 0 ? 0 : -1;
}

static int parse_options (int argc, char** argv, Options* o)
{
    *o = (Options) { { 512, 64 }, 2, 9, 480000, 48000.0, NULL };
    for (int a = 1; a < argc; ++a)
    {
        const int has_value = a + 1 < argc;
        uint32_t rate = 0;
        if (strcmp (argv[a], "-b") == 0 && has_value && parse_blocks (argv[++a], o) == 0)
            continue;
        if (strcmp (argv[a], "-r") == 0 && has_value && parse_count (argv[++a], 1000, &o->repetitions) == 0)
            continue;
        if (strcmp (argv[a], "-n") == 0 && has_value && parse_count (argv[++a], 100000000, &o->frames) == 0)
            continue;
        if (strcmp (argv[a], "-s") == 0 && has_value && parse_count (argv[++a], 768000, &rate) == 0)
        {
            o->rate = rate;
            continue;
        }
        if (argv[a][0] != '-' && o->list_path == NULL)
        {
            o->list_path = argv[a];
            continue;
        }
        return -1;
    }
    for (int b = 0; b < o->block_count; ++b)
        if (o->blocks[b] > o->frames)
            return -1;
    return o->list_path != NULL ? 0 : -1;
}

/* Says which bundle each entry was found in, so a stale installed copy of a
   plug-in is not mistaken for the build that was meant. */
static void print_bundles (LilvWorld* world, const PeerEntry* entries, int count)
{
    const LilvPlugins* plugins = lilv_world_get_all_plugins (world);
    for (int k = 0; k < count; ++k)
    {
        LilvNode* uri = lilv_new_uri (world, entries[k].uri);
        const LilvPlugin* plugin = uri != NULL ? lilv_plugins_get_by_uri (plugins, uri) : NULL;
        lilv_node_free (uri);
        const LilvNode* bundle = plugin != NULL ? lilv_plugin_get_bundle_uri (plugin) : NULL;
        printf ("# %-12s %s\n", entries[k].label, bundle != NULL ? lilv_node_as_uri (bundle) : "(not found)");
    }
}

/* Times every entry at one block size and fills `row`. */
static void measure_block_size (const Options* o, uint32_t block, const PeerEntry* entries, int count,
                                LilvWorld* world, HostFeatures* host, const TestSignal* signal, Measurement* row)
{
    const LilvPlugins* plugins = lilv_world_get_all_plugins (world);
    const uint32_t blocks_per_repetition = o->frames / block;
    const uint32_t warm_up_blocks = (uint32_t) (0.5 * o->rate) / block + 1;
    host_features_set_block (host, block, o->rate);

    PluginInstance* instances = calloc ((size_t) count, sizeof (PluginInstance));
    double** repetition_us = calloc ((size_t) count, sizeof (double*));
    double** block_us = calloc ((size_t) count, sizeof (double*));
    if (instances == NULL || repetition_us == NULL || block_us == NULL)
    {
        fprintf (stderr, "out of memory\n");
        exit (1);
    }

    for (int k = 0; k < count; ++k)
    {
        plugin_instance_open (&instances[k], &entries[k], world, plugins, host, block, o->rate);
        repetition_us[k] = calloc (o->repetitions, sizeof (double));
        block_us[k] = calloc ((size_t) o->repetitions * blocks_per_repetition, sizeof (double));
        if (repetition_us[k] == NULL || block_us[k] == NULL)
        {
            fprintf (stderr, "out of memory\n");
            exit (1);
        }
        /* untimed, so that first-touch page faults, lazy set-up and the
           settings' own smoothing are over before the clock starts */
        if (! instances[k].skip_reason[0])
            for (uint32_t b = 0; b < warm_up_blocks; ++b)
                plugin_instance_run (&instances[k], host, signal, 0);
    }

    for (uint32_t r = 0; r < o->repetitions; ++r)
        for (int turn = 0; turn < count; ++turn)
        {
            const int k = (int) ((turn + r) % (uint32_t) count);
            PluginInstance* p = &instances[k];
            if (p->skip_reason[0])
                continue;
            double total = 0.0;
            for (uint32_t b = 0; b < blocks_per_repetition; ++b)
            {
                const double us = plugin_instance_run (p, host, signal, r + 1 == o->repetitions);
                block_us[k][(size_t) r * blocks_per_repetition + b] = us;
                total += us;
            }
            repetition_us[k][r] = total / blocks_per_repetition;
        }

    for (int k = 0; k < count; ++k)
    {
        measurement_take (&row[k], &instances[k], repetition_us[k], o->repetitions, block_us[k],
                          (size_t) o->repetitions * blocks_per_repetition);
        free (block_us[k]);
        plugin_instance_close (&instances[k]);
    }
    free (instances);
    free (repetition_us);
    free (block_us);
}

int main (int argc, char** argv)
{
    Options options;
    if (parse_options (argc, argv, &options))
        return usage (argv[0]);

    static PeerEntry entries[MAX_ENTRIES];
    const int count = peer_list_read (options.list_path, entries, MAX_ENTRIES);
    if (count <= 0)
    {
        if (count == 0)
            fprintf (stderr, "%s lists no plug-ins\n", options.list_path);
        return 2;
    }

#if defined(__x86_64__) || defined(__i386__)
    /* flush denormals to zero, as audio hosts do; without it a plug-in that
       relies on the host for this would be timed on a path it never takes */
    _mm_setcsr (_mm_getcsr() | 0x8040);
#endif

    TestSignal signal;
    if (test_signal_create (&signal, options.rate))
    {
        fprintf (stderr, "out of memory\n");
        return 1;
    }
    HostFeatures* host = malloc (sizeof (HostFeatures));
    if (host == NULL)
        return 1;
    host_features_init (host, INSTANCE_ATOM_CAPACITY);

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world); /* honours LV2_PATH */

    print_bundles (world, entries, count);

    Measurement* per_block[MAX_BLOCK_SIZES];
    for (int b = 0; b < options.block_count; ++b)
    {
        per_block[b] = calloc ((size_t) count, sizeof (Measurement));
        if (per_block[b] == NULL)
            return 1;
        measure_block_size (&options, options.blocks[b], entries, count, world, host, &signal, per_block[b]);
        report_details (stdout, entries, per_block[b], count, options.blocks[b], options.rate);
        fflush (stdout);
    }

    const int status = report_ratios (stdout, entries, count, per_block, options.blocks, options.block_count,
                                      options.repetitions);
    if (status)
        fprintf (stderr, "an entry of ours was not measured, or its output was not finite and audible\n");

    for (int b = 0; b < options.block_count; ++b)
    {
        for (int k = 0; k < count; ++k)
            measurement_free (&per_block[b][k]);
        free (per_block[b]);
    }
    lilv_world_free (world);
    test_signal_free (&signal);
    host_features_free (host);
    free (host);
    return status;
}
