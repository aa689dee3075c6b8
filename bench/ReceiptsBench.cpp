/*
 * Measures what outstanding purchase validations cost the game, in its frames and when it quits.
 * Each iteration starts a fresh Game, which pairs the app with a slow local backend in a temporary
 * folder, and sends it a batch of purchases. The benchmarks then drive the frames themselves and
 * follow progress through the count of answers or of requests received. The detailed figures are
 * taken by hand with a steady clock and reported as counters.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "monetisation/PurchaseValidation.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "tools/backend/ReceiptBackend.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOutstanding = 20;

// Keeps fractions: 1,500 microseconds give 1.5, where a whole-number duration would cut it to 1.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values, so {1, 2,
// 3, 4} yields index 2, which is 3; an empty list yields 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The receipt is JSON text nested in JSON text: the purchase data is dumped into the payload as a
// string, and the payload into the receipt the same way. Passing the objects undumped would change
// the format. The number i keeps tokens and transaction ids distinct.
std::string GoogleReceipt(int i) {
    const nlohmann::json data = {{"purchaseToken", "token-" + std::to_string(i)}};
    const nlohmann::json payload = {{"json", data.dump()}, {"signature", "s"}};
    return nlohmann::json{{"Store", "GooglePlay"},
                          {"TransactionID", "GPA." + std::to_string(i)},
                          {"Payload", payload.dump()}}
        .dump();
}

// The game at the level screen, judging receipts with the local backend, which waits 3 s
// before it answers.
struct Game {
    // Stays empty until Start has made the folder, which is how the destructor knows whether there
    // is one to remove.
    fs::path dir;
    std::unique_ptr<ReceiptBackend> backend;
    std::unique_ptr<GameApp> app;
    // Raised by the callbacks handed out in Validate, whatever status they bring.
    int answered = 0;

    bool Start(std::string& error) {
        std::string pattern =
            (fs::temp_directory_path() / "quorvel-bench-receipts-XXXXXX").string();
        // mkdtemp overwrites the X characters in place with a unique name, so it needs the
        // string's own writable buffer.
        if (mkdtemp(pattern.data()) == nullptr) return false;
        dir = pattern;
        backend = std::make_unique<ReceiptBackend>(dir.string());
        if (!backend->Start(error)) return false;
        backend->SetMode(ReceiptBackend::Mode::Slow);
        backend->slowDelay = std::chrono::seconds(3);
        const nlohmann::json override = {{"purchaseValidator", "Vantor"},
                                         {"receiptBackendUrl", backend->baseUrl()},
                                         {"receiptBackendCaFile", backend->caFile()},
                                         {"receiptTimeoutMs", "10000"}};
        // The backend has to be running by now because its URL and certificate file go into these
        // settings. The unnamed stream closes at the end of the statement, so the file is complete
        // before Setup runs on the same folder.
        std::ofstream(dir / "settings.json") << override.dump();
        Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.now = 1709632800.0;
        o.seed = 1;
        o.seedGiven = true;
        app = std::make_unique<GameApp>();
        if (!app->Setup(o, error)) return false;
        for (int i = 0; i < 120; ++i) app->Frame();  // slides and pops settle
        return true;
    }
    // Sends the whole batch without a frame in between. The callbacks capture `this`, so the Game
    // must not move or go away while answers can still arrive.
    void Validate(int count) {
        for (int i = 0; i < count; ++i) {
            DeliveredPurchase p;
            p.productId = "coins_pack_01";
            p.transactionId = "GPA." + std::to_string(i);
            p.receipt = GoogleReceipt(i);
            p.isoCurrencyCode = "EUR";
            p.localizedPrice = 1.99;
            app->scene().purchaseValidation->ValidateAndTrack(
                p, {}, [this](ValidationStatus) { ++answered; });
        }
    }
    // One frame paced at 60 a second, as the window runs them; its own time in milliseconds.
    double Frame(Clock::time_point& due) {
        // The sleep comes before the clock is read, so waiting is not counted. The deadline moves
        // by a fixed step, not from the current time: after a 20 ms frame the next deadline,
        // 16.667 ms on, has already passed and the next frame starts at once.
        std::this_thread::sleep_until(due);
        due += std::chrono::microseconds(16667);
        const auto start = Clock::now();
        app->Frame();
        return Ms(Clock::now() - start);
    }
    // The app goes first, while the backend it talks to still exists, and the folder both were
    // given goes last.
    ~Game() {
        app.reset();
        backend.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
};

// Frame times of the level screen with no validation out, then with 20 out against a backend
// that answers after 3 s: medians side by side, the frame that sends all 20, the frame that
// takes their answers, the longest frame. Argument 0: frames that draw nothing (a window's frame
// with nothing new on screen, where the validation's own cost shows); 1: every frame drawn in
// software at 1080 x 1920.
void BM_FramesWhileValidationsAreOutstanding(benchmark::State& state) {
    Log::SetQuiet(true);
    for (auto _ : state) {
        Game game;
        std::string error;
        if (!game.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game.app->SetDrawEveryFrame(state.range(0) != 0);
        auto due = Clock::now();
        std::vector<double> idle, outstanding;
        for (int i = 0; i < 180; ++i) idle.push_back(game.Frame(due));

        // Paced by hand instead of through Game::Frame, because the time measured here must
        // include handing over the purchases as well as the frame after it.
        std::this_thread::sleep_until(due);
        due += std::chrono::microseconds(16667);
        const auto sendStart = Clock::now();
        game.Validate(kOutstanding);
        game.app->Frame();
        const double sendFrame = Ms(Clock::now() - sendStart);

        double answerFrame = 0;
        // Leaves room for the 3 s delay and the 10 s receipt timeout, and ends the loop if answers
        // never come.
        const auto limit = Clock::now() + std::chrono::seconds(15);
        while (game.answered < kOutstanding && Clock::now() < limit) {
            const int before = game.answered;
            const double ms = game.Frame(due);
            // Frames that took answers are kept apart from those that only waited. If 12 answers
            // arrive in a 4 ms frame and 8 in a 3 ms one, answerFrame is 4 and neither counts as
            // outstanding.
            if (game.answered > before) {
                answerFrame = std::max(answerFrame, ms);
            } else {
                outstanding.push_back(ms);
            }
        }
        if (game.answered < kOutstanding) {
            state.SkipWithError("the validations were not all answered");
            return;
        }
        // Taking the largest element needs at least one sample in each list: idle has 180, and a 3
        // s wait at this pace gives about as many outstanding ones.
        const double longest = std::max({*std::max_element(idle.begin(), idle.end()),
                                         *std::max_element(outstanding.begin(), outstanding.end()),
                                         sendFrame, answerFrame});
        state.counters["idle_median_ms"] = Median(idle);
        state.counters["outstanding_median_ms"] = Median(outstanding);
        state.counters["ratio"] = Median(outstanding) / Median(idle);
        state.counters["send_frame_ms"] = sendFrame;
        state.counters["answer_frame_ms"] = answerFrame;
        state.counters["busiest_frame_ms"] = std::max(sendFrame, answerFrame);
        state.counters["longest_frame_ms"] = longest;
        state.counters["frames_outstanding"] = static_cast<double>(outstanding.size());
    }
}
BENCHMARK(BM_FramesWhileValidationsAreOutstanding)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Quitting the game with 20 validations out: from the start of the game's tear-down until every
// request is dropped and its thread has ended.
void BM_QuitWithValidationsInFlight(benchmark::State& state) {
    Log::SetQuiet(true);
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        Game game;
        std::string error;
        if (!game.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game.Validate(kOutstanding);
        const auto waitLimit = Clock::now() + std::chrono::seconds(10);
        // Waits until the backend has received the whole batch, so that quitting meets requests
        // truly under way and not ones still to be sent. Frames keep running meanwhile.
        while (game.backend->ReceivedCount() < static_cast<size_t>(kOutstanding) &&
               Clock::now() < waitLimit) {
            game.app->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        // Only the app's destruction falls between the two clock readings; the backend is still up
        // and is stopped afterwards with the timer paused.
        game.app.reset();
        times.push_back(Ms(Clock::now() - start));
        state.PauseTiming();
        game.backend.reset();
        state.ResumeTiming();
    }
    state.counters["quit_median_ms"] = Median(times);
    state.counters["quit_longest_ms"] = *std::max_element(times.begin(), times.end());
}
BENCHMARK(BM_QuitWithValidationsInFlight)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace quorvel
