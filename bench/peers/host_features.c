/* Builds the feature list a plug-in is instantiated with and keeps the URI table behind its URID
   mapping. host_features_init comes first and wires the map, unmap, log and option structures to
   fields of the same HostFeatures; host_features_set_block then writes the block values and
   assembles the list that host_offers searches. Because those structures point back into it, a
   HostFeatures must stay at one address after init. The macro precedes the includes so that strdup
   is declared in strict C modes. */
#define _POSIX_C_SOURCE 200809L
#include "host_features.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/atom/atom.h>
#include <lv2/parameters/parameters.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A linear table is enough: plug-ins map their URIs while instantiating,
   never inside the timed run() calls. */
static LV2_URID map_uri (LV2_URID_Map_Handle handle, const char* uri)
{
    UridTable* t = handle;
    /* A URID is the table index plus one, which keeps 0 free to mean failure and gives a repeated
       URI its first number again. */
    for (uint32_t i = 0; i < t->count; ++i)
        if (strcmp (t->uris[i], uri) == 0)
            return i + 1;

    if (t->count == t->capacity)
    {
        uint32_t capacity = t->capacity ? 2 * t->capacity : 256;
        /* The result goes to a separate pointer, so a failed realloc leaves the old table and its
           capacity intact. */
        char** grown = realloc (t->uris, capacity * sizeof (char*));
        if (grown == NULL)
            return 0;
        t->uris = grown;
        t->capacity = capacity;
    }
    char* copy = strdup (uri);
    if (copy == NULL)
        return 0;
    /* The count rises only once the copy is stored, so each slot below it holds a string that
       host_features_free can release. */
    t->uris[t->count] = copy;
    return ++t->count;
}

static const char* unmap_uri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const UridTable* t = handle;
    /* The returned string still belongs to the table and lasts until host_features_free; growth
       moves only the pointer array. */
    return (urid >= 1 && urid <= t->count) ? t->uris[urid - 1] : NULL;
}

static int log_vprintf (LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args)
{
    (void) handle;
    (void) type;
    fputs ("[plug-in] ", stderr);
    return vfprintf (stderr, format, args);
}

static int log_printf (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list args;
    va_start (args, format);
    int written = log_vprintf (handle, type, format, args);
    va_end (args);
    return written;
}

LV2_URID host_map (HostFeatures* host, const char* uri)
{
    return map_uri (&host->table, uri);
}

void host_features_init (HostFeatures* host, int32_t atom_capacity)
{
    /* Zeroing gives realloc a null array to start from and leaves the feature list empty, so
       host_offers finds nothing until a block is set. */
    memset (host, 0, sizeof *host);
    host->map = (LV2_URID_Map) { &host->table, map_uri };
    host->unmap = (LV2_URID_Unmap) { &host->table, unmap_uri };
    host->log = (LV2_Log_Log) { NULL, log_printf, log_vprintf };
    host->sequence_size = atom_capacity;

    /* With the table empty, these four mappings take URIDs 1 to 4 and the option keys below take 5
       to 9. */
    host->sequence_type = host_map (host, LV2_ATOM__Sequence);
    host->chunk_type = host_map (host, LV2_ATOM__Chunk);
    const LV2_URID int_type = host_map (host, LV2_ATOM__Int);
    const LV2_URID float_type = host_map (host, LV2_ATOM__Float);
    const struct
    {
        const char* key;
        LV2_URID type;
        void* value;
        uint32_t size;
    } rows[HOST_OPTION_COUNT] = {
        { LV2_BUF_SIZE__minBlockLength, int_type, &host->min_block, sizeof (int32_t) },
        { LV2_BUF_SIZE__maxBlockLength, int_type, &host->max_block, sizeof (int32_t) },
        { LV2_BUF_SIZE__nominalBlockLength, int_type, &host->nominal_block, sizeof (int32_t) },
        { LV2_BUF_SIZE__sequenceSize, int_type, &host->sequence_size, sizeof (int32_t) },
        { LV2_PARAMETERS__sampleRate, float_type, &host->sample_rate, sizeof (float) },
    };
    /* The options keep the addresses of host fields, not their values, so later writes to those
       fields show through without rebuilding this array. */
    for (int i = 0; i < HOST_OPTION_COUNT; ++i)
        host->options[i] = (LV2_Options_Option) { LV2_OPTIONS_INSTANCE, 0, host_map (host, rows[i].key),
                                                  rows[i].size, rows[i].type, rows[i].value };
    /* An entry with key 0 and a null value ends the option array. */
    host->options[HOST_OPTION_COUNT] = (LV2_Options_Option) { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL };

    host->map_feature = (LV2_Feature) { LV2_URID__map, &host->map };
    host->unmap_feature = (LV2_Feature) { LV2_URID__unmap, &host->unmap };
    host->options_feature = (LV2_Feature) { LV2_OPTIONS__options, host->options };
    host->log_feature = (LV2_Feature) { LV2_LOG__log, &host->log };
    /* These last three carry no data: their presence in the list is the whole message. */
    host->bounded_feature = (LV2_Feature) { LV2_BUF_SIZE__boundedBlockLength, NULL };
    host->fixed_feature = (LV2_Feature) { LV2_BUF_SIZE__fixedBlockLength, NULL };
    host->power_of_two_feature = (LV2_Feature) { LV2_BUF_SIZE__powerOf2BlockLength, NULL };
}

void host_features_free (HostFeatures* host)
{
    for (uint32_t i = 0; i < host->table.count; ++i)
        free (host->table.uris[i]);
    free (host->table.uris);
    /* Clearing the table makes a second call harmless; the HostFeatures itself remains the
       caller's to free. */
    host->table = (UridTable) { 0 };
}

void host_features_set_block (HostFeatures* host, uint32_t block, double rate)
{
    host->min_block = host->max_block = host->nominal_block = (int32_t) block;
    host->sample_rate = (float) rate;

    /* Every run() gets exactly `block` frames, so the fixed-length promise
       holds; power-of-two only when it is true. */
    int n = 0;
    host->features[n++] = &host->map_feature;
    host->features[n++] = &host->unmap_feature;
    host->features[n++] = &host->options_feature;
    host->features[n++] = &host->log_feature;
    host->features[n++] = &host->bounded_feature;
    host->features[n++] = &host->fixed_feature;
    /* A power of two shares no bit with its predecessor: 512 & 511 is 0, while 480 & 479 is 448,
       so 480 leaves the feature out. */
    if ((block & (block - 1)) == 0)
        host->features[n++] = &host->power_of_two_feature;
    /* The list is rewritten from the start on each call, and this terminator cuts off an entry
       left by a longer one. */
    host->features[n] = NULL;
}

int host_offers (const HostFeatures* host, const char* feature_uri)
{
    for (int i = 0; host->features[i] != NULL; ++i)
        if (strcmp (host->features[i]->URI, feature_uri) == 0)
            return 1;
    return 0;
}
