// Checks the browser build's libraries end to end: a window and renderer, text through SDL2_ttf
// with HarfBuzz and FreeType (including the colour emoji font's PNG bitmaps), a PNG through
// SDL2_image, a WAV through SDL2_mixer, SQLite in memory and utf8proc. Every result is drawn and
// printed; the page's title becomes "probe: ok" or "probe: fail" so a driver can wait for it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <sqlite3.h>
#include <utf8proc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One result, added by Check and later drawn by Frame as one row, pale when it passed and red when
// it failed.
struct Line {
    std::string text;
    bool ok;
};

// These are globals because the browser calls Frame without arguments, and goes on doing so after
// main has returned.
SDL_Renderer* renderer = nullptr;
TTF_Font* font = nullptr;
TTF_Font* emojiFont = nullptr;
SDL_Texture* image = nullptr;
std::vector<Line> lines;
bool allOk = true;

// Records a result for the canvas, prints it to the console and folds it into allOk, which stays
// false after the first failure. All calls must come before the first frame, since Frame turns the
// lines into textures only once.
void Check(bool ok, const std::string& text) {
    lines.push_back({text, ok});
    allOk = allOk && ok;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", text.c_str());
}

std::string SqliteCheck() {
    sqlite3* db = nullptr;
    // An empty result cannot match the text main expects, so a failure here shows up as a failed
    // check.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return {};
    std::string result;
    // The return code is not needed: if the table or its rows are missing, the query below cannot
    // give the expected text.
    sqlite3_exec(db, "CREATE TABLE t(v TEXT); INSERT INTO t VALUES('stored'), ('kept');", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT group_concat(v, '+'), sqlite_version() FROM t", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // The texts belong to the statement and are gone once it is finalized, so they are copied
        // into result first.
        result = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + " in " +
                 reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    }
    // Finalizing must come before closing, because sqlite3_close refuses while a statement is
    // still open. A null statement is fine here.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Returns a texture the caller owns, or null when the text cannot be rendered. The surface can be
// freed at once because the texture holds its own copy of the pixels.
SDL_Texture* Text(TTF_Font* face, const char* utf8, SDL_Color color) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face, utf8, color);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

// With h left at 0 the texture keeps its own size; otherwise it is scaled to that height with its
// proportions kept: 200x100 drawn at h = 50 becomes 100x50. The texture must not be null, which
// Frame checks before each call.
void Draw(SDL_Texture* texture, int x, int y, int h = 0) {
    int w = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &th);
    if (h > 0) {
        w = w * h / th;
        th = h;
    }
    SDL_Rect to{x, y, w, th};
    SDL_RenderCopy(renderer, texture, nullptr, &to);
}

void Frame() {
    SDL_Event event;
    // The events are not used, but the queue has to be emptied every frame.
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 24, 32, 56, 255);
    SDL_RenderClear(renderer);
    // Made on the first frame and kept. Null entries stay in the list so that rows keep their
    // places, and the emoji texture is always last, which the drawing below relies on.
    static std::vector<SDL_Texture*> textures;
    if (textures.empty()) {
        for (const Line& line : lines)
            textures.push_back(
                Text(font, line.text.c_str(),
                     line.ok ? SDL_Color{230, 240, 255, 255} : SDL_Color{255, 90, 90, 255}));
        textures.push_back(
            Text(emojiFont, "\xF0\x9F\x8D\x8E\xF0\x9F\x9A\x80", {255, 255, 255, 255}));
    }
    // Rows are 26 pixels apart, and the loop stops short of the last texture, the emoji. The nine
    // checks take y from 16 to 250, so the picture spans 258 to 386 of the 400-pixel canvas; a
    // tenth check would push it past the bottom.
    int y = 16;
    for (size_t i = 0; i + 1 < textures.size(); ++i) {
        if (textures[i]) Draw(textures[i], 16, y);
        y += 26;
    }
    if (image) Draw(image, 16, y + 8, 128);
    if (textures.back()) Draw(textures.back(), 170, y + 8, 96);
    SDL_RenderPresent(renderer);
    // The title is set once, after the first present, so a driver that waits for it finds the
    // results already drawn.
    static bool reported = false;
    if (!reported) {
        reported = true;
        if (allOk)
            EM_ASM(document.title = 'probe: ok');
        else
            EM_ASM(document.title = 'probe: fail');
    }
}

// The game's store runs in WAL mode on a file: the shared-memory index has to work on the browser's
// file system too, and the data must read back after the connection is closed.
std::string SqliteFileCheck() {
    // The table is created without IF NOT EXISTS, so the file must be new. Emscripten's default
    // file system lives in memory and starts empty with each page load.
    const char* path = "/tmp/probe.db";
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK) return std::string("open: ") + sqlite3_errmsg(db);
    std::string mode;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    int rc = sqlite3_exec(
        db, "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT); INSERT INTO kv VALUES('coins', '250');",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection and has to be copied before the close.
        std::string error = std::string("write: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return error;
    }
    int logFrames = -1, checkpointed = -1;
    // Moves everything from the log into the database file and cuts the log to nothing, which
    // exercises the shared-memory index as well.
    rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                   &checkpointed);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return "checkpoint: " + std::to_string(rc);
    std::string value;
    // A new connection, so that the value comes from the file and not from the first one's cache.
    if (sqlite3_open(path, &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = 'coins'", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return mode + ", read back " + value;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::printf("FAIL SDL_Init: %s\n", SDL_GetError());
        // Frame never runs on this path, so the title has to be set here or a driver would wait
        // forever.
        EM_ASM(document.title = 'probe: fail');
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 480, 400, 0);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    if (renderer) SDL_GetRendererInfo(renderer, &info);
    SDL_version linked;
    SDL_GetVersion(&linked);
    Check(renderer != nullptr,
          "SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
              std::to_string(linked.patch) + " " + SDL_GetCurrentVideoDriver() + ", " +
              (renderer ? info.name : SDL_GetError()));

    TTF_Init();
    font = TTF_OpenFont("/assets/Montserrat-SemiBold.ttf", 18);
    emojiFont = TTF_OpenFont("/assets/NotoColorEmoji.ttf", 109);
    int hbMajor = 0, hbMinor = 0, hbPatch = 0, ftMajor = 0, ftMinor = 0, ftPatch = 0;
    TTF_GetHarfBuzzVersion(&hbMajor, &hbMinor, &hbPatch);
    TTF_GetFreeTypeVersion(&ftMajor, &ftMinor, &ftPatch);
    // Every row is drawn with this font, so nothing could be shown without it and the probe ends
    // here. A missing emoji font is only recorded as a failed check.
    if (!font) {
        std::printf("FAIL font: %s\n", TTF_GetError());
        EM_ASM(document.title = 'probe: fail');
        return 1;
    }
    Check(true, "TTF: HarfBuzz " + std::to_string(hbMajor) + "." + std::to_string(hbMinor) + "." +
                    std::to_string(hbPatch) + ", FreeType " + std::to_string(ftMajor) + "." +
                    std::to_string(ftMinor) + "." + std::to_string(ftPatch));
    Check(emojiFont != nullptr,
          std::string("colour emoji font ") + (emojiFont ? "opened" : TTF_GetError()));
    // Stays 0 if the text cannot be measured. The check asks only for some width; whether the
    // accents and the dash look right is for the eye to judge on the canvas.
    int shaped = 0;
    TTF_SizeUTF8(font, "office", &shaped, nullptr);
    Check(shaped > 0,
          "text: \xC3\xA9t\xC3\xA9 \xE2\x80\x94 office " + std::to_string(shaped) + " px");

    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* png = IMG_Load("/assets/probe.png");
    if (png) {
        Check(true, "PNG " + std::to_string(png->w) + "x" + std::to_string(png->h));
        image = SDL_CreateTextureFromSurface(renderer, png);
        SDL_FreeSurface(png);
    } else {
        Check(false, std::string("PNG: ") + IMG_GetError());
    }

    // If the device does not open, the sound is not loaded and chunk stays null, so one check
    // covers both steps. The sound is loaded but not played.
    bool audio = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    Mix_Chunk* chunk = audio ? Mix_LoadWAV("/assets/key.wav") : nullptr;
    Check(chunk != nullptr, chunk ? "WAV " + std::to_string(chunk->alen) + " bytes, audio open"
                                  : std::string("audio: ") + Mix_GetError());

    std::string stored = SqliteCheck();
    // SQLITE_VERSION comes from the header and the other side from the linked library, so this
    // also fails when the two differ.
    Check(stored == "stored+kept in " SQLITE_VERSION, "SQLite: " + stored);

    std::string fileResult = SqliteFileCheck();
    Check(fileResult == "wal, read back 250", "SQLite file: " + fileResult);

    utf8proc_uint8_t* folded = nullptr;
    // The input holds an E with a separate combining accent and an already composed capital;
    // composing and case folding must turn both into the same small letter. NULLTERM makes the
    // length of 0 ignored. The result is allocated with malloc, hence the free below.
    utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>("E\xCC\x81T\xC3\x89"), 0, &folded,
        static_cast<utf8proc_option_t>(UTF8PROC_NULLTERM | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
    std::string foldedText = folded ? reinterpret_cast<char*>(folded) : "";
    free(folded);
    Check(foldedText == "\xC3\xA9t\xC3\xA9",
          std::string("utf8proc ") + utf8proc_version() + ": " + foldedText);

    // A rate of 0 ties Frame to the browser's own animation frames. The last 0 lets main return at
    // once while the loop goes on.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
