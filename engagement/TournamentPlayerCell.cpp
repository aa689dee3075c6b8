/*
 * Binds a ranking row to its images and labels, then fills them for one player. AddTo runs first
 * and looks the parts up by name; SetPlayer may then be called again and again on the same cell.
 * It sets or hides the parts on each call, so a row given a new player keeps no medal or highlight
 * from the previous one.
 */
#include "engagement/TournamentPlayerCell.h"

#include <string>

#include "core/TournamentRules.h"
#include "engagement/TournamentManager.h"
#include "platform/SceneObject.h"
#include "presentation/TextFit.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Gives null both when no child has the name and when the child lacks the component; SetPlayer
// skips such parts.
template <class T>
T* Part(SceneObject& row, const char* name) {
    SceneObject* o = row.FindDeep(name);
    return o ? o->GetComponent<T>() : nullptr;
}

void Show(Component* c, bool shown) {
    if (c) UpdateActive(c->object(), shown);
}

void Text(Label* label, const std::string& text) {
    if (label) UpdateText(*label, text);
}

}  // namespace

TournamentPlayerCell& TournamentPlayerCell::AddTo(SceneObject& row) {
    auto& cell = row.AddComponent<TournamentPlayerCell>();
    cell.cellUserBackgroundImage = Part<Image>(row, "cellUserBackgroundImage");
    cell.medalFirstImage = Part<Image>(row, "medalFirstImage");
    cell.medalSecondImage = Part<Image>(row, "medalSecondImage");
    cell.medalThirdImage = Part<Image>(row, "medalThirdImage");
    cell.avatarImage = Part<Image>(row, "avatarImage");
    cell.placementText = Part<Label>(row, "placementText");
    cell.playerNameText = Part<Label>(row, "playerNameText");
    // Read before SetPlayer first fits a name, so that every later fit starts from the designed
    // size.
    if (cell.playerNameText) cell.playerNameFontSize = cell.playerNameText->fontSize;
    cell.trophyAmountText = Part<Label>(row, "trophyAmountText");
    cell.prizeAmountText = Part<Label>(row, "prizeAmountText");
    return cell;
}

// The index counts from 0: index 0 shows the first medal and no text, index 3 shows "4th" and
// index 19 "20th".
void TournamentPlayerCell::SetPlayer(const TournamentPlayer& player, int index, bool isMe,
                                     const TournamentManager& manager) {
    // The medals stand for the first three places.
    Text(placementText, index <= 2 ? std::string() : std::to_string(index + 1) + "th");
    // The player's own name has its own length limit, and is then fitted to the box like the
    // others.
    if (playerNameText)
        TextFit::Set(*playerNameText,
                     TournamentManager::ShownPlayerName(player.playerName,
                                                        isMe ? TournamentRules::PLAYER_NAME_LIMIT
                                                             : TournamentRules::MAX_NAME_LENGTH),
                     playerNameFontSize);
    Text(trophyAmountText, std::to_string(player.trophyAmount));
    // The prize follows the place in the ranking, not the player who holds it.
    Text(prizeAmountText, std::to_string(TournamentManager::PrizeAmountForIndex(index)));
    Show(cellUserBackgroundImage, isMe);
    Show(medalFirstImage, index == 0);
    Show(medalSecondImage, index == 1);
    Show(medalThirdImage, index == 2);
    if (avatarImage) avatarImage->sprite = manager.AvatarSprite(player.avatarIndex);
}

}  // namespace quorvel
