#pragma once
/* What the benchmark host offers a plug-in at instantiation: URID mapping,
   the block-length and sample-rate options and a log. JUCE's LV2 builds
   refuse to load without the options and a bounded block length, and DPF
   plug-ins (the zam ones) need the options too, so a host that offers only
   urid:map would silently time a smaller set of plug-ins. */
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/log/log.h>
#include <stdint.h>

typedef struct
{
    char** uris;
    uint32_t count;
    uint32_t capacity;
} UridTable;

enum
{
    HOST_OPTION_COUNT = 5,
    HOST_FEATURE_COUNT = 7
};

typedef struct
{
    UridTable table;
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    LV2_Log_Log log;
    LV2_URID sequence_type, chunk_type;

    int32_t min_block, max_block, nominal_block, sequence_size;
    float sample_rate;
    LV2_Options_Option options[HOST_OPTION_COUNT + 1];

    LV2_Feature map_feature, unmap_feature, options_feature, log_feature;
    LV2_Feature bounded_feature, fixed_feature, power_of_two_feature;
    const LV2_Feature* features[HOST_FEATURE_COUNT + 1];
} HostFeatures;

/* The URID table lives as long as the host: plug-ins keep the URIDs they
   mapped, so it is created once and only the block options change. */
void host_features_init (HostFeatures* host, int32_t atom_capacity);
void host_features_free (HostFeatures* host);
void host_features_set_block (HostFeatures* host, uint32_t block, double rate);
LV2_URID host_map (HostFeatures* host, const char* uri);
int host_offers (const HostFeatures* host, const char* feature_uri);
