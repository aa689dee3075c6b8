/*
 * Invents an opponent for the ranking: one draw picks the style of the name, further draws fill it
 * in, and the result is cut to length, put in capitals and paired with a random avatar. Lengths
 * are counted in code points, so a multi-byte character is never split.
 */
#include "engagement/TournamentPlayer.h"

#include "core/TournamentRules.h"
#include "engagement/PlayerUserNames.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Utf8.h"

namespace quorvel {

namespace {

// Range leaves out its upper bound for integers, hence the + 1: Draw(1, 9) can return 9.
int Draw(int minInclusive, int maxInclusive) {
    return Platform::Get().random->Range(minInclusive, maxInclusive + 1);
}

// List 2's names carry two characters the game never shows.
std::string WithoutLastTwo(const std::string& name) {
    std::u32string cps = Utf8::CodePoints(name);
    cps.resize(cps.size() >= 2 ? cps.size() - 2 : 0);
    std::string out;
    for (char32_t cp : cps) out += Utf8::Encode(cp);
    return out;
}

}  // namespace

TournamentPlayer TournamentPlayer::CreateNewPlayer(int index, const PlayerUserNames& list1,
                                                   const PlayerUserNames& list2) {
    // Out of 100 values, 0-25 give a numbered PLAYER_ name (26%), 26-60 a name from list 1 (35%)
    // and 61-99 one from list 2 (39%).
    const int a = Draw(0, 99);
    std::string name;
    if (a <= 25)
        name = "PLAYER_" + std::to_string(Draw(2133, 19877));
    else if (a <= 50)
        name = list1.RandomName();
    else if (a <= 55)
        name = list1.RandomName() + std::to_string(Draw(1, 9));
    else if (a <= 60)
        name = list1.RandomName() + std::to_string(Draw(100, 6999));
    else if (a <= 70)
        name = WithoutLastTwo(list2.RandomName()) + std::to_string(Draw(1, 9));
    else if (a <= 80)
        name = WithoutLastTwo(list2.RandomName()) + std::to_string(Draw(100, 6999));
    else
        name = WithoutLastTwo(list2.RandomName());

    std::u32string cps = Utf8::CodePoints(name);
    // Cut after the number is appended, so a long name may lose some or all of its digits.
    if (cps.size() > TournamentRules::MAX_NAME_LENGTH) cps.resize(TournamentRules::MAX_NAME_LENGTH);
    std::string cut;
    for (char32_t cp : cps) cut += Utf8::Encode(cp);

    TournamentPlayer p;
    p.playerName = Utf8::ToUpper(cut);
    p.trophyAmount = 0;
    p.avatarIndex = Draw(0, TournamentRules::OPPONENT_AVATARS - 1);
    p.playerIndex = index;
    return p;
}

}  // namespace quorvel
