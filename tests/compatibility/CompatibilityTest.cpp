// What hosts see, compared byte for byte with the copies captured before the
// parameter and panel tables were introduced (see SnapshotMain.cpp for the
// command that regenerates them).
#include "HostSnapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
juce::String firstDifference (const juce::String& expected, const juce::String& actual)
{
    // Splitting drops the line breaks, so texts that differ just in line endings give an empty
    // result here although their bytes differ.
    const auto expectedLines = juce::StringArray::fromLines (expected);
    const auto actualLines = juce::StringArray::fromLines (actual);

    // Runs to the longer of the two. Indexing a StringArray past its end gives an empty string, so
    // a missing line shows up as an empty one.
    for (int i = 0; i < juce::jmax (expectedLines.size(), actualLines.size()); ++i)
        if (expectedLines[i] != actualLines[i])
            return "line " + juce::String (i + 1) + "\n  expected: " + expectedLines[i] + "\n  actual:   " + actualLines[i];
    return {};
}

void expectSameAsGolden (const juce::String& name, const juce::String& actual)
{
    const juce::File golden (juce::String (OMBRIVOX_GOLDEN_DIR) + "/" + name + ".txt");
    ASSERT_TRUE (golden.existsAsFile()) << golden.getFullPathName();

    juce::MemoryBlock expected;
    ASSERT_TRUE (golden.loadFileAsData (expected));

    // The UTF-8 size leaves out the terminating zero. Sizes are compared first, so memcmp cannot
    // read past the end of a shorter golden file.
    const auto size = (size_t) actual.getNumBytesAsUTF8();
    EXPECT_TRUE (expected.getSize() == size && std::memcmp (expected.getData(), actual.toRawUTF8(), size) == 0)
        << name << " differs at " << firstDifference (expected.toString(), actual);
}

std::vector<std::string> sections()
{
    std::vector<std::string> names;
    for (const auto& name : HostSnapshot::sectionNames())
        names.push_back (name.toStdString());
    return names;
}
} // namespace

class HostView : public ::testing::TestWithParam<std::string>
{
};

TEST_P (HostView, IsByteForByteWhatItWas)
{
    expectSameAsGolden (GetParam(), HostSnapshot::section (GetParam()));
}

// The test name drops the hyphen because GoogleTest accepts only letters, digits and underscores
// there: host-wrapper runs as hostwrapper. The golden file is still looked up as host-wrapper.txt.
INSTANTIATE_TEST_SUITE_P (Sections, HostView, ::testing::ValuesIn (sections()),
                          [] (const auto& info) { return juce::String (info.param).removeCharacters ("-").toStdString(); });

TEST (RenderToolView, IsByteForByteWhatItWas)
{
    expectSameAsGolden ("render-tool", HostSnapshot::renderTool (juce::File (OMBRIVOX_RENDER_TOOL)));
}
