/*
 * Puts the requested screen's name on the card, first letter in upper case, and shows the panel.
 */
#include "screens/StandInPanel.h"

#include <cctype>

#include "platform/SceneObject.h"

namespace quorvel {

void StandInPanel::ShowStandIn(const std::string& screenName) {
    if (titleText) {
        std::string title = screenName;
        // An empty name has no first letter to change.
        if (!title.empty())
            title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        titleText->text = title;
    }
    object().SetActive(true);
}

}  // namespace quorvel
