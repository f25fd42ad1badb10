/*
 * Turns the command line into a ParsedOptions: one pass from left to right collects options and
 * loose file names, then the checks after the loop decide which kind of run they add up to. That
 * decision has to wait for the end because options and files may come in any order. The first
 * problem found stops the parse and leaves its message in the error field. No file is opened here
 * and no parameter name is looked up.
 */
#include "RenderOptions.h"

namespace
{
// Enough for any host's block; larger values only waste memory.
constexpr int largestBlockSize = 65536;

// Accepts digits alone, so signs, spaces and decimals fail and leave value untouched. Nine digits
// is the limit because 999999999 still fits an int, while ten digits might not. The empty check is
// needed since containsOnly is true for empty text.
bool parseWholeInt (const juce::String& text, int& value)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
        return false;

    value = text.getIntValue();
    return true;
}
} // namespace

juce::String renderUsage()
{
    // This text repeats values set elsewhere, such as the block default of 512 in RenderOptions
    // and the exit codes in RenderMain.cpp, so they must be changed together.
    return "Usage: ombrivox-render [options] IN OUT\n"
           "       ombrivox-render [options] --demo OUT\n"
           "       ombrivox-render [options] --list | --save-state FILE\n"
           "\n"
           "Runs a mono or stereo WAV, AIFF, FLAC or Ogg Vorbis file through Ombrivox at the\n"
           "file's sample rate.\n"
           "\n"
           "Options:\n"
           "  --block N           process in blocks of N samples (default 512)\n"
           "  --bits 16|24|32     output samples: 32-bit float (the default for WAV), or 16- or\n"
           "                      24-bit PCM (24 is the default for FLAC; Ogg Vorbis takes none)\n"
           "  --demo OUT          render a short built-in test signal instead of an input file\n"
           "  --state FILE        load a saved settings block\n"
           "  --param Name=value  set a parameter to a value from 0 to 1, after --state (repeatable)\n"
           "  --save-state FILE   write the settings as a saved settings block\n"
           "  --list              print every parameter: index, name, value and text\n"
           "  --help              print this text\n"
           "\n"
           "OUT ending in .aif or .aiff is written as AIFF (16 or 24 bits), in .flac as FLAC\n"
           "(16 or 24 bits), in .ogg as Ogg Vorbis at quality 6 (about 192 kbps for stereo at\n"
           "44.1 or 48 kHz), in .wav or nothing as WAV.\n"
           "An existing OUT is replaced only once the render has succeeded.\n"
           "Exit status: 0 done, 1 a file could not be read or written, 2 a bad command line,\n"
           "parameter or channel count.\n";
}

ParsedOptions parseRenderOptions (const juce::StringArray& arguments)
{
    ParsedOptions parsed;
    auto& options = parsed.options;
    juce::StringArray positional;

    // Returns a copy of parsed, so a failed parse still carries the options read up to that point.
    auto fail = [&parsed] (const juce::String& message) {
        parsed.error = message;
        return parsed;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];
        const bool hasValue = i + 1 < arguments.size();

        // False when the option is the last argument, which then falls through to the branch for
        // leading dashes and is reported as needing a value. Otherwise the next argument is taken
        // whatever it looks like: in "--state --list", "--list" is the path.
        auto takesValue = [&] (const char* option) { return arg == option && hasValue; };

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
        }
        else if (arg == "--list")
        {
            options.list = true;
        }
        else if (takesValue ("--block"))
        {
            // The ++i consumes the value, so arguments[i] in the message below is that same text.
            // The range is tested only if parsing succeeded.
            if (! parseWholeInt (arguments[++i], options.blockSize) || options.blockSize < 1 || options.blockSize > largestBlockSize)
                return fail ("--block takes a whole number of samples from 1 to " + juce::String (largestBlockSize) + ", not \"" + arguments[i] + "\"");
        }
        else if (takesValue ("--bits"))
        {
            const auto bits = arguments[++i];
            // Compared as text, so "016" is refused and getIntValue can only yield one of the
            // three sizes.
            if (bits != "16" && bits != "24" && bits != "32")
                return fail ("--bits takes 16, 24 or 32, not \"" + bits + "\"");
            options.bitsPerSample = bits.getIntValue();
        }
        else if (takesValue ("--demo"))
        {
            options.demo = true;
            options.outputPath = arguments[++i];
        }
        else if (takesValue ("--param"))
        {
            // Settings add up when the option is repeated, whereas for a path option the last one
            // given wins.
            options.parameterSettings.add (arguments[++i]);
        }
        else if (takesValue ("--state"))
        {
            options.statePath = arguments[++i];
        }
        else if (takesValue ("--save-state"))
        {
            options.saveStatePath = arguments[++i];
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            const bool known = arg == "--block" || arg == "--bits" || arg == "--demo" || arg == "--param"
                               || arg == "--state" || arg == "--save-state";
            return fail (known ? arg + " needs a value" : "unknown option " + arg);
        }
        else
        {
            positional.add (arg);
        }
    }

    // Help skips the file count checks below, but a bad option anywhere on the line has already
    // failed in the loop.
    if (options.help)
        return parsed;

    if (options.demo)
    {
        if (! positional.isEmpty())
            return fail ("--demo OUT takes no input file");
        return parsed;
    }

    if (positional.size() == 2)
    {
        options.inputPath = positional[0];
        options.outputPath = positional[1];
        return parsed;
    }

    // Runs that only list or save settings need no files, and the empty outputPath tells main to
    // stop before rendering.
    if (positional.isEmpty() && (options.list || options.saveStatePath.isNotEmpty()))
        return parsed;

    if (positional.size() == 1)
        return fail ("an input file needs an output file: ombrivox-render IN OUT");

    if (positional.size() > 2)
        return fail ("too many files: " + positional.joinIntoString (" "));

    // Reached with no files and neither --list nor --save-state, for example when only --param is
    // given.
    return fail ("nothing to do");
}
