/*
 * Keeps a checked catalogue as one binary file whose name and header both carry a hash of the
 * content it came from. Load works out that key, tries Read and then ImagesPresent, and falls back
 * to ContentLoader when either says no, writing the result out for the next start. Writer and
 * Reader must go through the same fields in the same order, since the bytes carry no field names.
 * A problem with the cache is not reported: it costs a full load and nothing more.
 */
#include "core/CatalogueCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/CacheFolder.h"
#include "platform/FastHash.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMagic = 0x54435651;  // "QVCT"
// Raise this when the order or meaning of the written fields changes. Read refuses a file with
// another number, and the catalogue is then loaded in full and written again.
constexpr uint32_t kVersion = 2;         // 2: levels carry their grade and tricks

// A field added to these must be written and read below as well; their sizes give it away
// (the sizes are the 64-bit desktop's; the check is enough on one).
static_assert(sizeof(void*) != 8 || (sizeof(PicturePart) == 128 && sizeof(LevelContent) == 120 &&
                                     sizeof(PackContent) == 104 && sizeof(SetContent) == 88 &&
                                     sizeof(Catalogue) == 48),
              "the catalogue's records changed: keep CatalogueCache's Write and Read in step");

// Appends values to one growing buffer in the machine's own byte order, with no padding or tags
// between them.
class Writer {
  public:
    std::vector<uint8_t> bytes;
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    // The length goes first, so a string may hold any byte. "COMING SOON" takes 4 + 11 = 15 bytes.
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void Level(const LevelContent& l) {
        U32(static_cast<uint32_t>(l.puzzleLines.size()));
        for (const std::string& line : l.puzzleLines) Str(line);
        I32(l.difficulty);
        Str(l.category);
        I32(l.grade);
        U32(static_cast<uint32_t>(l.tricks.size()));
        for (const std::string& trick : l.tricks) Str(trick);
        U32(static_cast<uint32_t>(l.picture.size()));
        for (const PicturePart& p : l.picture) {
            I32(static_cast<int32_t>(p.kind));
            Str(p.value);
            Str(p.face);
            F32(p.fontSize);
            for (float c : {p.color.r, p.color.g, p.color.b, p.color.a}) F32(c);
            // Reader::Level takes these seven floats back one by one in this order; swapping two
            // here would swap them in the loaded picture without any read failing.
            for (float v :
                 {p.position.x, p.position.y, p.rotation, p.scale.x, p.scale.y, p.rect.x, p.rect.y})
                F32(v);
            I32(static_cast<int32_t>(p.alignment));
        }
    }
};

// Reads what Writer wrote; any read past the end fails it all.
class Reader {
  public:
    // The bytes are borrowed, so the buffer must outlive the Reader. After the first failed read
    // ok_ stays false and the numeric reads give 0, which lets callers check once after a run of
    // reads.
    Reader(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}
    bool ok() const { return ok_; }
    bool done() const { return p_ == end_; }
    uint32_t U32() {
        uint32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    int32_t I32() {
        int32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    float F32() {
        float v = 0;
        Raw(&v, 4);
        return v;
    }
    std::string Str() {
        uint32_t n = U32();
        // The length is held against the bytes left before the string is made, so a wrong length
        // cannot ask for a huge allocation.
        if (!ok_ || static_cast<size_t>(end_ - p_) < n) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    // A count of records that the bytes left could hold, else a failure.
    uint32_t Count() {
        // A record takes at least one byte, so a count above the bytes left must be wrong. A count
        // of 5000 with 300 bytes left fails and gives 0, and the caller's loop does not start.
        uint32_t n = U32();
        if (n > static_cast<size_t>(end_ - p_)) ok_ = false;
        return ok_ ? n : 0;
    }
    LevelContent Level() {
        LevelContent l;
        for (uint32_t i = 0, n = Count(); i < n; ++i) l.puzzleLines.push_back(Str());
        l.difficulty = I32();
        l.category = Str();
        l.grade = I32();
        for (uint32_t i = 0, n = Count(); i < n && ok_; ++i) l.tricks.push_back(Str());
        for (uint32_t i = 0, n = Count(); i < n && ok_; ++i) {
            PicturePart p;
            p.kind = static_cast<PicturePartKind>(I32());
            p.value = Str();
            p.face = Str();
            p.fontSize = F32();
            // Braces evaluate their entries from left to right, so the four reads come in the
            // order r, g, b, a. Arguments in round brackets would have no such order.
            p.color = {F32(), F32(), F32(), F32()};
            p.position.x = F32();
            p.position.y = F32();
            p.rotation = F32();
            p.scale.x = F32();
            p.scale.y = F32();
            p.rect.x = F32();
            p.rect.y = F32();
            p.alignment = static_cast<TextAlign>(I32());
            l.picture.push_back(std::move(p));
        }
        return l;
    }

  private:
    void Raw(void* out, size_t n) {
        if (!ok_ || static_cast<size_t>(end_ - p_) < n) {
            ok_ = false;
            return;
        }
        std::memcpy(out, p_, n);
        p_ += n;
    }
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    bool ok = fstat(fileno(f), &st) == 0;
    if (ok) {
        // Resizing replaces the size left by an earlier file, so ContentKey can use one buffer for
        // all its files.
        out.resize(static_cast<size_t>(st.st_size));
        // The file is read as a single item, so a short read gives 0 and fails. An empty file
        // would give 0 as well and is accepted beforehand.
        ok = out.empty() || std::fread(out.data(), out.size(), 1, f) == 1;
    }
    std::fclose(f);
    return ok;
}

// What the catalogue is made of: the level files (names and bytes) and where images are looked
// for. Empty when a file cannot be read (the loader then reports it).
std::string ContentKey(const std::string& contentDir, const std::string& assetsDir) {
    const fs::path folder = fs::path(contentDir) / "levels";
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) return {};
    // A folder is listed in no fixed order; without the sort the same files could give different
    // keys.
    std::sort(files.begin(), files.end());
    // Each hash is the seed of the next, so the key depends on the assets path, on every file name
    // and on every file's bytes. Renaming a level file therefore changes the key too.
    uint64_t h = FastHash(assetsDir.data(), assetsDir.size());
    std::vector<uint8_t> bytes;
    for (const fs::path& file : files) {
        std::string name = file.filename().string();
        h = FastHash(name.data(), name.size(), h);
        if (!ReadFile(file.string(), bytes)) return {};
        h = FastHash(bytes.data(), bytes.size(), h);
    }
    return HashHex(h) + "-" + std::to_string(files.size());
}

// Layout: magic, version, key, the sets with their packs and bonus levels, then an 8-byte hash of
// everything before it. dailyLevels is left out because Read can rebuild it from the daily packs.
void Write(const Catalogue& c, const std::string& key, const std::string& path) {
    Writer w;
    w.U32(kMagic);
    w.U32(kVersion);
    w.Str(key);
    w.U32(static_cast<uint32_t>(c.sets.size()));
    for (const SetContent& set : c.sets) {
        w.I32(static_cast<int32_t>(set.name));
        w.Str(set.file);
        w.U32(static_cast<uint32_t>(set.packs.size()));
        for (const PackContent& pack : set.packs) {
            w.Str(pack.id);
            w.Str(pack.name);
            w.I32(static_cast<int32_t>(pack.style));
            w.I32(pack.coinPrice);
            w.I32(pack.trophyPrice);
            w.U32(static_cast<uint32_t>(pack.levels.size()));
            for (const LevelContent& level : pack.levels) w.Level(level);
        }
        w.U32(static_cast<uint32_t>(set.bonusLevels.size()));
        for (const LevelContent& level : set.bonusLevels) w.Level(level);
    }
    uint64_t sum = FastHash(w.bytes.data(), w.bytes.size());
    w.Raw(&sum, 8);

    std::error_code ec;
    // The error is not looked at: without the folder the open below fails and Write gives up.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Written aside and renamed into place, so a reader never sees half a file.
    std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // counts as well, since the last buffered bytes may reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

bool Read(const std::string& path, const std::string& key, Catalogue& out) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes) || bytes.size() < 8) return false;
    uint64_t sum;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    // The hash is compared before any field is read, so a cut or altered file is normally turned
    // away here.
    if (sum != FastHash(bytes.data(), bytes.size() - 8)) return false;
    Reader r(bytes.data(), bytes.data() + bytes.size() - 8);
    // The order matters: each read moves the Reader on, and || stops at the first mismatch.
    if (r.U32() != kMagic || r.U32() != kVersion || r.Str() != key) return false;
    Catalogue c;
    for (uint32_t s = 0, sets = r.Count(); s < sets && r.ok(); ++s) {
        SetContent set;
        set.name = static_cast<LevelSetName>(r.I32());
        set.file = r.Str();
        for (uint32_t p = 0, packs = r.Count(); p < packs && r.ok(); ++p) {
            PackContent pack;
            pack.id = r.Str();
            pack.name = r.Str();
            pack.style = static_cast<LevelPackStyle>(r.I32());
            pack.coinPrice = r.I32();
            pack.trophyPrice = r.I32();
            for (uint32_t l = 0, n = r.Count(); l < n && r.ok(); ++l)
                pack.levels.push_back(r.Level());
            set.packs.push_back(std::move(pack));
        }
        for (uint32_t b = 0, n = r.Count(); b < n && r.ok(); ++b)
            set.bonusLevels.push_back(r.Level());
        c.sets.push_back(std::move(set));
    }
    // Bytes left over mean that Write and Read disagree on the layout. The number of sets is
    // checked before the daily set is asked for below.
    if (!r.ok() || !r.done() || c.sets.size() != static_cast<size_t>(kNumLevelSetNames))
        return false;
    for (const PackContent& pack : c.set(LevelSetName::DailyPuzzles).packs)
        c.dailyLevels.insert(c.dailyLevels.end(), pack.levels.begin(), pack.levels.end());
    // The caller's catalogue is touched only here, after every check has passed.
    out = std::move(c);
    return true;
}

// Every image the pictures name is still there.
bool ImagesPresent(const Catalogue& c, const std::string& assetsDir) {
    // A set, so an image used by many levels is looked up once.
    std::set<std::string> images;
    auto collect = [&](const LevelContent& level) {
        for (const PicturePart& part : level.picture)
            if (part.kind == PicturePartKind::Image) images.insert(part.value);
    };
    for (const SetContent& set : c.sets) {
        for (const PackContent& pack : set.packs)
            for (const LevelContent& level : pack.levels) collect(level);
        for (const LevelContent& level : set.bonusLevels) collect(level);
    }
    struct stat st {};
    return std::all_of(images.begin(), images.end(), [&](const std::string& image) {
        return stat((assetsDir + "/" + image).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    });
}

}  // namespace

CatalogueLoadResult CatalogueCache::Load(const std::string& contentDir,
                                         const std::string& assetsDir,
                                         const std::string& cacheRoot) {
    const std::string folder = CacheFolder::ForThisBuild(cacheRoot);
    // An empty key turns the cache off for both reading and writing. It comes from an empty folder
    // name or from level files that could not be listed or read.
    const std::string key = folder.empty() ? "" : ContentKey(contentDir, assetsDir);
    const std::string path = folder + "/catalogue-" + key + ".qc";
    if (!key.empty()) {
        CatalogueLoadResult cached;
        Catalogue catalogue;
        if (Read(path, key, catalogue) && ImagesPresent(catalogue, assetsDir)) {
            cached.catalogue = std::move(catalogue);
            return cached;
        }
    }
    CatalogueLoadResult loaded = ContentLoader::LoadCatalogue(contentDir, assetsDir);
    // A catalogue with an error is not kept, so its message is worked out again at each start.
    if (loaded.ok() && !key.empty()) Write(*loaded.catalogue, key, path);
    return loaded;
}

}  // namespace quorvel
