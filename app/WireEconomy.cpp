#include <string>
#include <tuple>

#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/GameController.h"
#include "play/HintPanel.h"
#include "play/HintRewardPanel.h"
#include "presentation/SoundManager.h"
#include "screens/StandInPanel.h"

namespace quorvel {

namespace {

// A dialog's close button: the button sound, then the dialog hides.
void BindClose(Button* button, SceneObject* dialog, SoundManager* sound) {
    // A layout without the button or the dialog leaves nothing bound, so callers can pass lookups
    // on unchecked.
    if (!button || !dialog) return;
    // Both pointers are captured by value and used at click time, so the dialog and the sound
    // manager must outlive the button. Without a sound manager the dialog still closes, silently.
    button->onClick.Add([dialog, sound] {
        if (sound) sound->PlayButtonSoundWithHaptic();
        dialog->SetActive(false);
    });
}

}  // namespace

void WireEconomy(GameScene& scene, SceneFinder& find) {
    GameController& controller = *scene.controller;

    // Every other screen not built yet opens one card that names it.
    if (SceneObject* standInObject = find("StandInPanel")) {
        auto& standIn = standInObject->AddComponent<StandInPanel>();
        standIn.titleText = find.Get<Label>("StandInPanel/Card/Title");
        BindClose(find.Get<Button>("StandInPanel/Card/closeButton"), standInObject, scene.sound);
        controller.navigator.SetStandIn(standIn);
        scene.panels.push_back(standInObject);
    }

    // The first level's how-to-play dialog and the six in-game overlays.
    if (SceneObject* howTo = find("TutorialPanel")) {
        BindClose(find.Get<Button>("TutorialPanel/Card/okayButton"), howTo, scene.sound);
        controller.navigator.AttachPopup(ScreenId::TutorialPanel, *howTo);
        scene.panels.push_back(howTo);
    }
    // Emptied first so that the positions are fixed: 0 first level, 1 normal hint, 2 advert hint,
    // 3 arrows, 4 rocket, 5 store. A lookup that finds nothing is still pushed, as null, which
    // keeps the later ones at their index.
    controller.tutorialOverlays.clear();
    for (const char* name : {"tutorialFirstLevel", "tutorialNormalHint", "tutorialAdNormalHint",
                             "tutorialArrowsHint", "tutorialRocketHint"})
        controller.tutorialOverlays.push_back(
            find(std::string("PuzzlePanel/TutorialOverlays/") + name));
    // The sixth overlay sits under the header instead of the puzzle panel, so the loop's path
    // prefix cannot reach it.
    controller.tutorialOverlays.push_back(find("HeaderPanel/tutorialStoreHint"));

    SceneObject* tutorial = find("HintTutorialPanel");
    BindClose(find.Get<Button>("HintTutorialPanel/Card/okayButton"), tutorial, scene.sound);

    if (SceneObject* panelObject = find("PuzzlePanel/HintPanel")) {
        const std::string p = "PuzzlePanel/HintPanel/";
        auto& hints = panelObject->AddComponent<HintPanel>();
        hints.gameController = &controller;
        hints.inputPanel = scene.inputPanel;
        hints.headerPanel = scene.header;
        hints.soundManager = scene.sound;
        hints.hintTutorialPanel = tutorial;
        hints.hintButton = find.Get<Button>(p + "hintButton");
        hints.arrowsHintButton = find.Get<Button>(p + "arrowsHintButton");
        hints.rocketHintButton = find.Get<Button>(p + "rocketHintButton");
        hints.hintWithAdButton = find.Get<Button>(p + "hintWithAdButton");
        hints.hintTutorialButton = find.Get<Button>(p + "hintTutorialButton");
        // Each tuple carries the addresses of four fields, so the loop writes straight into the
        // panel. Deduction turns the names into plain character pointers, which gives the three
        // tuples one type despite their different lengths, as the braced list requires.
        for (auto [kind, price, priceText, total, totalText] :
             {std::tuple{"hintButton", &hints.hintButtonPricePanel, &hints.hintButtonPriceText,
                         &hints.hintButtonTotalPanel, &hints.hintButtonTotalText},
              std::tuple{"arrowsHintButton", &hints.arrowsHintButtonPricePanel,
                         &hints.arrowsHintButtonPriceText, &hints.arrowsHintButtonTotalPanel,
                         &hints.arrowsHintButtonTotalText},
              std::tuple{"rocketHintButton", &hints.rocketHintButtonPricePanel,
                         &hints.rocketHintButtonPriceText, &hints.rocketHintButtonTotalPanel,
                         &hints.rocketHintButtonTotalText}}) {
            // The kind appears twice because the children repeat their button's name: "hintButton"
            // gives "PuzzlePanel/HintPanel/hintButton/hintButtonPricePanel/hintButtonPriceText"
            // for the price label.
            const std::string button = p + kind + "/" + kind;
            *price = find(button + "PricePanel");
            *priceText = find.Get<Label>(button + "PricePanel/" + kind + "PriceText");
            *total = find(button + "TotalPanel");
            *totalText = find.Get<Label>(button + "TotalPanel/" + kind + "TotalText");
        }
        hints.adTimerTutorialObject = find(p + "adTimerTutorialObject");
        hints.adTimerAvailableText =
            find.Get<Label>(p + "adTimerTutorialObject/adTimerAvailableText");
        hints.usageAnimationText = find.Get<Label>(p + "usageAnimationText");
        controller.hintPanel = &hints;
        // The same component fills both controller pointers, so replacing one means replacing the
        // other.
        controller.hintButtonPulser = &hints;
        scene.hints = &hints;
    }

    if (SceneObject* rewardObject = find("HintRewardPanel")) {
        auto& reward = rewardObject->AddComponent<HintRewardPanel>();
        for (auto [kind, panel, icon, text] :
             {std::tuple{"normal", &reward.normalHintPopoutPanel, &reward.normalHintIconImage,
                         &reward.normalHintTotalText},
              std::tuple{"arrows", &reward.arrowsHintPopoutPanel, &reward.arrowsHintIconImage,
                         &reward.arrowsHintTotalText},
              std::tuple{"rocket", &reward.rocketHintPopoutPanel, &reward.rocketHintIconImage,
                         &reward.rocketHintTotalText}}) {
            // For "arrows" this is "HintRewardPanel/arrowsHintPopoutPanel", with the icon at
            // "/arrowsHintIconImage" below it.
            const std::string popout = std::string("HintRewardPanel/") + kind + "HintPopoutPanel";
            *panel = find(popout);
            *icon = find.Get<Image>(popout + "/" + kind + "HintIconImage");
            *text = find.Get<Label>(popout + "/" + kind + "HintTotalText");
        }
        scene.hintReward = &reward;
    }

    if (tutorial) scene.panels.push_back(tutorial);
    // The timer object is known only through the hint component, so without that component there
    // is nothing to add.
    if (scene.hints && scene.hints->adTimerTutorialObject)
        scene.panels.push_back(scene.hints->adTimerTutorialObject);
}

}  // namespace quorvel
