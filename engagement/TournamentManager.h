#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engagement/PlayerUserNames.h"
#include "engagement/TournamentPlayer.h"
#include "platform/Behaviour.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

// The running tournament: the player against 19 made-up opponents whose scores follow from the
// time left, kept in the store so that it survives restarts. The clock, the random draws and
// the store come through the platform; the player's trophy total through `trophyTotal`.
class TournamentManager : public Behaviour, public ITournamentStatus {
  public:
    PlayerUserNames playerUserNames1, playerUserNames2;
    std::function<int()> trophyTotal;
    // Avatar pictures by index; the first ten are the opponents'.
    std::vector<std::string> avatarSprites;

    std::vector<TournamentPlayer> players;  // sorted by score once loaded or started
    std::optional<TournamentPlayer> myPlayer;

    // Reads the profile and reloads a running tournament, mending what a damaged store holds.
    void Start() override;
    // Freezes the player's score once the end has passed.
    void Update() override;

    bool TournamentIsActive() const override;
    bool TournamentIsComplete() const;
    // Seconds to the end, truncated; negative after it, 0 with no tournament.
    int64_t GetNumSecondsRemaining() const;
    std::string GetTimeRemainingText() const;

    void UpdateMyPlayer();
    void StartTournament();
    void LoadTournament();
    void EndTournament();
    void UpdateAndSortPlayers();

    // The player's place in the ranking as last sorted: 1-based, 0 when not in it.
    int MyPlace() const;
    std::string GetPlacementText() const override;
    int GetPrizeForMyPlayer() const;
    static int PrizeAmountForIndex(int index);

    // Ends a complete tournament and keeps its prize waiting in the store, in one write; false
    // (and nothing changes) when no tournament is complete.
    bool CollectPrize();
    // The prize collected and not yet credited, and the place it was won at.
    int PendingPrize() const;
    std::string PendingPlace() const;
    // Clears the waiting prize and returns it (0 when none); the caller credits it in the same
    // store batch.
    int TakePendingPrize();

    // The picture of an avatar index; an index out of range shows the first avatar.
    std::string AvatarSprite(int index) const;
    int MyAvatarIndex() const;
    // A name as it fits on screen: valid UTF-8, at most `limit` characters, "…" when cut.
    static std::string ShownName(const std::string& name, int limit);
    // A player's name as the ranking shows it: the same, in capitals.
    static std::string ShownPlayerName(const std::string& name, int limit);

    // ITournamentStatus
    std::string MyPlayerAvatarSprite() const override;
    std::string MyPlayerName() const override;
    int MyPlayerTrophyAmount() const override;

  private:
    int64_t Now() const;
    int TrophyTotal() const { return trophyTotal ? trophyTotal() : 0; }
    // Reads the end moment from the store, dropping a tournament whose end cannot be read.
    void ReadEndMoment();
    // An end further away than any tournament lasts (a damaged store, a clock set back) is
    // brought to the longest length from now.
    void KeepEndInReach();
    std::optional<int64_t> endMoment_;
    int seenTotal_ = -1;
};

}  // namespace quorvel
