// Writes a data root whose catalogue is the shipped one repeated: every playable pack of every
// set appears `times` times, each copy with its own pack ids and answers, so the copies load
// through the same strict checks as shipped content. Layouts, names, settings and assets are
// links to the source tree. Run the game on it with QUORVEL_DATA_ROOT=OUT.
//
//   quorvel_make_catalogue TIMES OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/ContentLoader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Two letters naming copy k (AA, AB, ...): answers stay letters only.
std::string Code(int k) {
    std::string code(2, 'A');
    code[0] = static_cast<char>('A' + (k / 26) % 26);
    code[1] = static_cast<char>('A' + k % 26);
    return code;
}

// A copy's answer differs from every other: a short line of its own, or, on a full three-line
// answer, its code added to the shortest line.
void MakeUnique(json& level, int k) {
    json& answer = level["answer"];
    if (answer.size() < 3) {
        answer.push_back("COPY " + Code(k));
        return;
    }
    size_t shortest = 0;
    for (size_t i = 1; i < answer.size(); ++i)
        if (answer[i].get<std::string>().size() < answer[shortest].get<std::string>().size())
            shortest = i;
    answer[shortest] = answer[shortest].get<std::string>() + " " + Code(k);
}

json Repeat(const json& set, int times) {
    json out = set;
    const json& packs = set["packs"];
    // The last pack stays last: the coming-soon pack, or the daily set's short last pack.
    size_t body = packs.size() - 1;
    json all = json::array();
    for (int k = 0; k < times; ++k)
        for (size_t p = 0; p < body; ++p) {
            json pack = packs[p];
            if (k > 0) {
                pack["id"] = pack["id"].get<std::string>() + "_copy" + std::to_string(k);
                for (json& level : pack["levels"]) MakeUnique(level, k);
            }
            all.push_back(pack);
        }
    all.push_back(packs[body]);
    out["packs"] = all;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: quorvel_make_catalogue TIMES OUT_DIR\n");
        return 2;
    }
    int times = std::atoi(argv[1]);
    fs::path source(QUORVEL_SOURCE_DIR);
    fs::path out = fs::absolute(argv[2]);
    fs::remove_all(out);
    fs::create_directories(out / "content" / "levels");
    fs::create_directory_symlink(source / "assets", out / "assets");
    for (const auto& entry : fs::directory_iterator(source / "content")) {
        if (entry.path().filename() == "levels") continue;
        fs::path link = out / "content" / entry.path().filename();
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), link);
        else
            fs::create_symlink(entry.path(), link);
    }
    for (const auto& entry : fs::directory_iterator(source / "content" / "levels")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        json set = json::parse(in);
        std::ofstream(out / "content" / "levels" / entry.path().filename())
            << Repeat(set, times).dump(1);
    }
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
