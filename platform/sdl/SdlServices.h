#pragma once

#include <string>

namespace quorvel {

// The desktop's own forms of a phone's outside services, for a game in a window.
namespace SdlServices {
// Hands the address to the system's browser; false when it could not.
bool OpenUrl(const std::string& url);
// Puts the text on the system clipboard.
void SetClipboardText(const std::string& text);
// Hands a file of the game's to the player: a page downloads it, a desktop shows its folder.
void OfferFile(const std::string& path);
}  // namespace SdlServices

}  // namespace quorvel
