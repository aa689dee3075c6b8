#pragma once

#include <string>

namespace quorvel {

class PlayerUserNames;

// One entry of the ranking.
struct TournamentPlayer {
    static constexpr int ME = -1;  // playerIndex of the player's own entry

    std::string playerName;
    int trophyAmount = 0;
    int avatarIndex = 0;
    int playerIndex = 0;  // the opponent's number 0-18 (its strength), or ME

    bool isMe() const { return playerIndex == ME; }

    // A new opponent, its name and avatar drawn from the platform's random generator.
    static TournamentPlayer CreateNewPlayer(int index, const PlayerUserNames& list1,
                                            const PlayerUserNames& list2);
};

}  // namespace quorvel
