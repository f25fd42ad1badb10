/* Hosts one LV2 plug-in for timing: opening it finds the plug-in, checks its features, applies the
   listed settings, instantiates it and connects its ports, and each run then feeds it one block of
   the looping test signal and times it. The steps share skip_reason: an empty string means all is
   well so far, and any text makes the later setup steps stand back. Settings reach the plug-in
   either through the controls array its ports point into, or as patch:Set messages sent ahead of
   the first run. Closing copes with an instance that was set up only in part. */
#define _POSIX_C_SOURCE 200809L
#include "plugin_instance.h"

#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The lilv nodes that port and parameter queries compare against, made once per open rather than
   at each query. port_kinds_free releases the nodes; world and plugin are only borrowed. */
typedef struct
{
    LilvWorld* world;
    const LilvPlugin* plugin;
    LilvNode *audio, *cv, *control, *input, *output, *atom, *side_chain, *writable, *minimum, *maximum;
} PortKinds;

/* Storing a reason is also what marks the instance as failed, since callers test the first
   character of skip_reason. A later call replaces the earlier reason, and text too long for the
   buffer is cut. */
static void skip (PluginInstance* p, const char* format, ...)
{
    va_list args;
    va_start (args, format);
    vsnprintf (p->skip_reason, sizeof p->skip_reason, format, args);
    va_end (args);
}

static void port_kinds_init (PortKinds* k, LilvWorld* world, const LilvPlugin* plugin)
{
    k->world = world;
    k->plugin = plugin;
    k->audio = lilv_new_uri (world, LV2_CORE__AudioPort);
    k->cv = lilv_new_uri (world, LV2_CORE__CVPort);
    k->control = lilv_new_uri (world, LV2_CORE__ControlPort);
    k->input = lilv_new_uri (world, LV2_CORE__InputPort);
    k->output = lilv_new_uri (world, LV2_CORE__OutputPort);
    k->atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
    k->side_chain = lilv_new_uri (world, LV2_CORE_PREFIX "isSideChain");
    k->writable = lilv_new_uri (world, LV2_PATCH__writable);
    k->minimum = lilv_new_uri (world, LV2_CORE__minimum);
    k->maximum = lilv_new_uri (world, LV2_CORE__maximum);
}

static void port_kinds_free (PortKinds* k)
{
    LilvNode* nodes[] = { k->audio, k->cv, k->control, k->input, k->output,
                          k->atom, k->side_chain, k->writable, k->minimum, k->maximum };
    for (size_t i = 0; i < sizeof nodes / sizeof nodes[0]; ++i)
        lilv_node_free (nodes[i]);
}

static int is_a (const PortKinds* k, const LilvPort* port, const LilvNode* kind)
{
    return lilv_port_is_a (k->plugin, port, kind);
}

static int out_of_range (float value, float min, float max)
{
    /* NaN stands for an undeclared bound, and if either one is missing the value is accepted. The
       limits themselves are allowed: with [0, 10], 10 passes and 10.5 does not. */
    return ! isnan (min) && ! isnan (max) && (value < min || value > max);
}

static int check_required_features (PluginInstance* p, const LilvPlugin* plugin, const HostFeatures* host)
{
    LilvNodes* required = lilv_plugin_get_required_features (plugin);
    /* The loop goes on after a miss, so with several missing features the reason names the last
       one found. */
    LILV_FOREACH (nodes, i, required)
    {
        const char* feature = lilv_node_as_uri (lilv_nodes_get (required, i));
        if (! host_offers (host, feature))
            skip (p, "needs <%s>", feature);
    }
    lilv_nodes_free (required);
    return p->skip_reason[0] ? -1 : 0;
}

/* The first of the names a writable parameter may go by that the plug-in
   lists, or NULL. */
static const LilvNode* find_parameter (const LilvNodes* writable, const char* uri, const char* symbol, char* found,
                                       size_t found_size)
{
    /* For the URI urn:x and the symbol gain this tries 'gain', 'urn:x:gain' and 'urn:x#gain', in
       that order. On a match the spelling that worked is left in found, where the caller reads it
       to map the parameter to its URID. The node returned belongs to the writable collection and
       lives only as long as that does. */
    const char* joins[] = { NULL, ":", "#" };
    for (size_t j = 0; j < sizeof joins / sizeof joins[0]; ++j)
    {
        if (joins[j] == NULL)
            snprintf (found, found_size, "%s", symbol);
        else
            snprintf (found, found_size, "%s%s%s", uri, joins[j], symbol);
        LILV_FOREACH (nodes, i, writable)
        {
            const LilvNode* node = lilv_nodes_get (writable, i);
            if (lilv_node_is_uri (node) && strcmp (lilv_node_as_uri (node), found) == 0)
                return node;
        }
    }
    return NULL;
}

static float parameter_bound (const PortKinds* k, const LilvNode* parameter, const LilvNode* which)
{
    LilvNodes* values = lilv_world_find_nodes (k->world, parameter, which, NULL);
    /* Stays NaN when the plug-in declares no such bound or gives one that is not a number, which
       out_of_range takes as no limit. Integers are accepted too, because a bound may be written as
       10 rather than 10.0. */
    float bound = NAN;
    if (values != NULL && lilv_nodes_size (values) > 0 && lilv_node_is_float (lilv_nodes_get_first (values)))
        bound = lilv_node_as_float (lilv_nodes_get_first (values));
    else if (values != NULL && lilv_nodes_size (values) > 0 && lilv_node_is_int (lilv_nodes_get_first (values)))
        bound = (float) lilv_node_as_int (lilv_nodes_get_first (values));
    lilv_nodes_free (values);
    return bound;
}

/* A value outside the declared range is refused rather than clamped by the
   plug-in: the figure would belong to another setting than the one asked. */
static int apply_settings (PluginInstance* p, const PortKinds* k, HostFeatures* host, const float* mins,
                           const float* maxs)
{
    const PeerEntry* e = p->entry;
    LilvNodes* writable = lilv_plugin_get_value (k->plugin, k->writable);
    /* Stops at the first refused setting, so the reason kept is the one that explains it. */
    for (int s = 0; s < e->setting_count && ! p->skip_reason[0]; ++s)
    {
        const char* symbol = e->setting_symbol[s];
        const float value = e->setting_value[s];
        LilvNode* symbol_node = lilv_new_string (k->world, symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol (k->plugin, symbol_node);
        lilv_node_free (symbol_node);

        /* An input control port wins over a parameter of the same name. A symbol that names some
           other port, such as an output, falls through to the parameter search. */
        if (port != NULL && is_a (k, port, k->control) && is_a (k, port, k->input))
        {
            const uint32_t index = lilv_port_get_index (k->plugin, port);
            if (out_of_range (value, mins[index], maxs[index]))
                skip (p, "%s=%g outside [%g, %g]", symbol, value, mins[index], maxs[index]);
            /* This replaces the port's default, which was loaded before this call. connect_ports
               later fills in only controls that are still NaN, so the value set here survives. */
            p->controls[index] = value;
            continue;
        }

        char name[2 * PEER_URI];
        const LilvNode* parameter = find_parameter (writable, e->uri, symbol, name, sizeof name);
        if (parameter == NULL)
        {
            skip (p, "no control or parameter '%s'", symbol);
            continue;
        }
        const float min = parameter_bound (k, parameter, k->minimum);
        const float max = parameter_bound (k, parameter, k->maximum);
        if (out_of_range (value, min, max))
            skip (p, "%s=%g outside [%g, %g]", symbol, value, min, max);
        /* Only queued here, as there is no instance yet; forge_parameters sends the pairs. Each
           setting adds at most one, so the arrays of PEER_MAX_SETTINGS cannot overflow. */
        p->parameter_urid[p->parameter_count] = host_map (host, name);
        p->parameter_value[p->parameter_count++] = value;
    }
    /* The parameter nodes used in the loop point into this collection, so it can be freed only
       now. */
    lilv_nodes_free (writable);
    p->parameters_pending = p->parameter_count > 0;
    return p->skip_reason[0] ? -1 : 0;
}

static float* new_audio_buffer (uint32_t block)
{
    /* aligned_alloc wants a size that is a multiple of the alignment, so the bytes are rounded up
       to 64: a block of 100 floats takes 400 bytes and gets 448, while 64 floats take 256 and stay
       at 256. */
    const size_t bytes = ((block * sizeof (float) + 63) / 64) * 64;
    float* buffer = aligned_alloc (64, bytes);
    if (buffer != NULL)
        memset (buffer, 0, bytes);
    return buffer;
}

/* Gives each port its storage by type and hands the plug-in the address. Control ports point
   straight into p->controls, so that array must not move while the instance lives. Each buffer is
   stored in its table before the port is connected, so when a later port fails,
   plugin_instance_close still finds and frees the earlier ones. */
static int connect_ports (PluginInstance* p, const PortKinds* k, const float* mins, const float* maxs)
{
    int main_inputs = 0;
    for (uint32_t i = 0; i < p->port_count && ! p->skip_reason[0]; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (k->plugin, i);
        const int input = is_a (k, port, k->input), output = is_a (k, port, k->output);
        /* Ports that are not audio or CV inputs keep -1; prepare_block reads the channel only
           where audio_in has a buffer. */
        p->input_channel[i] = -1;
        if (is_a (k, port, k->control))
        {
            /* a control with no default starts at a bound, as hosts do */
            if (isnan (p->controls[i]))
                p->controls[i] = ! isnan (mins[i]) ? mins[i] : (! isnan (maxs[i]) ? maxs[i] : 0.0f);
            lilv_instance_connect_port (p->instance, i, &p->controls[i]);
        }
        else if (is_a (k, port, k->audio) || is_a (k, port, k->cv))
        {
            if (! input && ! output)
            {
                skip (p, "audio port %u has no direction", i);
                break;
            }
            float* buffer = new_audio_buffer (p->block);
            if (buffer == NULL)
            {
                skip (p, "out of memory");
                break;
            }
            if (input)
            {
                /* Main inputs take channels 0, 1, 0, 1 in port order, and a side-chain port does
                   not advance that count. Ports in the order left, key, right therefore get 0, 0
                   and 1. */
                p->audio_in[i] = buffer;
                /* a side-chain key gets the left channel, the same as the
                   main input, so it behaves as an internal key */
                p->input_channel[i] = lilv_port_has_property (k->plugin, port, k->side_chain)
                                          ? 0
                                          : (main_inputs++ % TEST_SIGNAL_CHANNELS);
            }
            else
                p->audio_out[i] = buffer;
            lilv_instance_connect_port (p->instance, i, buffer);
        }
        else if (is_a (k, port, k->atom))
        {
            LV2_Atom_Sequence* sequence = calloc (1, sizeof (LV2_Atom_Sequence) + INSTANCE_ATOM_CAPACITY);
            if (sequence == NULL)
            {
                skip (p, "out of memory");
                break;
            }
            if (input)
            {
                p->atom_in[i] = sequence;
                /* The first atom input is the one that will carry the parameter messages; later
                   ones receive only empty sequences. */
                if (p->parameter_port < 0)
                    p->parameter_port = (int) i;
            }
            else
                p->atom_out[i] = sequence;
            lilv_instance_connect_port (p->instance, i, sequence);
        }
        else
            skip (p, "port %u is of an unknown type", i);
    }
    /* Without an atom input the queued parameters could not be delivered, and the run would time
       the plug-in's defaults instead of the settings asked for. */
    if (! p->skip_reason[0] && p->parameter_count > 0 && p->parameter_port < 0)
        skip (p, "has parameters but no atom input to send them");
    return p->skip_reason[0] ? -1 : 0;
}

static void find_meters (PluginInstance* p, const PortKinds* k)
{
    for (int m = 0; m < p->entry->meter_count; ++m)
    {
        LilvNode* symbol = lilv_new_string (k->world, p->entry->meter_symbol[m]);
        const LilvPort* port = lilv_plugin_get_port_by_symbol (k->plugin, symbol);
        lilv_node_free (symbol);
        /* A meter that names no control port gets -1 instead of failing the plug-in, and the
           report then shows it with a question mark. */
        p->meter_port[m] = (port != NULL && is_a (k, port, k->control)) ? (int) lilv_port_get_index (k->plugin, port) : -1;
        /* The range starts inside out so that the first recorded value becomes both minimum and
           maximum. */
        p->meter_min[m] = INFINITY;
        p->meter_max[m] = -INFINITY;
    }
}

/* The zeroed pointer tables matter: a NULL entry tells the later loops that the port is not of
   that kind. If one allocation fails the others stay in p for plugin_instance_close to free. */
static int allocate_port_tables (PluginInstance* p)
{
    const uint32_t n = p->port_count;
    p->controls = calloc (n, sizeof (float));
    p->audio_in = calloc (n, sizeof (float*));
    p->audio_out = calloc (n, sizeof (float*));
    p->input_channel = calloc (n, sizeof (int));
    p->atom_in = calloc (n, sizeof (LV2_Atom_Sequence*));
    p->atom_out = calloc (n, sizeof (LV2_Atom_Sequence*));
    return (p->controls && p->audio_in && p->audio_out && p->input_channel && p->atom_in && p->atom_out) ? 0 : -1;
}

void plugin_instance_open (PluginInstance* p, const PeerEntry* entry, LilvWorld* world, const LilvPlugins* plugins,
                           HostFeatures* host, uint32_t block, double rate)
{
    /* Done before anything can fail, so that every early return leaves NULL pointers and a zero
       port count for plugin_instance_close. The entry is kept by pointer and must outlive the
       instance. */
    memset (p, 0, sizeof *p);
    p->entry = entry;
    p->block = block;
    /* Zero is a valid port index, so -1 has to mean 'none'. */
    p->parameter_port = -1;
    p->latency_port = -1;

    LilvNode* uri = lilv_new_uri (world, entry->uri);
    const LilvPlugin* plugin = uri != NULL ? lilv_plugins_get_by_uri (plugins, uri) : NULL;
    lilv_node_free (uri);
    if (plugin == NULL)
    {
        skip (p, "not installed (not in the LV2 path)");
        return;
    }
    if (check_required_features (p, plugin, host))
        return;

    p->port_count = lilv_plugin_get_num_ports (plugin);
    float* mins = calloc (p->port_count, sizeof (float));
    float* maxs = calloc (p->port_count, sizeof (float));
    if (mins == NULL || maxs == NULL || allocate_port_tables (p))
        skip (p, "out of memory");
    else
        lilv_plugin_get_port_ranges_float (plugin, mins, maxs, p->controls);

    PortKinds kinds;
    port_kinds_init (&kinds, world, plugin);
    /* Settings are checked before instantiation, so a refused value costs no plug-in start-up. */
    if (! p->skip_reason[0] && apply_settings (p, &kinds, host, mins, maxs) == 0)
    {
        p->instance = lilv_plugin_instantiate (plugin, rate, host->features);
        if (p->instance == NULL)
            skip (p, "instantiation failed");
        else if (connect_ports (p, &kinds, mins, maxs) == 0)
        {
            if (lilv_plugin_has_latency (plugin))
                p->latency_port = (int) lilv_plugin_get_latency_port_index (plugin);
            find_meters (p, &kinds);
            /* Activation comes last, once every port is connected. The flag lets
               plugin_instance_close deactivate only what was activated. */
            lilv_instance_activate (p->instance);
            p->activated = 1;
        }
    }
    port_kinds_free (&kinds);
    free (mins);
    free (maxs);
}

/* Writes one sequence holding a patch:Set object per queued parameter, all at frame 0, so they
   apply from the start of the block. An event takes 72 bytes, so even 64 settings need 4608 of the
   8192 available. */
static void forge_parameters (PluginInstance* p, HostFeatures* host)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &host->map);
    const LV2_URID set = host_map (host, LV2_PATCH__Set);
    const LV2_URID property = host_map (host, LV2_PATCH__property);
    const LV2_URID value = host_map (host, LV2_PATCH__value);

    LV2_Atom_Sequence* sequence = p->atom_in[p->parameter_port];
    lv2_atom_forge_set_buffer (&forge, (uint8_t*) sequence, sizeof (LV2_Atom_Sequence) + INSTANCE_ATOM_CAPACITY);
    LV2_Atom_Forge_Frame sequence_frame, object_frame;
    lv2_atom_forge_sequence_head (&forge, &sequence_frame, 0);
    for (int i = 0; i < p->parameter_count; ++i)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object_frame, 0, set);
        lv2_atom_forge_key (&forge, property);
        lv2_atom_forge_urid (&forge, p->parameter_urid[i]);
        lv2_atom_forge_key (&forge, value);
        lv2_atom_forge_float (&forge, p->parameter_value[i]);
        /* Frames must be popped in the reverse order of their opening, the object before the
           sequence around it, as the forge keeps them as a stack. */
        lv2_atom_forge_pop (&forge, &object_frame);
    }
    lv2_atom_forge_pop (&forge, &sequence_frame);
}

static void prepare_block (PluginInstance* p, HostFeatures* host, const TestSignal* signal)
{
    for (uint32_t i = 0; i < p->port_count; ++i)
    {
        if (p->audio_in[i] != NULL)
        {
            const float* source = signal->samples[p->input_channel[i]];
            /* Every input starts from the same position, which moves on only once after the port
               loop, so the channels stay in step. */
            uint32_t position = p->signal_position;
            for (uint32_t f = 0; f < p->block; ++f)
            {
                p->audio_in[i][f] = source[position];
                if (++position == signal->length)
                    position = 0;
            }
        }
        if (p->atom_in[i] != NULL)
        {
            /* an empty sequence each block; the plug-in may not clear it */
            p->atom_in[i]->atom.size = sizeof (LV2_Atom_Sequence_Body);
            p->atom_in[i]->atom.type = host->sequence_type;
            p->atom_in[i]->body.unit = 0;
            p->atom_in[i]->body.pad = 0;
        }
        if (p->atom_out[i] != NULL)
        {
            /* an output sequence offers its capacity as a Chunk */
            p->atom_out[i]->atom.size = INSTANCE_ATOM_CAPACITY;
            p->atom_out[i]->atom.type = host->chunk_type;
        }
    }
    /* At a length of 96000 and a block of 1024, position 95232 moves on to 96256 and wraps to 256,
       just where the copy loop above left off. */
    p->signal_position = (p->signal_position + p->block) % signal->length;

    /* This has to follow the loop, which resets every atom input to an empty sequence and would
       wipe the messages. Clearing the flag makes the next block start empty again, so parameters
       are sent once. */
    if (p->parameters_pending)
    {
        forge_parameters (p, host);
        p->parameters_pending = 0;
    }
}

static double now_us (void)
{
    struct timespec t;
    /* The monotonic clock does not jump when the system time is set, so a difference of two
       readings is a true duration. */
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec * 1e6 + (double) t.tv_nsec * 1e-3;
}

/* Looks for NaN and infinity in every block, even when record is zero, so a bad sample during an
   unrecorded run still marks the plug-in. Energies and sample counts are summed over all ports of
   a direction, which makes the level an average across channels. */
static void record_block (PluginInstance* p, int record)
{
    for (uint32_t i = 0; i < p->port_count; ++i)
    {
        if (record && p->audio_in[i] != NULL)
        {
            for (uint32_t f = 0; f < p->block; ++f)
                p->input_energy += (double) p->audio_in[i][f] * p->audio_in[i][f];
            p->input_samples += p->block;
        }
        if (p->audio_out[i] == NULL)
            continue;
        for (uint32_t f = 0; f < p->block; ++f)
        {
            const float v = p->audio_out[i][f];
            if (! isfinite (v))
                p->non_finite = 1;
            else if (record)
                p->output_energy += (double) v * v;
        }
        if (record)
            p->output_samples += p->block;
    }
    if (! record)
        return;
    for (int m = 0; m < p->entry->meter_count; ++m)
        if (p->meter_port[m] >= 0)
        {
            /* An output control is written by the plug-in into this array, so the range has one
               reading per block. */
            const float v = p->controls[p->meter_port[m]];
            p->meter_min[m] = fminf (p->meter_min[m], v);
            p->meter_max[m] = fmaxf (p->meter_max[m], v);
        }
}

/* Filling the buffers and scanning the results stay outside the two clock readings, so only the
   plug-in's own run is timed. Call it only when opening left no skip_reason, since otherwise there
   may be no instance to run. */
double plugin_instance_run (PluginInstance* p, HostFeatures* host, const TestSignal* signal, int record)
{
    prepare_block (p, host, signal);
    const double start = now_us();
    lilv_instance_run (p->instance, p->block);
    const double elapsed = now_us() - start;
    record_block (p, record);
    return elapsed;
}

void plugin_instance_close (PluginInstance* p)
{
    /* The plug-in goes first, deactivated and then freed, because it holds pointers into the
       buffers released below. */
    if (p->activated)
        lilv_instance_deactivate (p->instance);
    if (p->instance != NULL)
        lilv_instance_free (p->instance);
    for (uint32_t i = 0; i < p->port_count; ++i)
    {
        /* A table can be NULL when its allocation failed while port_count was already set, so each
           is tested before it is indexed. */
        if (p->audio_in != NULL)
            free (p->audio_in[i]);
        if (p->audio_out != NULL)
            free (p->audio_out[i]);
        if (p->atom_in != NULL)
            free (p->atom_in[i]);
        if (p->atom_out != NULL)
            free (p->atom_out[i]);
    }
    free (p->controls);
    free (p->audio_in);
    free (p->audio_out);
    free (p->input_channel);
    free (p->atom_in);
    free (p->atom_out);
    p->instance = NULL;
    p->activated = 0;
}
