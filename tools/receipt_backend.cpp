// Serves a local receipt backend and purchase verification over HTTPS, for trying purchases in
// the game's window. Prints the settings override that points the game at it.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/backend/ReceiptBackend.h"

namespace {
// A signal handler may portably write only this kind of variable, and volatile makes the waiting
// loop read it afresh each time round.
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) {
    stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::string dir, modeName = "success";
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails the i + 1 test here and so ends in the
        // usage text.
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--mode" && i + 1 < argc) {
            modeName = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: receipt_backend --dir DIR [--mode success|error|already-validated|"
                         "duplicate-b|not-verified|server-error|malformed|huge|slow] [--port N]\n";
            return 2;
        }
    }
    quorvel::ReceiptBackend::Mode mode;
    // ModeFromName fills in mode, so mode may be used only past this check.
    if (dir.empty() || !quorvel::ReceiptBackend::ModeFromName(modeName, mode)) {
        std::cerr << "receipt_backend: --dir is required and --mode must be one of the listed\n";
        return 2;
    }
    quorvel::ReceiptBackend backend(dir);
    backend.SetMode(mode);
    std::string error;
    // The port stays 0 unless --port is given. Start comes before the settings are printed, as
    // they carry the address of the running backend.
    if (!backend.Start(error, port)) {
        std::cerr << "receipt_backend: " << error << "\n";
        return 1;
    }
    // Receipts and purchase verification both go to this one backend, so both addresses share its
    // base and its CA file.
    const nlohmann::json override = {{"purchaseValidator", "Vantor"},
                                     {"receiptBackendUrl", backend.baseUrl()},
                                     {"receiptBackendCaFile", backend.caFile()},
                                     {"attributionVerifyUrl", backend.baseUrl() + "/v1/verify"},
                                     {"attributionCaFile", backend.caFile()}};
    std::cout << "address: " << backend.baseUrl() << "\n"
              << "CA file: " << backend.caFile() << "\n"
              << "mode:    " << modeName << "\n"
              << "settings override (the data folder's settings.json):\n"
              << override.dump(4) << "\n"
              << std::flush;
    // With these handlers Ctrl+C or a plain kill wakes pause() and sets stop, so the program goes
    // on to stop the backend and print its count instead of dying at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stop) pause();
    backend.Stop();
    size_t n = backend.ReceivedCount();
    std::cout << n << " request" << (n == 1 ? "" : "s") << " answered\n";
    return 0;
}
