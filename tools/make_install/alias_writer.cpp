// The ten ".def" alias files.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

bool WriteAliasFiles(const std::filesystem::path& dir) {
    using namespace synthetic;
    struct DefFile {
        const char* name;
        std::string text;
    };
    const std::string header = "# id {alias, alias, ...} hue\n";
    const DefFile kFiles[] = {
        // Sound 0 has no samples: it plays note 1 or note 2 instead.
        {"sound.def", header + "0 {1, 2} 0\n"},
        // Gump 100 is not in the gump art: the panel stands in for it. A worn picture 50501 is
        // missing too: the cloak's picture stands in for it, in a green.
        {"gump.def", header + "100 {1} 0\n50501 {50500} 68\n"},
        {"anim1.def", header},
        {"anim2.def", header},
        {"anim3.def", header},
        {"anim4.def", header},
        // A static with no art of its own shows as a tree or a rock, hued.
        {"art.def", header + std::to_string(0x4000 + 50) + " {" + std::to_string(0x4000 + kStaticTree) +
                        ", " + std::to_string(0x4000 + kStaticRock) + "} 33  # missing static\n"},
        {"texterr.def", header + "50 {1} 0\n"},
        // Body 990 has no animation of its own: it is drawn as the human, in a pale hue.
        {"body.def", header + "1000 {0} 0\n990 {400} 33\n"},
        {"corpse.def", header},
    };
    for (const DefFile& file : kFiles)
        if (!WriteTextFile(dir / file.name, file.text)) return false;
    return true;
}
