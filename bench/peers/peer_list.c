/* Turns a text list of plug-ins into an array of PeerEntry records, one for each line that is
   neither blank nor a comment. Each line is cut at its bars in place, the pieces are trimmed and
   copied into fixed-size fields, and settings and meters are then split at blanks. The first bad
   line is reported on stderr with its path and line number and makes the whole read return -1. */
#define _POSIX_C_SOURCE 200809L
#include "peer_list.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    FIELD_COUNT = 5
};

static char* trim (char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    char* end = text + strlen (text);
    /* The end > text test stops the walk back when the text is all blanks, so it cannot read
       before the buffer. */
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        *--end = '\0';
    return text;
}

static int copy_text (char* dest, size_t size, const char* text)
{
    /* snprintf returns the length the whole text needs, so a result of size or more means it was
       cut: 255 characters fit in PEER_TEXT, 256 do not. */
    return snprintf (dest, size, "%s", text) < (int) size ? 0 : -1;
}

static int parse_settings (PeerEntry* e, char* field, const char* where)
{
    for (char *save = NULL, *token = strtok_r (field, " \t", &save); token != NULL;
         token = strtok_r (NULL, " \t", &save))
    {
        char* equals = strchr (token, '=');
        char* end = NULL;
        /* The full-table test must come before setting_count is used as an index below. */
        if (equals == NULL || equals == token || e->setting_count == PEER_MAX_SETTINGS)
        {
            fprintf (stderr, "%s: bad setting '%s' (want symbol=value)\n", where, token);
            return -1;
        }
        *equals = '\0';
        const float value = strtof (equals + 1, &end);
        if (end == equals + 1 || *end != '\0' || copy_text (e->setting_symbol[e->setting_count], PEER_TEXT, token))
        {
            fprintf (stderr, "%s: bad value in '%s=%s'\n", where, token, equals + 1);
            return -1;
        }
        /* The count moves only after symbol and value have both been accepted, so every slot below
           it is complete. */
        e->setting_value[e->setting_count++] = value;
    }
    return 0;
}

static int parse_meters (PeerEntry* e, char* field, const char* where)
{
    for (char *save = NULL, *token = strtok_r (field, " \t", &save); token != NULL;
         token = strtok_r (NULL, " \t", &save))
    {
        if (token[0] != '@' || token[1] == '\0' || e->meter_count == PEER_MAX_METERS
            || copy_text (e->meter_symbol[e->meter_count], PEER_TEXT, token + 1))
        {
            fprintf (stderr, "%s: bad meter '%s' (want @symbol)\n", where, token);
            return -1;
        }
        ++e->meter_count;
    }
    return 0;
}

static int parse_line (char* line, PeerEntry* e, const char* where)
{
    char* fields[FIELD_COUNT] = { 0 };
    int count = 0;
    for (char* start = line; start != NULL && count < FIELD_COUNT; ++count)
    {
        char* bar = strchr (start, '|');
        if (bar != NULL)
            *bar = '\0';
        fields[count] = trim (start);
        start = bar != NULL ? bar + 1 : NULL;
    }
    if (count < 3 || fields[0][0] == '\0' || fields[2][0] == '\0')
    {
        fprintf (stderr, "%s: want 'label | name | URI | settings | meters'\n", where);
        return -1;
    }

    /* The settings and meters parsers append at the counts held in the entry, so those must start
       at zero. */
    memset (e, 0, sizeof *e);
    /* An empty name falls back to the label: 'a | | urn:x' is shown as 'a'. */
    if (copy_text (e->label, PEER_TEXT, fields[0]) || copy_text (e->name, PEER_TEXT, fields[1][0] ? fields[1] : fields[0])
        || copy_text (e->uri, PEER_URI, fields[2]))
    {
        fprintf (stderr, "%s: a field is too long\n", where);
        return -1;
    }
    e->is_ours = strncmp (e->label, "ours", 4) == 0;
    if (count > 3 && parse_settings (e, fields[3], where))
        return -1;
    if (count > 4 && parse_meters (e, fields[4], where))
        return -1;
    return 0;
}

int peer_list_read (const char* path, PeerEntry* entries, int capacity)
{
    FILE* file = fopen (path, "r");
    if (file == NULL)
    {
        perror (path);
        return -1;
    }

    char line[8192];
    char where[PEER_URI + 32];
    int count = 0, line_number = 0, failed = 0;
    while (! failed && fgets (line, sizeof line, file) != NULL)
    {
        ++line_number;
        snprintf (where, sizeof where, "%s:%d", path, line_number);
        const char* content = trim (line);
        if (content[0] == '\0' || content[0] == '#')
            continue;
        /* Tested only on a line with content, so comments and blank lines after a full list are
           still accepted. */
        if (count == capacity)
        {
            fprintf (stderr, "%s: more than %d plug-ins\n", where, capacity);
            failed = 1;
        }
        else if (parse_line (line, &entries[count], where) == 0)
            ++count;
        else
            failed = 1;
    }
    fclose (file);
    return failed ? -1 : count;
}
