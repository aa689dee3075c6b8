#pragma once

#include <functional>
#include <string>

namespace quorvel {

class Clock;
class Random;
class KeyValueStore;
class AudioDevice;
class Display;
class Vibrator;
class UrlOpener;
class EventSink;

// The outside world as the game sees it. The composition root (or a test) fills it once; the
// game reaches the clock, the store and the devices only through here.
struct Platform {
    Clock* clock = nullptr;
    Random* random = nullptr;
    KeyValueStore* store = nullptr;
    AudioDevice* audio = nullptr;
    Display* display = nullptr;
    Vibrator* vibrator = nullptr;
    UrlOpener* urlOpener = nullptr;
    EventSink* events = nullptr;  // where the stand-in outside services write what they would send
    std::string dataDir;
    std::string assetsDir;
    std::string contentDir;
    std::string cacheDir;  // rasterised art kept between runs; empty for none
    bool headless = true;
    // False while pictures are still on their way (a page downloads most of them after it
    // starts); empty: every file is there from the start.
    std::function<bool()> assetsReady;

    static Platform& Get();
};

}  // namespace quorvel
