/*
 * Declares the tournament tab as a Screen whose references are plain pointers, null until the
 * scene fills them in. Outside code drives it through the Screen callbacks, Refresh and Hide,
 * while the timed work stays in two private coroutines that share joining_.
 */
#pragma once

#include "engagement/TournamentListAdapter.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "presentation/PanelFit.h"
#include "presentation/Screen.h"

namespace quorvel {

class AnalyticsKit;
class GameController;
class Navigator;
class PlayerAvatarPanel;
class SoundManager;
class TournamentManager;
class TournamentRewardPanel;

// The tournament tab: the ranking of twenty, the player's own card, the time left, and the
// buttons to join, play, collect the prize and edit the profile.
class TournamentPanel : public Screen {
  public:
    // Seconds between a call to Refresh and the redraw.
    static constexpr float REFRESH_DELAY = 0.25f;
    static constexpr float JOIN_MIN_SECONDS = 1.0f;  // searching, drawn between these
    static constexpr float JOIN_MAX_SECONDS = 2.8f;
    // Added to the drawn search time, so a join takes between 2.2 and 4.0 seconds in all.
    static constexpr float JOINING_SECONDS = 1.2f;
    // About three and a half turns, with the sign giving the direction.
    static constexpr float SPINNER_DEGREES = -1280;
    // Must stay above JOIN_MAX_SECONDS + JOINING_SECONDS, or the circle would stand still before
    // the join ends.
    static constexpr float SPINNER_SECONDS = 9;

    GameController* gameController = nullptr;
    Navigator* navigator = nullptr;
    TournamentManager* tournamentManager = nullptr;
    SoundManager* soundManager = nullptr;
    AnalyticsKit* analytics = nullptr;
    PlayerAvatarPanel* playerAvatarPanel = nullptr;
    TournamentRewardPanel* tournamentRewardPanel = nullptr;
    SceneObject* tournamentTutorialPanel = nullptr;
    // Held by value, and Start hands its address to the list, so the panel must not be moved or
    // copied while the list uses it.
    TournamentListAdapter tournamentListAdapter;
    ListView* list = nullptr;

    Label* coinsText = nullptr;
    Label* timeRemainingText = nullptr;
    Label* playerNameText = nullptr;
    float playerNameFontSize = 0;  // as designed (0: the label's own); a wide name gets smaller
    Label* playerTrophyAmountText = nullptr;
    Label* playerPlacementText = nullptr;
    Label* loadingStatusText = nullptr;
    Label* noTournamentText = nullptr;
    Button* collectRewardButton = nullptr;
    Button* playButton = nullptr;
    Button* joinTournamentButton = nullptr;
    Button* profileButton = nullptr;
    Button* closeButton = nullptr;
    Image* playerAvatarImage = nullptr;
    Image* loadingCircleImage = nullptr;

    void Start() override;
    void Update() override;
    void OnShow() override;
    void OnDisable() override;
    void OnCanvasChanged() override;

    // Returns at once; the labels and list change only after REFRESH_DELAY.
    void Refresh();
    void JoinTournamentButtonPressed();
    void ProfileButtonPressed();
    void CollectRewardButtonPressed();
    void PlayButtonPressed();
    void CloseButtonPressed();
    void Hide();

    bool joining() const { return joining_; }

  private:
    Coroutine DelayedRefresh();
    Coroutine JoinSequence();
    void ShowLoading(bool shown);
    PanelFit fit_;
    // True from the start of JoinSequence until just before the tournament starts; OnShow also
    // clears it.
    bool joining_ = false;
};

}  // namespace quorvel
