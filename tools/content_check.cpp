// Checks every level file, layout, name list, sprite and sound the game reads, and lists every
// fault found as "<file>: <entry>: <fault>". Exits 0 when the content passes, 1 when it does
// not, 2 on a usage error.

#include <cstdio>
#include <string>

#include "app/ContentChecker.h"
#include "platform/Log.h"

using namespace quorvel;

// Options replace the source tree paths built into the program. Faults go to stdout one per line
// and their count to stderr, so redirected output holds only the list.
int main(int argc, char** argv) {
    ContentCheckPaths paths;
    paths.contentDir = QUORVEL_SOURCE_DIR "/content";
    paths.assetsDir = QUORVEL_SOURCE_DIR "/assets";
    bool scanSource = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read the value as an option. A missing value ends the program with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "content_check: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--content") {
            paths.contentDir = value();
        } else if (a == "--assets") {
            paths.assetsDir = value();
        } else if (a == "--emoji-font") {
            paths.emojiFont = value();
        } else if (a == "--no-source") {
            scanSource = false;
        } else {
            std::fprintf(stderr,
                         "usage: content_check [--content DIR] [--assets DIR] [--emoji-font FILE] "
                         "[--no-source]\n"
                         "  --no-source  skip the scan of the game's code for sprite paths\n");
            // Help and unknown options both print the usage text; only a request for help counts
            // as success.
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    // The folders are added after the whole command line is read, so --no-source works in any
    // position. Without them sourceDirs gets no entries here.
    if (scanSource)
        for (const char* folder :
             {"core", "screens", "engagement", "presentation", "monetisation", "analytics", "app"})
            paths.sourceDirs.push_back(std::string(QUORVEL_SOURCE_DIR "/") + folder);

    Log::SetQuiet(true);
    std::vector<std::string> faults = ContentChecker(paths).Run();
    for (const std::string& fault : faults) std::printf("%s\n", fault.c_str());
    if (faults.empty()) {
        std::printf("content_check: all content passes\n");
        return 0;
    }
    std::fprintf(stderr, "content_check: %zu fault%s\n", faults.size(),
                 faults.size() == 1 ? "" : "s");
    return 1;
}
