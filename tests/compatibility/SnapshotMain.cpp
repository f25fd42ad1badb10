// Writes the snapshot sections the compatibility test compares with. To
// regenerate the committed copies after a change that is meant to alter what
// hosts see:
//   for s in parameters host-wrapper states renders panel; do
//       build/tests/ombrivox-host-snapshot $s > tests/compatibility/golden/$s.txt; done
//   build/tests/ombrivox-host-snapshot render-tool build/tools/ombrivox-render > tests/compatibility/golden/render-tool.txt
#include "HostSnapshot.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == "render-tool")
    {
        std::cout << HostSnapshot::renderTool (juce::File (argv[2])).toStdString();
        return 0;
    }

    if (argc != 2 || ! HostSnapshot::sectionNames().contains (argv[1]))
    {
        std::cerr << "usage: ombrivox-host-snapshot " << HostSnapshot::sectionNames().joinIntoString ("|")
                  << "\n       ombrivox-host-snapshot render-tool RENDER_TOOL\n";
        return 2;
    }

    std::cout << HostSnapshot::section (argv[1]).toStdString();
    return 0;
}
