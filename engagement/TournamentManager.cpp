/*
 * Keeps one tournament going across restarts by storing its end moment, the opponents' names and
 * avatars, and the trophy total at its start. Scores are not stored: opponents' scores are worked
 * out from the time left, the player's from trophies earned since the start. endMoment_ mirrors
 * the stored end and alone decides whether a tournament is active. Start restores it, Update
 * freezes the player's total after the end, and CollectPrize turns the final place into a waiting
 * prize before clearing the tournament.
 */
#include "engagement/TournamentManager.h"

#include <algorithm>

#include "core/StoreKeys.h"
#include "core/TournamentRules.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Utf8.h"

namespace quorvel {

namespace {

using R = TournamentRules;
namespace K = StoreKeys;

KeyValueStore& Store() {
    return *Platform::Get().store;
}

// Range is given an upper bound one past the largest value wanted, so Draw(3, 5) asks for Range(3,
// 6).
int Draw(int minInclusive, int maxInclusive) {
    return Platform::Get().random->Range(minInclusive, maxInclusive + 1);
}

int OpponentAvatar(int stored) {
    return stored >= 0 && stored < R::OPPONENT_AVATARS ? stored : 0;
}

}  // namespace

int64_t TournamentManager::Now() const {
    return static_cast<int64_t>(Platform::Get().clock->NowUtcSeconds());
}

void TournamentManager::Start() {
    UpdateMyPlayer();
    ReadEndMoment();
    if (TournamentIsActive()) {
        // The end is corrected before loading, because loading computes the opponents' scores from
        // the time left.
        KeepEndInReach();
        LoadTournament();
    }
}

void TournamentManager::Update() {
    KeepEndInReach();
    if (!TournamentIsActive()) return;
    const int total = TrophyTotal();
    // The key's presence marks the total as frozen, so it is written once, by the first update
    // that finds the end passed. Trophies earned later no longer raise the score.
    if (TournamentIsComplete() && !Store().HasKey(K::kTournamentEndTrophies)) {
        Store().SetInt(K::kTournamentEndTrophies, total);
        UpdateMyPlayer();
    }
    // Trophies earned in play move the player at once, so the level complete card shows the
    // score and place the level earned.
    if (total != seenTotal_) {
        seenTotal_ = total;
        UpdateAndSortPlayers();
    }
}

// An unreadable end removes the end and the frozen total together, so no half of a tournament
// stays behind. The other stored values are overwritten by the next start.
void TournamentManager::ReadEndMoment() {
    endMoment_.reset();
    if (!Store().HasKey(K::kTournamentEndTime)) return;
    const std::string text = Store().GetString(K::kTournamentEndTime);
    endMoment_ = R::DecodeEndTime(text);
    if (endMoment_) return;
    // Cutting at 40 bytes can split a character, so the piece is made valid UTF-8 after the cut.
    Log::Info("Tournament: the stored end time '" + Utf8::Valid(text.substr(0, 40)) +
              "' cannot be read; the tournament is dropped");
    KeyValueStore::Batch batch(Store());
    Store().DeleteKey(K::kTournamentEndTime);
    Store().DeleteKey(K::kTournamentEndTrophies);
}

// Runs at each update as well as at the start, so a clock set back during play is caught too. The
// new end is also stored, or a restart would read the distant one again.
void TournamentManager::KeepEndInReach() {
    if (!endMoment_) return;
    const int64_t latest = Now() + int64_t{R::MAX_MINUTES} * 60;
    if (*endMoment_ <= latest) return;
    Log::Info("Tournament: the end lies further away than a tournament lasts; it ends in " +
              std::to_string(R::MAX_MINUTES) + " minutes");
    endMoment_ = latest;
    Store().SetString(K::kTournamentEndTime, R::EncodeEndTime(latest));
}

bool TournamentManager::TournamentIsActive() const {
    return endMoment_.has_value();
}

// A complete tournament still counts as active until EndTournament clears it. Exactly 0 seconds
// left is already complete.
bool TournamentManager::TournamentIsComplete() const {
    return TournamentIsActive() && GetNumSecondsRemaining() <= 0;
}

int64_t TournamentManager::GetNumSecondsRemaining() const {
    if (!endMoment_) return 0;
    return *endMoment_ - Now();
}

std::string TournamentManager::GetTimeRemainingText() const {
    if (!TournamentIsActive()) return {};
    return R::TimeRemainingText(GetNumSecondsRemaining());
}

int TournamentManager::MyAvatarIndex() const {
    const int a = Store().GetInt(K::kMyPlayerAvatarIndex);
    // With no pictures loaded the bound is 1, so only index 0 is accepted.
    return a >= 0 && a < static_cast<int>(std::max<size_t>(avatarSprites.size(), 1)) ? a : 0;
}

// Does nothing until a name is stored. The score is the total, frozen or current, less the total
// at the start: 150 against 120 gives 30. The result is copied over the player's entry in the
// ranking, but the order is left for UpdateAndSortPlayers to mend.
void TournamentManager::UpdateMyPlayer() {
    if (!Store().HasKey(K::kMyPlayerName)) return;
    if (!myPlayer) {
        myPlayer.emplace();
        myPlayer->playerIndex = TournamentPlayer::ME;
    }
    myPlayer->playerName = Store().GetString(K::kMyPlayerName);
    myPlayer->avatarIndex = MyAvatarIndex();
    int score = 0;
    if (TournamentIsActive()) {
        const int total = Store().HasKey(K::kTournamentEndTrophies)
                              ? Store().GetInt(K::kTournamentEndTrophies)
                              : TrophyTotal();
        // A start above the total (a damaged store) is no negative score.
        score = std::max(0, total - Store().GetInt(K::kTournamentStartTrophies));
    }
    myPlayer->trophyAmount = score;
    for (TournamentPlayer& p : players)
        if (p.isMe()) p = *myPlayer;
}

void TournamentManager::StartTournament() {
    players.clear();
    const int64_t end = Now() + int64_t{Draw(R::MIN_MINUTES, R::MAX_MINUTES)} * 60;
    KeyValueStore::Batch batch(Store());
    Store().SetString(K::kTournamentEndTime, R::EncodeEndTime(end));
    // A frozen total left from an earlier tournament would be used in place of the current one and
    // give a wrong score.
    Store().DeleteKey(K::kTournamentEndTrophies);
    endMoment_ = end;
    for (int i = 0; i < R::OPPONENTS; ++i) {
        TournamentPlayer p =
            TournamentPlayer::CreateNewPlayer(i, playerUserNames1, playerUserNames2);
        Store().SetInt(K::TournamentPlayerAvatar(i), p.avatarIndex);
        Store().SetString(K::TournamentPlayerName(i), p.playerName);
        players.push_back(std::move(p));
    }
    // Both values must be stored before the calls below read them: the start total makes the
    // player begin at 0, and the win count feeds the opponents' scores.
    Store().SetInt(K::kTournamentStartTrophies, TrophyTotal());
    Store().SetInt(K::kTournamentWinTrophyCount, Draw(R::MIN_WIN_TROPHIES, R::MAX_WIN_TROPHIES));
    UpdateMyPlayer();
    if (myPlayer) players.push_back(*myPlayer);
    UpdateAndSortPlayers();
}

void TournamentManager::LoadTournament() {
    players.clear();
    for (int i = 0; i < R::OPPONENTS; ++i) {
        TournamentPlayer p =
            TournamentPlayer::CreateNewPlayer(i, playerUserNames1, playerUserNames2);
        // CreateNewPlayer only supplies a fresh entry; the stored avatar and name replace what it
        // chose, so the same opponents return after a restart.
        p.avatarIndex = OpponentAvatar(Store().GetInt(K::TournamentPlayerAvatar(i)));
        p.playerName = ShownName(Store().GetString(K::TournamentPlayerName(i)), R::MAX_NAME_LENGTH);
        players.push_back(std::move(p));
    }
    UpdateMyPlayer();
    if (myPlayer) players.push_back(*myPlayer);
    UpdateAndSortPlayers();
}

void TournamentManager::EndTournament() {
    players.clear();
    // Cleared before UpdateMyPlayer, which then finds no active tournament and sets the score to
    // 0.
    endMoment_.reset();
    KeyValueStore::Batch batch(Store());
    Store().DeleteKey(K::kTournamentEndTime);
    Store().DeleteKey(K::kTournamentEndTrophies);
    UpdateMyPlayer();
}

void TournamentManager::UpdateAndSortPlayers() {
    if (!TournamentIsActive()) return;
    const int64_t seconds = GetNumSecondsRemaining();
    // Whole minutes, truncated toward zero like the seconds.
    const int64_t minutes = seconds / 60;
    const int w = Store().GetInt(K::kTournamentWinTrophyCount);
    for (TournamentPlayer& p : players)
        if (!p.isMe()) p.trophyAmount = R::OpponentScore(p.playerIndex, p.avatarIndex, w, minutes);
    UpdateMyPlayer();
    // The player counts one higher, so a tie puts the player first.
    auto key = [](const TournamentPlayer& p) {
        // Widened to 64 bits so that adding one to the largest int cannot overflow.
        return int64_t{p.trophyAmount} + (p.isMe() ? 1 : 0);
    };
    // A stable sort keeps opponents with equal scores from changing places between refreshes.
    std::stable_sort(
        players.begin(), players.end(),
        [&](const TournamentPlayer& a, const TournamentPlayer& b) { return key(a) > key(b); });
}

int TournamentManager::MyPlace() const {
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].isMe()) return static_cast<int>(i) + 1;
    return 0;
}

std::string TournamentManager::GetPlacementText() const {
    const int place = MyPlace();
    return place > 0 ? R::PlacementText(place) : std::string();
}

int TournamentManager::GetPrizeForMyPlayer() const {
    const int place = MyPlace();
    // Places count from 1 and prizes from 0, so first place reads prize index 0.
    return place > 0 ? PrizeAmountForIndex(place - 1) : 0;
}

int TournamentManager::PrizeAmountForIndex(int index) {
    return R::PrizeAmountForIndex(index);
}

bool TournamentManager::CollectPrize() {
    if (!TournamentIsComplete()) return false;
    // Sorts once more for the final place. The prize and place must be read before EndTournament
    // empties the ranking.
    UpdateAndSortPlayers();
    const int prize = GetPrizeForMyPlayer();
    KeyValueStore::Batch batch(Store());
    // A prize still waiting (never credited) is added to, not lost.
    Store().SetInt(K::kTournamentPendingPrize, PendingPrize() + prize);
    Store().SetString(K::kTournamentPendingPlace, GetPlacementText());
    EndTournament();
    return true;
}

int TournamentManager::PendingPrize() const {
    // A negative amount in a damaged store reads as 0, so it cannot reduce the next prize.
    return std::max(0, Store().GetInt(K::kTournamentPendingPrize));
}

std::string TournamentManager::PendingPlace() const {
    return ShownName(Store().GetString(K::kTournamentPendingPlace), 4);
}

int TournamentManager::TakePendingPrize() {
    const int prize = PendingPrize();
    Store().DeleteKey(K::kTournamentPendingPrize);
    Store().DeleteKey(K::kTournamentPendingPlace);
    return prize;
}

std::string TournamentManager::AvatarSprite(int index) const {
    if (avatarSprites.empty()) return {};
    if (index < 0 || index >= static_cast<int>(avatarSprites.size())) index = 0;
    return avatarSprites[static_cast<size_t>(index)];
}

// The limit must not be negative, since it is cast to an unsigned size. With a limit of 4, at most
// 128 bytes are looked at, and a character split by that cut is mended by Utf8::Valid.
std::string TournamentManager::ShownName(const std::string& name, int limit) {
    // Only the start of a huge name is looked at: nothing shows more than a few characters.
    const std::string head = name.substr(0, static_cast<size_t>(limit) * 32);
    std::vector<std::string> graphemes = Utf8::Graphemes(Utf8::Valid(head));
    std::string out;
    for (size_t i = 0; i < graphemes.size() && i < static_cast<size_t>(limit); ++i)
        out += graphemes[i];
    // The ellipsis comes on top of the limit: ten letters with a limit of 4 give four letters and
    // the mark. The byte test covers a name whose dropped tail was never counted.
    if (graphemes.size() > static_cast<size_t>(limit) || head.size() < name.size())
        out += "\xE2\x80\xA6";
    return out;
}

std::string TournamentManager::ShownPlayerName(const std::string& name, int limit) {
    // Every name of the ranking reads in capitals, the player's as typed included.
    return Utf8::ToUpper(ShownName(name, limit));
}

std::string TournamentManager::MyPlayerAvatarSprite() const {
    return AvatarSprite(myPlayer ? myPlayer->avatarIndex : 0);
}

std::string TournamentManager::MyPlayerName() const {
    return myPlayer ? ShownPlayerName(myPlayer->playerName, R::PLAYER_NAME_LIMIT) : std::string();
}

int TournamentManager::MyPlayerTrophyAmount() const {
    return myPlayer ? myPlayer->trophyAmount : 0;
}

}  // namespace quorvel
