#pragma once

#include "engagement/TournamentPlayer.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace quorvel {

class TournamentManager;

// One row of the ranking: place (or a medal for the first three), avatar, name, score and the
// prize of the place, highlighted when it is the player's own.
class TournamentPlayerCell : public Component {
  public:
    Image* cellUserBackgroundImage = nullptr;
    Image* medalFirstImage = nullptr;
    Image* medalSecondImage = nullptr;
    Image* medalThirdImage = nullptr;
    Image* avatarImage = nullptr;
    Label* placementText = nullptr;
    Label* playerNameText = nullptr;
    float playerNameFontSize = 0;  // as designed; a name too wide for the box gets smaller
    Label* trophyAmountText = nullptr;
    Label* prizeAmountText = nullptr;

    // Finds its parts by name on a row cloned from the template.
    static TournamentPlayerCell& AddTo(SceneObject& row);
    void SetPlayer(const TournamentPlayer& player, int index, bool isMe,
                   const TournamentManager& manager);
};

}  // namespace quorvel
