// Any text as a screen layout beside the shipped ones (so its includes reach them): refused with
// a message naming a file, or built into scene objects; never a crash or an endless recursion.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/LayoutLoader.h"
#include "platform/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string assets = QUORVEL_SOURCE_DIR "/assets";
    static const std::string file = QUORVEL_SOURCE_DIR "/content/layouts/fuzz.json";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto root = quorvel::SceneObject::CreateRoot("Root");
    std::string error;
    bool ok = quorvel::LayoutLoader(assets).LoadText(text, file, *root, error);
    if (ok != error.empty()) std::abort();
    if (!ok && error.rfind(QUORVEL_SOURCE_DIR "/content/layouts/", 0) != 0) std::abort();
    root->Destroy();
    return 0;
}
