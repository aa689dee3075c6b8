// Writes a data root whose catalogue is the shipped one repeated (see CatalogueCopies.h) and
// checks that it loads. Run the game on it with QUORVEL_DATA_ROOT=OUT.
//
//   quorvel_make_catalogue TIMES OUT_DIR [MAX_PACKS_A_SET]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/side/CatalogueCopies.h"
#include "core/ContentLoader.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if ((argc != 3 && argc != 4) || std::atoi(argv[1]) < 1 ||
        (argc == 4 && std::atoi(argv[3]) < 2)) {
        std::fprintf(stderr, "usage: quorvel_make_catalogue TIMES OUT_DIR [MAX_PACKS_A_SET]\n");
        return 2;
    }
    fs::path out = fs::absolute(argv[2]);
    quorvel::bench::WriteCatalogueCopies(
        std::atoi(argv[1]), argc == 4 ? static_cast<size_t>(std::atoi(argv[3])) : 0, out);
    quorvel::CatalogueLoadResult loaded = quorvel::ContentLoader::LoadCatalogue(
        (out / "content").string(), (out / "assets").string());
    if (!loaded.ok()) {
        std::fprintf(stderr, "the generated catalogue does not load: %s\n", loaded.error.c_str());
        return 1;
    }
    size_t levels = 0;
    for (const auto& set : loaded.catalogue->sets) {
        for (const auto& pack : set.packs) levels += pack.levels.size();
        levels += set.bonusLevels.size();
    }
    std::printf("%zu levels in %s\n", levels, out.c_str());
    return 0;
}
