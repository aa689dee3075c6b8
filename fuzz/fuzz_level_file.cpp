// Any text as a level set file: the loader refuses it with a message naming the file, or accepts
// it; it never crashes, hangs or runs out of memory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string assets = QUORVEL_SOURCE_DIR "/assets";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    quorvel::SetLoadResult result = quorvel::ContentLoader::ParseSetText(text, "fuzz.json", assets);
    if (!result.ok() && result.error.rfind("fuzz.json: ", 0) != 0) std::abort();
    if (result.ok() && result.set->packs.empty()) std::abort();
    return 0;
}
