/*
 * Tries the launch hook and records the outcome; an empty address never reaches the hook, and
 * without a hook the address is recorded as not opened.
 */
#include "platform/services/DesktopUrlOpener.h"

#include "platform/Log.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

void DesktopUrlOpener::Open(const std::string& url) {
    bool opened = false;
    if (url.empty()) {
        Log::Error("Browser: no address to open");
    } else if (launch) {
        opened = launch(url);
        if (!opened) Log::Error("Browser: could not open " + url);
    }
    RecordServiceEvent(
        {{"service", "browser"}, {"event", "open"}, {"url", url}, {"opened", opened}});
}

}  // namespace quorvel
