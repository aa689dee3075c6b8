/*
 * Builds the quest side of a scene: a QuestManager on a new object under the controller's, then a
 * QuestPanel component if the layout has an object for it. The manager comes first because the
 * controller, the scene and the header take pointers to it whether or not a panel exists. With a
 * panel, its widgets are looked up by path, the links back from manager, controller and scene are
 * set, and the navigator receives it as the Quests screen.
 */
#include <string>

#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "engagement/QuestManager.h"
#include "engagement/QuestPanel.h"
#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"

namespace quorvel {

void WireQuests(GameScene& scene, SceneFinder& find) {
    if (!scene.controller) return;
    GameController& c = *scene.controller;
    auto& manager = SceneObject::Create("QuestManager", c.object()).AddComponent<QuestManager>();
    manager.gameController = &c;
    c.questManager = &manager;
    c.questRefresher = &manager;
    scene.questManager = &manager;
    if (scene.header) scene.header->questManager = &manager;

    // A layout without this object still leaves a working link between manager, controller, scene
    // and header; only the panel's part below is skipped.
    SceneObject* object = find("QuestPanel");
    if (!object) return;
    auto& p = object->AddComponent<QuestPanel>();
    const std::string root = "QuestPanel/";
    p.gameController = &c;
    p.questManager = &manager;
    // These pointers are copied as they stand now, so adverts, hint reward and sound must be wired
    // into the scene before this runs.
    p.adManager = scene.adManager;
    p.hintRewardPanel = scene.hintReward;
    p.soundManager = scene.sound;
    p.coinTotalIconImage = find.Get<Image>(root + "CoinBadge/coinTotalIconImage");
    p.coinTotalText = find.Get<Label>(root + "CoinBadge/coinTotalText");
    p.refreshTimeText = find.Get<Label>(root + "RefreshBadge/refreshTimeText");
    p.refrshButton = find.Get<Button>(root + "refrshButton");
    p.closeButton = find.Get<Button>(root + "closeButton");
    // Slots count from 0 and the layout's names from 1, with the number at the end of both card
    // and widget names: k = 0 fills slots[0] from QuestPanel/Quest1/questHeaderText1.
    for (int k = 0; k < QuestPanel::kSlots; ++k) {
        const std::string n = std::to_string(k + 1);
        const std::string card = root + "Quest" + n + "/";
        const std::string button = card + "collectButton" + n + "/";
        QuestPanel::Slot& s = p.slots[k];
        s.questHeaderText = find.Get<Label>(card + "questHeaderText" + n);
        s.questAmountText = find.Get<Label>(card + "progressTrack" + n + "/questAmountText" + n);
        s.progressFillImage =
            find.Get<Image>(card + "progressTrack" + n + "/progressFillImage" + n);
        // Kept as a scene object, unlike the labels and images around it.
        s.collectedText = find(card + "collectedText" + n);
        s.trophyIconImage = find.Get<Image>(card + "trophyIconImage" + n);
        s.coinIconImage = find.Get<Image>(card + "coinIconImage" + n);
        s.adRewardIconImage = find.Get<Image>(card + "adRewardIconImage" + n);
        s.starIconImage = find.Get<Image>(card + "starIconImage" + n);
        s.hintIconImage = find.Get<Image>(card + "hintIconImage" + n);
        s.collectButton = find.Get<Button>(card + "collectButton" + n);
        s.coinAmountText = find.Get<Label>(button + "coinAmountText" + n);
        s.coinRewardAmountIconImage = find.Get<Image>(button + "coinRewardAmountIconImage" + n);
        s.hintRewardAmountIconImage = find.Get<Image>(button + "hintRewardAmountIconImage" + n);
    }
    manager.questPanel = &p;
    c.questPanel = &p;
    scene.questPanel = &p;
    // A full-screen panel: the header's button opens it through the navigator, with its slide.
    if (scene.header) scene.header->questPanel = nullptr;
    c.navigator.Attach(ScreenId::Quests, p);
    p.PlaceOff(Screen::Side::Right);
    scene.panels.push_back(object);
}

}  // namespace quorvel
