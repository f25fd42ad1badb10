/*
 * Reduces the raw times and counters of each plug-in to a Measurement and prints these as Markdown
 * tables. measurement_take must run while the instance is still open, because it reads the latency
 * from the live control values. One table lists each plug-in's own figures for a block size, the
 * other sets our entries against the peers. Entries and measurements are matched by index, so both
 * arrays must keep the same order.
 */
#include "timing_report.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

static int compare_doubles (const void* a, const void* b)
{
    const double x = *(const double*) a, y = *(const double*) b;
    /* Yields -1, 0 or 1. Returning the difference as an int would turn 1.2 - 1.0 into 0 and make
       unlike times look equal. */
    return (x > y) - (x < y);
}

/* Sorts `values` in place. */
static double median_of (double* values, size_t n)
{
    qsort (values, n, sizeof (double), compare_doubles);
    /* For 1, 2, 3, 10 the result is the mean of the middle pair, 2.5. There must be at least one
       value. */
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

static double level_db (double energy, size_t samples)
{
    /* Energy over samples is the mean square, so a constant 1.0 gives 0 dB. The tiny term keeps
       log10 away from zero and puts pure silence at -300, the same figure as no samples at all. */
    return samples ? 10.0 * log10 (energy / (double) samples + 1e-30) : -300.0;
}

void measurement_take (Measurement* m, const PluginInstance* p, double* repetition_us, uint32_t repetitions,
                       double* block_us, size_t block_count)
{
    memset (m, 0, sizeof *m);
    /* The measurement now owns this array, even for a skipped plug-in, and measurement_free
       releases it. */
    m->repetition_us = repetition_us;
    if (p->skip_reason[0])
    {
        snprintf (m->status, sizeof m->status, "skipped: %s", p->skip_reason);
        return;
    }
    m->measured = 1;

    /* A copy is sorted because median_ratio pairs repetitions by index and needs the original
       order kept. */
    double* sorted = malloc (repetitions * sizeof (double));
    if (sorted != NULL)
    {
        memcpy (sorted, repetition_us, repetitions * sizeof (double));
        m->median_us = median_of (sorted, repetitions);
        /* median_of has sorted the copy, so its first element is the smallest. */
        m->min_us = sorted[0];
        free (sorted);
    }
    /* The caller's block times are reordered here, and there must be at least one. With 1000
       blocks the index for p99 is 0.99 * 999 = 989.01, cut to 989. */
    qsort (block_us, block_count, sizeof (double), compare_doubles);
    m->p99_us = block_us[(size_t) (0.99 * (double) (block_count - 1))];
    m->max_us = block_us[block_count - 1];

    m->input_db = level_db (p->input_energy, p->input_samples);
    m->output_db = level_db (p->output_energy, p->output_samples);
    /* a compressor that goes silent on a loud input, or yields NaN, is
       broken, and its time means nothing */
    const char* status = p->non_finite ? "NONFINITE" : (m->input_db > -60.0 && m->output_db < -120.0) ? "SILENT"
                                                                                                      : "ok";
    snprintf (m->status, sizeof m->status, "%s", status);

    snprintf (m->latency, sizeof m->latency, "-");
    if (p->latency_port >= 0)
        snprintf (m->latency, sizeof m->latency, "%.0f", p->controls[p->latency_port]);

    size_t used = 0;
    /* snprintf returns the full length wanted, so after a cut text used can pass the size of the
       buffer. The loop test then stops before the remaining size could wrap round. */
    for (int i = 0; i < p->entry->meter_count && used < sizeof m->meters; ++i)
    {
        const char* separator = i ? " " : "";
        if (p->meter_port[i] >= 0)
            used += (size_t) snprintf (m->meters + used, sizeof m->meters - used, "%s%s=%.3g..%.3g", separator,
                                       p->entry->meter_symbol[i], p->meter_min[i], p->meter_max[i]);
        else
            used += (size_t) snprintf (m->meters + used, sizeof m->meters - used, "%s%s=?", separator,
                                       p->entry->meter_symbol[i]);
    }
}

void measurement_free (Measurement* m)
{
    free (m->repetition_us);
    m->repetition_us = NULL;
}

void report_details (FILE* out, const PeerEntry* entries, const Measurement* row, int count, uint32_t block,
                     double rate)
{
    /* The time the block lasts when played: 256 frames at 48000 Hz are 5333 microseconds, so a
       median of 53.3 shows as 100 times real time. */
    const double realtime_us = block / rate * 1e6;
    fprintf (out, "\n## block %u: microseconds per run() (median and minimum of the repetitions' means; p99 and "
                  "maximum of all blocks)\n\n",
             block);
    fprintf (out, "| plug-in | median | min | p99 | max | x real time | latency | in dB | out dB | status | meters |\n");
    fprintf (out, "|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int k = 0; k < count; ++k)
    {
        const Measurement* m = &row[k];
        if (! m->measured)
        {
            fprintf (out, "| %s | - | - | - | - | - | - | - | - | %s | - |\n", entries[k].label, m->status);
            continue;
        }
        fprintf (out, "| %s | %.3f | %.3f | %.3f | %.3f | %.0f | %s | %.1f | %.1f | %s | %s |\n", entries[k].label,
                 m->median_us, m->min_us, m->p99_us, m->max_us, realtime_us / m->median_us, m->latency, m->input_db,
                 m->output_db, m->status, m->meters[0] ? m->meters : "-");
    }
}

/* The ratio is taken within each repetition, where ours and the peer ran
   moments apart, and the median of those is printed: on a shared machine a
   burst of load then moves both sides of a ratio together. */
static double median_ratio (const Measurement* ours, const Measurement* peer, uint32_t repetitions)
{
    double* ratios = malloc (repetitions * sizeof (double));
    if (ratios == NULL)
        return NAN;
    for (uint32_t r = 0; r < repetitions; ++r)
        ratios[r] = ours->repetition_us[r] / peer->repetition_us[r];
    const double median = median_of (ratios, repetitions);
    free (ratios);
    return median;
}

/* Returns 1 if any of our entries was skipped or has a status other than ok at any block size, and
   0 otherwise. A peer's trouble does not change the result. */
int report_ratios (FILE* out, const PeerEntry* entries, int count, Measurement* const* per_block,
                   const uint32_t* blocks, int block_count, uint32_t repetitions)
{
    int ours_fine = 1, ours_count = 0;
    for (int k = 0; k < count; ++k)
        if (entries[k].is_ours)
        {
            ++ours_count;
            for (int b = 0; b < block_count; ++b)
                if (! per_block[b][k].measured || strcmp (per_block[b][k].status, "ok") != 0)
                    ours_fine = 0;
        }
    /* With nothing of ours there is no ratio to form, so no table is printed and the result is
       success. */
    if (ours_count == 0)
        return 0;

    fprintf (out, "\n## ratio: time per block of ours / the peer's (median over repetitions; below 1 = ours faster)\n\n");
    fprintf (out, "| peer |");
    /* Columns run by our entry and then by block size; the row loop below must nest the same way
       or figures land under the wrong heading. */
    for (int k = 0; k < count; ++k)
        if (entries[k].is_ours)
            for (int b = 0; b < block_count; ++b)
                fprintf (out, " %s, %u |", entries[k].name, blocks[b]);
    fprintf (out, "\n|---|");
    for (int c = 0; c < ours_count * block_count; ++c)
        fprintf (out, "---|");
    fprintf (out, "\n");

    for (int p = 0; p < count; ++p)
    {
        if (entries[p].is_ours)
            continue;
        fprintf (out, "| %s |", entries[p].name);
        for (int k = 0; k < count; ++k)
            if (entries[k].is_ours)
                for (int b = 0; b < block_count; ++b)
                {
                    const Measurement* ours = &per_block[b][k];
                    const Measurement* peer = &per_block[b][p];
                    if (ours->measured && peer->measured)
                        fprintf (out, " %#.3g |", median_ratio (ours, peer, repetitions));
                    else
                        fprintf (out, " - |");
                }
        fprintf (out, "\n");
    }
    return ours_fine ? 0 : 1;
}
