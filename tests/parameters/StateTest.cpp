/*
 * These tests fix the format of the saved state block and the rules for reading it back. A block
 * is four marker bytes, a little-endian length of the text alone, one XML element holding 26
 * parameter values as attributes, and two zero bytes. The tests save one processor, often edit the
 * text or the raw bytes, and restore the result into another. They then compare all parameter
 * values bit for bit and look at the last changed parameter, which tells whether the restore
 * touched anything.
 */
#include "ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace ParameterTestSupport;

namespace
{
// The whole text of a state at the default settings, byte for byte.
const std::string defaultText =
    "<KTBOMBRSETTINGS HighFrequency=\"0.25\" LowFrequency=\"0.75\""
    " BassPre=\"0.5\" BassAttack=\"0.200000003\" BassRelease=\"0.5\" BassThreshold=\"0.300000012\""
    " BassRatio=\"0.300000012\" BassPost=\"0.5\""
    " MidPre=\"0.5\" MidAttack=\"0.100000001\" MidRelease=\"0.200000003\" MidThreshold=\"0.400000006\""
    " MidRatio=\"0.400000006\" MidPost=\"0.5\""
    " TreblePre=\"0.5\" TrebleAttack=\"0.100000001\" TrebleRelease=\"0.100000001\" TrebleThreshold=\"0.25\""
    " TrebleRatio=\"0.5\" TreblePost=\"0.5\""
    " Drive=\"0.25\" Shape=\"0.25\" SoftKnee=\"1\" Tape=\"1\" Bypass=\"0\" Level=\"0.5\"/>";

// Skips the 8 header bytes and leaves out the 2 closing zero bytes, 10 in all. The block must hold
// at least 10 bytes, because the subtraction is unsigned and would wrap to a huge length on a
// shorter one.
std::string textOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 10);
}

// A processor with every parameter moved away from its default.
void setEverything (OmbrivoxAudioProcessor& p, juce::Random& random)
{
    // Sets the parameters in ascending index order with one draw each, so a given seed gives the
    // same settings each time and index 25 is the last one changed.
    for (int i = 0; i < 26; ++i)
        set (p, i, random.nextFloat());
}

// Collects the values as 32-bit integers, so comparing two of these vectors is exact equality with
// no tolerance for rounding.
std::vector<std::uint32_t> valueBits (OmbrivoxAudioProcessor& p)
{
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < 26; ++i)
        bits.push_back (bitsOf (get (p, i)));
    return bits;
}

// Replaces one attribute's value text in a state text.
std::string withValue (std::string text, const std::string& attribute, const std::string& value)
{
    // The leading space anchors the match to a whole attribute name. The 3 covers the space, the
    // equals sign and the opening quote: for Tape the value starts 4 + 3 = 7 characters after the
    // match. The attribute must be present, since the search result is used unchecked.
    const auto start = text.find (" " + attribute + "=\"") + attribute.size() + 3;
    const auto end = text.find ('"', start);
    return text.replace (start, end - start, value);
}

std::string without (std::string text, const std::string& attribute)
{
    const auto start = text.find (" " + attribute + "=\"");
    // The inner search finds the opening quote and the outer one the closing quote after it. The
    // erased range runs from the leading space through the closing quote, 9 characters for
    // Tape=\"1\" with its space, so the remaining attributes stay separated by single spaces.
    const auto end = text.find ('"', text.find ('"', start) + 1);
    return text.erase (start, end + 1 - start);
}
} // namespace

TEST (SavedState, DefaultBlockByteForByte)
{
    OmbrivoxAudioProcessor p;
    const auto block = save (p);

    // Fatal on a mismatch, because the checks below index the block by this size. The 10 is 4
    // marker bytes, 4 length bytes and 2 closing zeros.
    ASSERT_EQ (block.getSize(), defaultText.size() + 10);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    const juce::uint8 magic[4] = { 0x56, 0x43, 0x32, 0x21 };
    EXPECT_EQ (std::memcmp (bytes, magic, 4), 0);
    // The length field counts the text only; neither the header nor the two closing zeros are
    // included.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), defaultText.size());
    EXPECT_EQ (textOf (block), defaultText);
    EXPECT_EQ (bytes[block.getSize() - 2], 0);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (SavedState, LayoutHoldsForAnySetting)
{
    juce::Random random (21);

    for (int round = 0; round < 50; ++round)
    {
        OmbrivoxAudioProcessor p;
        setEverything (p, random);
        const auto block = save (p);
        const auto text = textOf (block);
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());

        // The same four marker bytes as in the default block test, 56 43 32 21, read as one
        // little-endian number.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4) + 10, block.getSize());
        // The text must stay on one line, begin directly with the element, with no XML declaration
        // before it, and use one space between attributes. Random values vary the length of the
        // numbers, so this holds for more than the default text.
        EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
        EXPECT_EQ (text.rfind ("<KTBOMBRSETTINGS HighFrequency=\"", 0), 0u);
        EXPECT_EQ (text.substr (text.size() - 2), "/>");
        EXPECT_EQ (text.find ("  "), std::string::npos);
        EXPECT_EQ (bytes[block.getSize() - 2] | bytes[block.getSize() - 1], 0);
    }
}

// Hosts may hand over a block that still holds an older, longer state.
TEST (SavedState, ReplacesWhateverTheBlockHeld)
{
    OmbrivoxAudioProcessor p;
    juce::MemoryBlock block (4096);
    // The fill is neither zero nor part of the expected text, so any old byte left in place, or a
    // block not cut down from 4096 bytes, makes the comparison with a fresh save fail.
    block.fillWith (0xAB);
    p.getStateInformation (block);

    EXPECT_EQ (block, save (p));
}

TEST (SavedState, RoundTripIsExactFloatForFloat)
{
    juce::Random random (8);
    // Values at the edges of what nine significant digits must carry: the smallest subnormal and
    // smallest normal float, the float just below 1, values outside 0 to 1 and one close to the
    // largest float.
    const float awkward[] = { 1.0e-7f, 0.123456789f, std::numeric_limits<float>::denorm_min(), 0.99999994f,
                              -0.25f, 1.75f, 3.0e38f, std::numeric_limits<float>::min() };

    for (int round = 0; round < 40; ++round)
    {
        OmbrivoxAudioProcessor source;
        setEverything (source, random);
        // About one parameter in four gets an awkward value. Indexes 22 to 24 are left out because
        // they are switches, which a restore turns into plain on or off.
        for (int i = 0; i < 26; ++i)
            if (random.nextInt (4) == 0 && (i < 22 || i > 24))
                set (source, i, awkward[random.nextInt (8)]);

        const auto block = save (source);
        OmbrivoxAudioProcessor copy;
        restore (copy, block);

        EXPECT_EQ (valueBits (copy), valueBits (source));
        EXPECT_EQ (save (copy), block) << "a second save differs";
        // A full restore ends with Level, index 25, so the attributes are applied in parameter
        // order and not just in any order.
        EXPECT_EQ (copy.getLastChangedParameter(), 25);
    }
}

TEST (SavedState, NumberTexts)
{
    OmbrivoxAudioProcessor p;
    set (p, 20, 0.25f);
    set (p, 9, 0.2f);
    set (p, 24, 1.0f);
    set (p, 23, 0.0f);
    set (p, 1, 0.0f);
    set (p, 0, 1.0f);
    // Neither 1.0e-5 nor 123456789 has an exact float. The text shows the nearest float at nine
    // significant digits, hence 9.99999975e-06 for Shape and 123456792 for Level.
    set (p, 21, 1.0e-5f);
    set (p, 25, 123456789.0f);

    const auto text = textOf (save (p));
    for (const char* expected : { " Drive=\"0.25\"", " MidAttack=\"0.200000003\"", " Bypass=\"1\"", " Tape=\"0\"",
                                  " LowFrequency=\"0\"", " HighFrequency=\"1\"", " Shape=\"9.99999975e-06\"",
                                  " Level=\"123456792\"" })
        EXPECT_NE (text.find (expected), std::string::npos) << expected;
}

// A restore goes through setParameter: switches at 0.5 and above are on,
// values outside 0 to 1 are kept, text that is not a number reads 0.
TEST (SavedState, RestoreAppliesTheParameterRules)
{
    auto text = withValue (defaultText, "Tape", "0.5");
    text = withValue (text, "SoftKnee", "0.49");
    text = withValue (text, "Bypass", "2");
    text = withValue (text, "Level", "1.5");
    text = withValue (text, "Drive", "-3");
    text = withValue (text, "Shape", "abc");
    // The number may follow a space and may be followed by other characters: reading starts after
    // the space and stops at the first character that cannot belong to the number, so 0.625xyz
    // gives 0.625.
    text = withValue (text, "MidPre", " 0.75");
    text = withValue (text, "MidPost", "0.625xyz");
    text = withValue (text, "BassPre", "");
    text = withValue (text, "TreblePre", "1e-3");

    OmbrivoxAudioProcessor p;
    restore (p, stateBlock (text));

    EXPECT_EQ (get (p, 23), 1.0f);
    EXPECT_EQ (get (p, 22), 0.0f);
    EXPECT_EQ (get (p, 24), 1.0f);
    EXPECT_EQ (get (p, 25), 1.5f);
    EXPECT_EQ (get (p, 20), -3.0f);
    EXPECT_EQ (get (p, 21), 0.0f);
    EXPECT_EQ (get (p, 8), 0.75f);
    EXPECT_EQ (get (p, 13), 0.625f);
    EXPECT_EQ (get (p, 2), 0.0f);
    EXPECT_EQ (get (p, 14), 0.001f);
    EXPECT_EQ (p.getLastChangedParameter(), 25);
}

TEST (SavedState, MissingAttributesKeepTheirValues)
{
    OmbrivoxAudioProcessor p;
    // Tape is on by default, so starting from off separates a value that was kept from one that
    // was reset to its default. Drive is moved as well, but its attribute stays in the block and
    // must overwrite the 0.9.
    set (p, 23, 0.0f);
    set (p, 20, 0.9f);

    juce::Random random (4);
    OmbrivoxAudioProcessor source;
    setEverything (source, random);
    // The source has Tape on, the opposite of the receiving processor, so the final check would
    // notice if the removed attribute still had an effect.
    set (source, 23, 1.0f);

    restore (p, stateBlock (without (without (textOf (save (source)), "Tape"), "Level")));

    // Stops before Level and steps over Tape, the two attributes cut from the text; each other
    // parameter must equal the source exactly.
    for (int i = 0; i < 25; ++i)
    {
        if (i == 23)
            continue;
        EXPECT_EQ (get (p, i), get (source, i)) << i;
    }

    EXPECT_EQ (get (p, 23), 0.0f);
    EXPECT_EQ (get (p, 25), 0.5f);
    EXPECT_EQ (p.getLastChangedParameter(), 24) << "the last attribute found";
}

TEST (SavedState, ForeignAttributesAndOtherFormsAreRead)
{
    juce::Random random (9);
    OmbrivoxAudioProcessor source;
    setEverything (source, random);

    // The form JUCE's own copyXmlToBinary writes: declaration, then the element.
    juce::XmlElement xml ("KTBOMBRSETTINGS");
    // The parameter names serve as attribute names. The values go in as doubles and are written by
    // JUCE's own formatting, yet they must come back as the identical floats.
    for (int i = 0; i < 26; ++i)
        xml.setAttribute (name (source, i), static_cast<double> (get (source, i)));
    xml.setAttribute ("Colour", "red");
    juce::MemoryBlock frameworkBlock;
    juce::AudioProcessor::copyXmlToBinary (xml, frameworkBlock);

    OmbrivoxAudioProcessor p;
    restore (p, frameworkBlock);
    EXPECT_EQ (valueBits (p), valueBits (source));

    // Character references are read as XML reads them.
    OmbrivoxAudioProcessor references;
    auto referenced = textOf (save (source));
    // Inserting at size minus 2 puts the extra attribute just before the closing slash and
    // bracket, so the element stays well formed.
    referenced.insert (referenced.size() - 2, " Note=\"&#x41;&#66;&amp;&lt;\"");
    restore (references, stateBlock (referenced));
    EXPECT_EQ (valueBits (references), valueBits (source));

    // Text beyond ASCII in an attribute of its own is fine.
    OmbrivoxAudioProcessor r;
    auto foreign = textOf (save (source));
    foreign.insert (foreign.size() - 2, " Note=\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5\"");
    restore (r, stateBlock (foreign));
    EXPECT_EQ (valueBits (r), valueBits (source));

    // A few children under the element are ignored.
    OmbrivoxAudioProcessor q;
    auto text = textOf (save (source));
    // Swaps the self-closing end for an open tag, a child, an XML comment and a matching end tag.
    // The attributes themselves are untouched, so the values must be the same as before.
    text.replace (text.size() - 2, 2, "><Child a=\"1\"/><!-- note --></KTBOMBRSETTINGS>");
    restore (q, stateBlock (text));
    EXPECT_EQ (valueBits (q), valueBits (source));
}

// A length field longer than the bytes present: what is there is parsed, and
// it still counts when it holds the whole element.
TEST (SavedState, LengthBeyondTheBlock)
{
    juce::Random random (10);
    OmbrivoxAudioProcessor source;
    setEverything (source, random);
    const auto text = textOf (save (source));

    OmbrivoxAudioProcessor whole;
    // The field claims 1000 bytes more than the text has. The element is complete within the bytes
    // really present, so the restore has to succeed.
    restore (whole, stateBlock (text, static_cast<juce::int64> (text.size()) + 1000));
    EXPECT_EQ (valueBits (whole), valueBits (source));

    OmbrivoxAudioProcessor cut;
    const auto before = valueBits (cut);
    auto block = stateBlock (text, static_cast<juce::int64> (text.size()) + 1000);
    // Keeps the header and all but the last 40 characters of the text, so the element never
    // closes. The same length field that was tolerated above now belongs to a block that must be
    // refused.
    block.setSize (8 + text.size() - 40);
    restore (cut, block);
    EXPECT_EQ (valueBits (cut), before);
    // A processor on which nothing has been set reports -1, so this shows that no parameter was
    // set, not even to its old value.
    EXPECT_EQ (cut.getLastChangedParameter(), -1);
}

// Every damaged block leaves every parameter as it was, and records nothing.
TEST (SavedState, DamagedBlocksChangeNothing)
{
    juce::Random random (12);
    OmbrivoxAudioProcessor source;
    setEverything (source, random);
    const auto good = save (source);
    const auto text = textOf (good);

    std::vector<std::pair<const char*, juce::MemoryBlock>> damaged;
    damaged.push_back ({ "empty", juce::MemoryBlock() });
    damaged.push_back ({ "header only", juce::MemoryBlock (good.getData(), 8) });
    damaged.push_back ({ "one text byte, 9 bytes", juce::MemoryBlock (good.getData(), 9) });

    auto wrongMagic = good;
    // Changes only the first marker byte, from 0x56 to 0x57. The length and the text remain valid,
    // so the marker alone has to cause the refusal.
    static_cast<char*> (wrongMagic.getData())[0] = 0x57;
    damaged.push_back ({ "wrong magic", wrongMagic });

    damaged.push_back ({ "length 0", stateBlock (text, 0) });
    damaged.push_back ({ "negative length", stateBlock (text, -5) });
    // Every text ends with a quote, a slash and a bracket, so a length 3 short stops inside the
    // last value, before its closing quote, although the missing bytes are still in the block.
    damaged.push_back ({ "length cuts the text", stateBlock (text, static_cast<juce::int64> (text.size()) - 3) });
    damaged.push_back ({ "other tag", stateBlock ("<OTHERSETTINGS Drive=\"0.5\"/>") });
    damaged.push_back ({ "tag in other case", stateBlock ("<ktbombrsettings Drive=\"0.5\"/>") });
    damaged.push_back ({ "not XML", stateBlock ("Drive=0.5") });
    damaged.push_back ({ "unclosed element", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5\">") });
    damaged.push_back ({ "unquoted value", stateBlock ("<KTBOMBRSETTINGS Drive=0.5/>") });
    damaged.push_back ({ "unmatched quote", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5/>") });
    // The explicit length of 4 keeps the embedded zero bytes; built from the plain literal, the
    // string would end after the first character.
    damaged.push_back ({ "text in UTF-16", stateBlock (std::string ("<\0K\0", 4)) });
    // 29 is the full length of this text, so its last byte is the 0xF0, which announces a
    // four-byte character that the text does not contain.
    damaged.push_back ({ "invalid UTF-8 at the end", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5\"\xF0", 29) });

    // A UTF-8 lead byte just before the end of the text: JUCE's reader would
    // step over the end of its copy.
    const juce::uint8 leadByteAtEnd[] = { 0x56, 0x43, 0x32, 0x21, 0x21, 0x00, 0x00, 0x00, '<', 'K', 'T', 'B', 'O', 'M', 'B', 'R',
                                          'S', 'E', 'T', 'T', 'I', 'N', 'G', 'S', ' ', 'D', 'r', 'i', 'v', 'e', '=', '"',
                                          '0', '.', '5', ';', '\'', 0xFF, 0x7F, 0x00, 0x00, 0xFE, '"', '/', '>', 0xF0, 0, 0 };
    damaged.push_back ({ "lead byte at the end", juce::MemoryBlock (leadByteAtEnd, sizeof (leadByteAtEnd)) });
    // JUCE's reader would step past the end of its copy on these.
    damaged.push_back ({ "hexadecimal reference at the end of the content", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5\">&#x1") });
    damaged.push_back ({ "hexadecimal reference at the end of a value", stateBlock ("<KTBOMBRSETTINGS Drive=\"&#X") });

    // JUCE's reader would loop for ever on these.
    damaged.push_back ({ "document type with entities",
                         stateBlock ("<!DOCTYPE s [<!ENTITY v \"0.MidRatio3\"\xDA\x8E;\" Chape=\"`&#49;.25\"Level=\"0&aup;>inf]>"
                                     "<KTBOMBRSETTINGS Drive=\"q&v;\" ShLevelape=\"`&#49;.25\"Level=\"0`&up;\"/>") });
    // A document type is refused even when it defines no entities and the element after it is well
    // formed.
    damaged.push_back ({ "document type", stateBlock ("<!DOCTYPE s><KTBOMBRSETTINGS Drive=\"0.5\"/>") });
    damaged.push_back ({ "instruction inside the element", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5\"><?x?>0</KTBOMBRSETTINGS>") });
    damaged.push_back ({ "instruction after the element's start", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5\"><a/><?x?>0</KTBOMBRSETTINGS>") });
    // 0xC3 must be followed by a continuation byte, but the next byte is the closing quote. The
    // later Level attribute is intact and still must not be applied: a block is taken as a whole
    // or not at all.
    damaged.push_back ({ "invalid UTF-8 in a value", stateBlock ("<KTBOMBRSETTINGS Drive=\"0.5\xC3\" Level=\"0.1\"/>") });

    // Each block gets a fresh processor, so a change made by one case cannot hide or cause a
    // failure in the next.
    for (const auto& [what, block] : damaged)
    {
        OmbrivoxAudioProcessor p;
        const auto before = valueBits (p);
        restore (p, block);
        EXPECT_EQ (valueBits (p), before) << what;
        EXPECT_EQ (p.getLastChangedParameter(), -1) << what;
    }

    OmbrivoxAudioProcessor p;
    // A null pointer with a size of zero or below must be accepted without being read and without
    // recording a change.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (nullptr, -1);
    EXPECT_EQ (p.getLastChangedParameter(), -1);
}

// A number that is not finite must not reach the signal path: that attribute
// leaves its parameter as it was, the rest of the block still applies.
TEST (SavedState, NonFiniteNumbersLeaveTheirParameterAlone)
{
    // Long exponents that still fit are read as usual.
    {
        OmbrivoxAudioProcessor p;
        // Leading zeros in an exponent do not make it too large: 5e-000000001 is 0.5 and
        // 0.000000025e+007 is 0.25. Only the value counts, not the number of digits.
        restore (p, stateBlock (withValue (withValue (defaultText, "Drive", "5e-000000001"), "Shape", "0.000000025e+007")));
        EXPECT_EQ (get (p, 20), 0.5f);
        EXPECT_EQ (get (p, 21), 0.25f);
    }

    // Some of these are finite as doubles and still must be refused: 1e39 and -3.5e38 fit a double
    // but exceed the largest float, about 3.4e38, and would become infinite as parameters.
    for (const char* bad : { "nan", "NaN", "-nan", "inf", "-inf", "INF", "1e999", "-1e999", "1e39", "-3.5e38",
                             // exponents too long for JUCE's reader (its int would overflow)
                             "1e9992000000", "0.5E+12345678901", " -2.e-00000099999999999", ".5e99999999999999999999" })
    {
        auto text = withValue (defaultText, "BassRatio", bad);
        text = withValue (text, "Drive", "0.75");

        OmbrivoxAudioProcessor p;
        // 0.125 differs from the BassRatio default of about 0.3, so the check also fails if a bad
        // number resets the parameter instead of leaving it alone.
        set (p, 6, 0.125f);
        restore (p, stateBlock (text));

        EXPECT_EQ (get (p, 6), 0.125f) << bad;
        EXPECT_EQ (get (p, 20), 0.75f) << bad;
        EXPECT_EQ (p.getLastChangedParameter(), 25) << bad;
    }
}

// JUCE's XML reader recurses once per nesting level: a small block nesting
// thousands of elements would overflow the stack. Such a block is damaged.
TEST (SavedState, DeeplyNestedTextIsRejectedWithoutCrashing)
{
    // Builds a well-formed element with the given number of nested children. Each level adds 7
    // characters, so a depth of 200000 makes about 1.4 million bytes, and depth is the only thing
    // wrong with it.
    auto nested = [] (int depth) {
        std::string text = "<KTBOMBRSETTINGS Drive=\"0.75\">";
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text + "</KTBOMBRSETTINGS>";
    };

    OmbrivoxAudioProcessor shallow;
    restore (shallow, stateBlock (nested (100)));
    // The text carries Drive 0.75 against a default of 0.25, so the value alone tells an applied
    // block from a refused one.
    EXPECT_EQ (get (shallow, 20), 0.75f);

    OmbrivoxAudioProcessor deep;
    restore (deep, stateBlock (nested (200000)));
    EXPECT_EQ (get (deep, 20), 0.25f);
    EXPECT_EQ (deep.getLastChangedParameter(), -1);
}

// Only the parameters are saved and restored: solo flags and the metering
// history stay as they are.
TEST (SavedState, RestoreLeavesSoloAndMeteringAlone)
{
    OmbrivoxAudioProcessor p;
    prepare (p, 2, 44100.0, 64);
    p.setSolo (1, true);

    juce::AudioBuffer<float> buffer (2, 64);
    testsignal::Random noise (2);
    fillNoise (buffer, noise);
    processLocked (p, buffer);
    // The record and the count are taken after audio has run, so there is real metering data that
    // a restore could disturb. Passing false reads the count without clearing it, which is why it
    // can be read again afterwards.
    const auto record = p.getDisplayData (249);
    const int count = p.getNewDataCount (false);

    juce::Random values (13);
    OmbrivoxAudioProcessor source;
    setEverything (source, values);
    restore (p, save (source));

    EXPECT_TRUE (p.getSolo (1));
    EXPECT_FALSE (p.getSolo (0));
    EXPECT_EQ (p.getNewDataCount (false), count);
    const auto after = p.getDisplayData (249);
    EXPECT_EQ (std::memcmp (&record, &after, sizeof (DisplayData)), 0);
    // Confirms that the restore really took effect; without this the checks above would also pass
    // if the block had been refused.
    EXPECT_EQ (textOf (save (p)), textOf (save (source)));
}
