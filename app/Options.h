#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/DesktopStoreReview.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/TestAdvertMode.h"
#include "platform/services/TestBillingMode.h"
#include "platform/services/TestConsentDialog.h"

namespace quorvel {

struct Options {
    bool headless = false;
    std::string dataDir;        // empty: the user's data folder
    std::optional<double> now;  // fixed UTC start moment
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string script;                         // file, "-" for stdin, empty for none
    TestAdvertMode ads = TestAdvertMode::Fill;  // how the local test adverts behave
    // The window's size in pixels (offscreen: the output's); 0 keeps the default, a 9:16 phone.
    int windowWidth = 0, windowHeight = 0;
    bool help = false;
    bool frameStats = false;  // the developer's frame figures over a window
    // The start-up splash; unset: shown in a window that no script drives.
    std::optional<bool> splash;
    TestBillingMode billing = TestBillingMode::Ok;  // how the local test store answers
    // How every share ends; none: the share sheet shows and the player decides.
    std::optional<ShareSheet::Result> share;
    DesktopStoreReview::Mode review = DesktopStoreReview::Mode::Ok;
    TestConsentDialog::Mode consent = TestConsentDialog::Mode::Ok;

    // Returns false with a message for a bad command line.
    static bool Parse(int argc, char** argv, Options& out, std::string& error);
    static const char* Usage();
    // $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel.
    static std::string DefaultDataDir();
    // "1080x1920" into width and height; false unless both are whole numbers from 1 to 16384.
    static bool ParseSize(const std::string& text, int& width, int& height);
};

// Headless in dataDir at a fixed clock (2024-03-05T10:00:00Z) and seed 1: the runs that
// benchmarks and tools set side by side.
Options FixedHeadlessOptions(const std::string& dataDir);

}  // namespace quorvel
