#pragma once
// The shipped catalogue repeated into a data root of its own: every playable pack of every set
// appears `times` times (at most `maxPacks` packs a set when that is above 0), each copy with its
// own pack ids and answers, so the copies load through the same strict checks as shipped content.
// Layouts, names, settings and assets are links to the source tree.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvel::bench {

namespace catalogue_copies {

using nlohmann::json;

// Two letters naming copy k (AA, AB, ...): answers stay letters only.
inline std::string Code(int k) {
    std::string code(2, 'A');
    code[0] = static_cast<char>('A' + (k / 26) % 26);
    code[1] = static_cast<char>('A' + k % 26);
    return code;
}

// A copy's answer differs from every other: a short line of its own, or, on a full three-line
// answer, its code added to the shortest line.
inline void MakeUnique(json& level, int k) {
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

inline json Repeat(const json& set, int times, size_t maxPacks) {
    json out = set;
    const json& packs = set["packs"];
    // The last pack stays last: the coming-soon pack, or the daily set's short last pack.
    size_t body = packs.size() - 1;
    json all = json::array();
    for (int k = 0; k < times; ++k)
        for (size_t p = 0; p < body; ++p) {
            if (maxPacks > 0 && all.size() + 1 >= maxPacks) break;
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

}  // namespace catalogue_copies

inline void WriteCatalogueCopies(int times, size_t maxPacks, const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    fs::path source(QUORVEL_SOURCE_DIR);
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
        nlohmann::json set = nlohmann::json::parse(in);
        std::ofstream(out / "content" / "levels" / entry.path().filename())
            << catalogue_copies::Repeat(set, times, maxPacks).dump(1);
    }
}

}  // namespace quorvel::bench
