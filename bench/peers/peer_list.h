#pragma once
/* The plug-ins to time, one per line of a list file:

       label | display name | URI | symbol=value ... | @meter ...

   A symbol is a control input port or, for plug-ins whose parameters are not
   ports (JUCE's), a writable parameter named by its full URI or by the
   plug-in URI joined to the symbol with ':' or '#'. An @meter is an output
   control whose range over the last repetition is printed, to show that the
   settings made the plug-in work. Entries whose label begins with "ours" are
   the ones the ratio table divides by the others. '#' at the start of a line
   begins a comment. */
#include <stdint.h>

enum
{
    PEER_MAX_SETTINGS = 64,
    PEER_MAX_METERS = 16,
    PEER_TEXT = 256,
    PEER_URI = 512
};

typedef struct
{
    char label[PEER_TEXT];
    char name[PEER_TEXT];
    char uri[PEER_URI];
    char setting_symbol[PEER_MAX_SETTINGS][PEER_TEXT];
    float setting_value[PEER_MAX_SETTINGS];
    int setting_count;
    char meter_symbol[PEER_MAX_METERS][PEER_TEXT];
    int meter_count;
    int is_ours;
} PeerEntry;

/* Returns the number of entries read, or -1 after printing why the file is
   unusable. A malformed line is an error, not a skipped line: a setting that
   silently went missing would time the wrong operating point. */
int peer_list_read (const char* path, PeerEntry* entries, int capacity);
