/*
 * Adds the tournament to a scene that is already built: one manager component on the canvas, then
 * the main panel, then the popups that hang on that panel. Scene objects are looked up by path and
 * their pointers stored in the components, which all reach the same manager. The manager is made
 * first because the later parts keep its address or capture it in callbacks. Popups whose object
 * is not found are left out one by one, while the rest is still wired.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "engagement/PlayerAvatarPanel.h"
#include "engagement/TournamentManager.h"
#include "engagement/TournamentPanel.h"
#include "engagement/TournamentRewardPanel.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/Log.h"
#include "platform/TextInput.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "screens/LevelCompletePanel.h"
#include "screens/TabBarPanel.h"

namespace quorvel {

namespace {

// Counts both the avatar pictures and the avatar buttons. Both loops run from 0 to 11, so picture
// i and button i share an index.
constexpr int kAvatars = 12;

// The list number picks the file: 1 under a content folder "content" gives
// content/names/names_1.json. A failure is logged and not returned, so the wiring carries on.
void ReadNames(const std::string& contentDir, int list, PlayerUserNames& into) {
    const std::string path = contentDir + "/names/names_" + std::to_string(list) + ".json";
    std::ifstream in(path);
    std::stringstream text;
    // Copying through the buffer leaves the state of `in` alone, so the test below still tells
    // whether the file opened. An empty file passes that test and is left to Parse to judge.
    text << in.rdbuf();
    // Without its list an opponent is still made: PlayerUserNames falls back to "PLAYER".
    if (!in || !into.Parse(text.str()))
        Log::Info("Tournament: cannot read the name list " + path + "; opponents are PLAYER");
}

// Makes a click on the button at `path` call a member function of `owner`. The callback keeps a
// raw pointer, so `owner` must live as long as the button can be clicked. When no button is found
// nothing is hooked up and the result is null.
template <class Owner>
Button* Bind(SceneFinder& find, const std::string& path, Owner* owner, void (Owner::*handler)()) {
    Button* button = find.Get<Button>(path);
    if (button) button->onClick.Add([owner, handler] { (owner->*handler)(); });
    return button;
}

}  // namespace

// Reads the scene's levelComplete, tabBar, header and sound as they are at this moment, so they
// must be filled in before the call; a pointer set later is not picked up.
void WireTournament(GameScene& scene, SceneFinder& find, const SceneSetup& setup) {
    SceneObject* panelObject = find("TournamentPanel");
    // Leaves before any component is added, so a scene lacking one of these three stays untouched.
    if (!panelObject || !scene.controller || !scene.canvas) return;
    GameController& c = *scene.controller;

    // The manager keeps time whichever screen is up.
    auto& m = scene.canvas->AddComponent<TournamentManager>();
    ReadNames(setup.contentDir, 1, m.playerUserNames1);
    ReadNames(setup.contentDir, 2, m.playerUserNames2);
    // Asks the controller on each call instead of storing a number, so the total follows the
    // player's progress. The controller is captured by reference and must outlive these calls.
    m.trophyTotal = [&c] { return c.GetTrophyTotal(); };
    for (int i = 0; i < kAvatars; ++i)
        m.avatarSprites.push_back("sprites/avatars/avatar_" + std::to_string(i) + ".svg");
    scene.tournament = &m;
    if (scene.levelComplete) scene.levelComplete->tournamentManager = &m;

    auto& t = panelObject->AddComponent<TournamentPanel>();
    const std::string p = "TournamentPanel/";
    t.gameController = &c;
    t.navigator = &c.navigator;
    t.tournamentManager = &m;
    t.soundManager = scene.sound;
    t.analytics = setup.analytics;
    t.timeRemainingText = find.Get<Label>(p + "timeRemainingText");
    t.playerNameText = find.Get<Label>(p + "playerCard/playerNameText");
    t.playerTrophyAmountText = find.Get<Label>(p + "playerCard/playerTrophyAmountText");
    t.playerPlacementText = find.Get<Label>(p + "playerCard/playerPlacementText");
    t.playerAvatarImage = find.Get<Image>(p + "playerCard/playerAvatarImage");
    t.profileButton = find.Get<Button>(p + "playerCard/profileButton");
    t.loadingStatusText = find.Get<Label>(p + "loadingStatusText");
    t.loadingCircleImage = find.Get<Image>(p + "loadingCircleImage");
    t.noTournamentText = find.Get<Label>(p + "noTournamentText");
    t.joinTournamentButton = find.Get<Button>(p + "joinTournamentButton");
    t.playButton = find.Get<Button>(p + "playButton");
    t.collectRewardButton = find.Get<Button>(p + "collectRewardButton");
    t.closeButton = find.Get<Button>(p + "closeButton");
    t.tournamentListAdapter.tournamentManager = &m;
    t.tournamentListAdapter.rowTemplate = find(p + "RankingList/rowTemplate");
    if (SceneObject* area = find(p + "RankingList"))
        t.list = &ListView::Create(*area, "list", area->transform.size);
    scene.tournamentPanel = &t;
    scene.panels.push_back(panelObject);
    t.PlaceOff(Screen::Side::Right);
    c.navigator.Attach(ScreenId::Tournament, t);
    if (scene.tabBar) {
        scene.tabBar->tournamentPanel = &t;
        // The tab bar gets a question to ask, not a fixed answer, because a tournament can end
        // long after the wiring.
        scene.tabBar->tournamentComplete = [&m] { return m.TournamentIsComplete(); };
    }

    const std::string a = "TournamentPopups/PlayerAvatarPanel/";
    if (SceneObject* o = find("TournamentPopups/PlayerAvatarPanel")) {
        auto& profile = o->AddComponent<PlayerAvatarPanel>();
        profile.tournamentManager = &m;
        profile.tournamentPanel = &t;
        profile.soundManager = scene.sound;
        profile.card = find(a + "Card");
        if (SceneObject* box = find(a + "Card/nameInputBox"))
            profile.playerNameInputField = &TextInput::AddTo(*box, 52);
        profile.nameCountText = find.Get<Label>(a + "Card/nameCountText");
        for (int i = 0; i < kAvatars; ++i) {
            Button* b = find.Get<Button>(a + "Card/Avatars/avatarButton" + std::to_string(i));
            // The index is captured by value so that each button keeps its own number; a reference
            // to the loop variable would dangle once the loop ends.
            if (b) b->onClick.Add([&profile, i] { profile.AvatarButtonPressed(i); });
            // A button that was not found is still pushed, as null. Skipping it would shift the
            // later ones: without button 3, button 4 would land at index 3 and no longer match
            // avatar 4.
            profile.avatarButtons.push_back(b);
        }
        profile.okayButton =
            Bind(find, a + "Card/okayButton", &profile, &PlayerAvatarPanel::OkayButtonPressed);
        t.playerAvatarPanel = &profile;
        scene.panels.push_back(o);
    }

    const std::string r = "TournamentPopups/TournamentRewardPanel/";
    if (SceneObject* o = find("TournamentPopups/TournamentRewardPanel")) {
        auto& reward = o->AddComponent<TournamentRewardPanel>();
        reward.gameController = &c;
        reward.tournamentManager = &m;
        reward.headerPanel = scene.header;
        reward.soundManager = scene.sound;
        reward.card = find(r + "Card");
        reward.placementText = find.Get<Label>(r + "Card/placementText");
        reward.coinText = find.Get<Label>(r + "Card/coinText");
        reward.coinImage = find.Get<Image>(r + "Card/coinImage");
        reward.collectButton = Bind(find, r + "Card/collectButton", &reward,
                                    &TournamentRewardPanel::CollectButtonPressed);
        t.tournamentRewardPanel = &reward;
        scene.panels.push_back(o);
    }

    // This popup gets no component of its own: the panel holds the bare object, and the okay
    // button just deactivates it.
    if (SceneObject* o = find("TournamentPopups/TournamentTutorialPanel")) {
        t.tournamentTutorialPanel = o;
        if (Button* okay =
                find.Get<Button>("TournamentPopups/TournamentTutorialPanel/Card/okayButton"))
            okay->onClick.Add([o] { o->SetActive(false); });
        scene.panels.push_back(o);
    }
}

}  // namespace quorvel
