#pragma once

#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/services/ShareSheet.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

// Shares the game: the share sheet with the game's line and its store address.
class ShareManager : public Behaviour, public IShareSheet {
  public:
    static constexpr const char* kSubject = "Quorvel";
    static constexpr const char* kText = "Solve fun word puzzles with Quorvel!";

    ShareSheet* shareSheet = nullptr;
    std::string appStoreURL;  // the store page of the game (a setting)

    // From the header and the settings: what becomes of the share does not matter there.
    void SendShare() override;
    // done hears how the share ended; it runs once, and at once when there is no share sheet.
    void SendShare(ShareSheet::Done done);
};

}  // namespace quorvel
