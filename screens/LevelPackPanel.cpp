/*
 * Builds the pack card once and repaints it for each pack it is given. Build makes the objects and
 * binds the presses, SetLevelPack stores the pack, its place in the set and its colours and
 * numbers the circles, and UpdateUI then draws what depends on the player's progress and the
 * locks. UpdateUI does nothing until SetLevelPack has run. A purchase goes through
 * UnlockButtonPressed, which changes the coins and the lock first, redraws through UpdateUI and
 * animates last.
 */
#include "screens/LevelPackPanel.h"

#include <string>

#include "core/Constants.h"
#include "core/LevelPack.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "play/GameController.h"
#include "presentation/ButtonBehaviour.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Circles of 130 stand 160 apart both ways, which leaves gaps of 30. The grid's right edge is at
// -20 + 65 = 45 and the bonus circle's left edge at 290 - 95 = 195, so a larger size or step has
// to keep those two apart.
constexpr float kCircle = 130;
constexpr float kBonusCircle = 190;
constexpr float kColumns[] = {-340, -180, -20};
constexpr float kRows[] = {110, -50, -210};
constexpr Vec3 kBonusAt{290, -50, 0};

SceneObject& Child(SceneObject& parent, const std::string& name, Vec2 size, Vec3 at = {}) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.size = size;
    o.transform.localPosition = at;
    return o;
}

Image& AddImage(SceneObject& parent, const std::string& name, Vec2 size, Vec3 at,
                const std::string& sprite, Color color = Color::White(), float radius = 0) {
    Image& i = Child(parent, name, size, at).AddComponent<Image>();
    i.sprite = sprite;
    i.color = color;
    i.cornerRadius = radius;
    i.raycastTarget = false;
    return i;
}

Label& AddLabel(SceneObject& parent, const std::string& name, Vec2 size, Vec3 at, float fontSize,
                Color color = Color::White()) {
    Label& l = Child(parent, name, size, at).AddComponent<Label>();
    l.face = "bold";
    l.fontSize = fontSize;
    l.color = color;
    return l;
}

// Moves the label vertically only and leaves its x as it was; a null label is ignored.
void SetLabelY(Label* l, float y) {
    if (l) l->transform().localPosition.y = y;
}

// A view about to show other content: its tweens stop, and a finger still holding it (the list
// scrolled under it) no longer keeps its content down, whose places are set afresh next.
void StopTweens(SceneObject* root) {
    if (!root) return;
    RemoveAllAnimationsAndScale(root->transform);
    if (auto* look = root->GetComponent<ButtonBehaviour>()) look->OnPressUp();
}

}  // namespace

// Paints one circle from the numbers it is handed. The daily set has its own rules and returns
// early; elsewhere levelNum is compared with the current level, so with current at 12, circle 11
// is solved, 12 is the green one to play and 13 is closed. Views are reused, so a property that
// one state changes has to be set again by the others, or the previous pack's look stays behind.
void LevelPackCircle::SetupUI(Color dark, int current, bool packLocked, bool daily, bool difficult,
                              const GameController& controller) {
    const std::string number = std::to_string(levelNum);
    levelText->text = number;
    greenLevelText->text = number;
    UpdateActive(difficultyImage, difficult);
    circleRingImage->color = dark;
    StopTweens(root);
    // Both numbers go back to the centre before a state raises one of them by 10 to make room for
    // the icon beneath; otherwise a reused circle would keep the earlier pack's offset.
    SetLabelY(levelText, 0);
    SetLabelY(greenLevelText, 0);
    UpdateActive(adIconImage, false);

    if (daily) {
        // Daily keys count from 0 while circles count from 1: circle 1 reads the key of index 0.
        const int i = levelNum - 1;
        UpdateActive(circleRingImage, false);
        difficultyImage->color = Color::White();
        button->interactable = true;
        // The key's presence alone marks the day as solved; its value is not read.
        if (SaveManager::HasKey(StoreKeys::DailyLevel(i))) {
            levelCircle->color = dark;
            UpdateActive(levelText, true);
            levelText->color = Constants::BACKGROUND_WHITE;
            SetLabelY(levelText, 10);
            UpdateActive(greenCircleImage, false);
            UpdateActive(checkmarkImage, true);
        } else {
            levelCircle->color = Constants::BACKGROUND_WHITE;
            UpdateActive(levelText, false);
            UpdateActive(greenCircleImage, true);
            UpdateActive(checkmarkImage, false);
            // Today's puzzle and days already unlocked are open. Another unsolved day gets the
            // advert icon, yet its button stays on, because the press is what leads to the
            // rewarded advert.
            const bool open = i == controller.GetTrueDailyPuzzleIndexForToday() ||
                              SaveManager::HasKey(StoreKeys::DailyLevelUnlocked(i));
            if (!open) {
                SetLabelY(greenLevelText, 10);
                UpdateActive(adIconImage, true);
                adIconImage->color = dark;
            }
        }
        return;
    }

    // A locked pack is tested together with the levels ahead, before the other states, so even a
    // circle numbered below the current level is drawn closed and cannot be pressed while its pack
    // is locked.
    if (levelNum > current || packLocked) {
        levelCircle->color = Constants::LEVEL_PACK_WHITE_COLOR;
        UpdateActive(levelText, true);
        levelText->color = dark;
        UpdateActive(greenCircleImage, false);
        UpdateActive(checkmarkImage, false);
        UpdateActive(circleRingImage, true);
        difficultyImage->color = Constants::LEVEL_PACK_WHITE_COLOR;
        button->interactable = false;
    } else if (levelNum == current) {
        levelCircle->color = Constants::BACKGROUND_WHITE;
        UpdateActive(levelText, false);
        UpdateActive(greenCircleImage, true);
        UpdateActive(checkmarkImage, false);
        UpdateActive(circleRingImage, false);
        difficultyImage->color = Color::White();
        button->interactable = true;
    } else {
        levelCircle->color = dark;
        UpdateActive(levelText, true);
        levelText->color = Constants::BACKGROUND_WHITE;
        SetLabelY(levelText, 10);
        UpdateActive(greenCircleImage, false);
        UpdateActive(checkmarkImage, true);
        UpdateActive(circleRingImage, false);
        difficultyImage->color = Color::White();
        button->interactable = true;
    }
}

// Paints the bonus circle as finished, open or closed, in that order of testing. The pack's last
// level is levelPackIndex * 9 + 9, and the bonus opens once the current level is past it: for pack
// index 1 that is 18, so it opens when level 19 is current.
void BonusLevelPackCircle::SetupUI(Color dark, int current, const std::string& progressKey) {
    StopTweens(root);
    adIconImage->color = dark;
    const Vec3 centred{0, 0, 0}, raised{0, 14, 0};
    // Tested first, so a finished bonus level switches its button off and cannot be started again
    // from here.
    if (SaveManager::IsFlagSet(StoreKeys::BonusComplete(progressKey, levelPackIndex))) {
        levelCircle->color = dark;
        starImage->color = Constants::BACKGROUND_WHITE;
        starImage->transform().localPosition = raised;
        UpdateActive(greenCircleImage, false);
        UpdateActive(checkmarkImage, true);
        UpdateActive(adIconImage, false);
        button->interactable = false;
    } else if (levelPackIndex * 9 + 9 < current) {
        const bool unlocked =
            SaveManager::IsFlagSet(StoreKeys::BonusAdUnlocked(progressKey, levelPackIndex));
        levelCircle->color = Constants::BACKGROUND_WHITE;
        starImage->color = dark;
        // The star moves up only while the advert icon needs the space below it. Before and after
        // the advert the button is on, and the press handler decides between showing the advert
        // and playing.
        starImage->transform().localPosition = unlocked ? centred : raised;
        UpdateActive(greenCircleImage, true);
        UpdateActive(checkmarkImage, false);
        UpdateActive(adIconImage, !unlocked);
        button->interactable = true;
    } else {
        levelCircle->color = Constants::LEVEL_PACK_WHITE_COLOR;
        starImage->color = dark;
        starImage->transform().localPosition = centred;
        UpdateActive(greenCircleImage, false);
        UpdateActive(checkmarkImage, false);
        UpdateActive(adIconImage, false);
        button->interactable = false;
    }
}

// Makes every object and binds the presses once per view. The card has no pack yet when this
// returns, so SetLevelPack must follow before it can show anything meaningful.
LevelPackPanel& LevelPackPanel::Build(SceneObject& view) {
    view.transform.size = {WIDTH, HEIGHT};
    LevelPackPanel& p = view.AddComponent<LevelPackPanel>();
    p.backgroundPanelImage =
        &AddImage(view, "backgroundPanelImage", {WIDTH, HEIGHT}, {}, "", Color::White(), 48);
    p.backgroundPanelImage->shadowEnabled = true;
    p.backgroundPanelImage->shadowOffset = {0, -8};
    p.backgroundPanelImage->shadowColor = {0, 0, 0, 0.2f};
    p.backgroundNatureImage =
        &AddImage(view, "backgroundNatureImage", {950, 470}, {0, -60, 0}, "", Color::White(), 36);
    p.levelPackTitleText = &AddLabel(view, "levelPackTitleText", {800, 80}, {0, 245, 0}, 46);
    p.checkmarkImage =
        &AddImage(view, "checkmarkImage", {70, 70}, {440, 250, 0}, "sprites/ui/checkmark.svg");

    for (int i = 0; i < 9; ++i) {
        // A reference into the panel's own array, so the pointers assigned below are the ones
        // SetupUI uses later.
        LevelPackCircle& c = p.levelPackCircles[i];
        // Filled row by row: i = 5 gives column 2 and row 1, which is x -20 and y -50.
        c.root = &Child(view, "levelPackCircle" + std::to_string(i + 1), {kCircle, kCircle},
                        {kColumns[i % 3], kRows[i / 3], 0});
        c.levelCircle = &c.root->AddComponent<Image>();
        // A radius of half the side turns the square into a disc.
        c.levelCircle->cornerRadius = kCircle / 2;
        c.button = &c.root->AddComponent<Button>();
        ButtonBehaviour::AddTo(*c.button);
        c.circleRingImage = &AddImage(*c.root, "circleRingImage", {kCircle, kCircle}, {},
                                      "sprites/ui/hint_ring.svg");
        // The green disc is 130 - 18 = 112 across, so a rim of 9 of the circle behind it stays
        // visible all round.
        c.greenCircleImage = &AddImage(*c.root, "greenCircleImage", {kCircle - 18, kCircle - 18},
                                       {}, "", Color::Rgb255(34, 191, 115), (kCircle - 18) / 2);
        // Two labels carry the same number. The green one is a child of the green disc and appears
        // and disappears with it, which is why SetupUI switches only levelText by itself.
        c.levelText = &AddLabel(*c.root, "levelText", {kCircle, 70}, {}, 50);
        c.greenLevelText =
            &AddLabel(c.greenCircleImage->object(), "greenLevelText", {kCircle, 70}, {}, 50);
        c.checkmarkImage =
            &AddImage(*c.root, "checkmarkImage", {40, 40}, {0, -34, 0}, "sprites/ui/checkmark.svg");
        c.difficultyImage =
            &AddImage(*c.root, "difficultyImage", {40, 40}, {48, 48, 0}, "sprites/ui/skull.svg");
        // Takes nearly the same spot as the checkmark, which works because SetupUI shows at most
        // one of the two.
        c.adIconImage =
            &AddImage(*c.root, "adIconImage", {46, 46}, {0, -36, 0}, "sprites/ui/advert.svg");
    }

    BonusLevelPackCircle& b = p.bonusLevelPackCircle;
    b.root = &Child(view, "bonusLevelPackCircle", {kBonusCircle, kBonusCircle}, kBonusAt);
    b.levelCircle = &b.root->AddComponent<Image>();
    b.levelCircle->cornerRadius = kBonusCircle / 2;
    b.button = &b.root->AddComponent<Button>();
    ButtonBehaviour::AddTo(*b.button);
    b.greenCircleImage =
        &AddImage(*b.root, "greenCircleImage", {kBonusCircle - 24, kBonusCircle - 24}, {}, "",
                  Color::Rgb255(34, 191, 115), (kBonusCircle - 24) / 2);
    b.starImage = &AddImage(*b.root, "starImage", {96, 96}, {}, "sprites/ui/star.svg");
    b.checkmarkImage =
        &AddImage(*b.root, "checkmarkImage", {48, 48}, {0, -50, 0}, "sprites/ui/checkmark.svg");
    b.adIconImage =
        &AddImage(*b.root, "adIconImage", {56, 56}, {0, -52, 0}, "sprites/ui/advert.svg");
    // The caption hangs from the bonus circle's root and is hidden with it, so no pointer to it is
    // kept.
    AddLabel(*b.root, "BonusText", {240, 40}, {0, -120, 0}, 30, Color::White()).text = "BONUS";

    // The price button, the trophy requirement and the bonus circle share one position. UpdateUI
    // leaves at most one of them active, and a change of place has to move all three.
    SceneObject& unlock = Child(view, "unlockButton", {300, 110}, kBonusAt);
    Image& pill = unlock.AddComponent<Image>();
    pill.color = Color::Rgb255(46, 58, 89);
    pill.cornerRadius = 55;
    p.unlockButton = &unlock.AddComponent<Button>();
    ButtonBehaviour::AddTo(*p.unlockButton);
    AddImage(unlock, "Coin", {60, 60}, {-85, 0, 0}, "sprites/ui/coin.svg");
    p.unlockCoinAmountText = &AddLabel(unlock, "unlockCoinAmountText", {180, 80}, {35, 0, 0}, 44);

    SceneObject& trophies = Child(view, "trophyUnlockPanel", {300, 110}, kBonusAt);
    Image& back = trophies.AddComponent<Image>();
    back.color = Color::Rgb255(46, 58, 89);
    back.cornerRadius = 55;
    back.raycastTarget = false;
    p.trophyUnlockPanel = &trophies;
    AddImage(trophies, "Trophy", {60, 60}, {-85, 0, 0}, "sprites/ui/trophy.svg");
    p.trophyUnlockAmountText =
        &AddLabel(trophies, "trophyUnlockAmountText", {180, 80}, {35, 0, 0}, 44);

    // Has the size and place of the nature image, so it covers the whole area of the circles.
    SceneObject& soon = Child(view, "moreLevelsComingSoonPanel", {950, 470}, {0, -60, 0});
    Image& soonBack = soon.AddComponent<Image>();
    soonBack.cornerRadius = 36;
    soonBack.raycastTarget = false;
    p.moreLevelsComingSoonPanel = &soon;
    p.moreLevelsComingSoonText = &AddLabel(soon, "moreLevelsComingSoonText", {860, 120}, {}, 52);
    p.moreLevelsComingSoonText->text = "More levels coming soon!";

    p.unlockButton->onClick.Add([&p] { p.UnlockButtonPressed(); });
    // The handlers hold references to the panel and its circles, so the panel must stay at its
    // address while its buttons can fire. The callbacks are set by the caller after Build returns,
    // hence the test for an empty one at each press.
    for (LevelPackCircle& c : p.levelPackCircles)
        c.button->onClick.Add([&p, &c] {
            if (p.onLevel) p.onLevel(c.levelNum);
        });
    b.button->onClick.Add([&p] {
        if (p.onBonus) p.onBonus(p.bonusLevelPackCircle.levelPackIndex);
    });
    return p;
}

// Keeps the addresses of the pack and the controller, not copies, so both must outlive the card's
// use of them. What changes with progress is left to UpdateUI at the end.
void LevelPackPanel::SetLevelPack(LevelPack& pack, int index, bool hasBonusLevel,
                                  GameController& controller) {
    levelPack = &pack;
    levelPackIndex = index;
    gameController = &controller;
    const Color light = pack.GetLevelPackLightColor(), dark = pack.GetLevelPackDarkColor();
    levelPackTitleText->text = pack.levelPackName;
    levelPackTitleText->color = light;
    checkmarkImage->color = Constants::BACKGROUND_WHITE;
    // A deeper shade of the pack's colour under its light title.
    backgroundPanelImage->color = {dark.r * 0.6f, dark.g * 0.6f, dark.b * 0.6f, 1};
    backgroundNatureImage->color = light;
    if (auto* soon = moreLevelsComingSoonPanel->GetComponent<Image>()) soon->color = light;
    moreLevelsComingSoonText->color = dark;
    const int levels = static_cast<int>(pack.levels.size());
    for (int i = 0; i < 9; ++i) {
        LevelPackCircle& c = levelPackCircles[i];
        // Level numbers run through the whole set from 1: the pack of index 2 holds 19 to 27.
        c.levelNum = index * 9 + i + 1;
        // A pack with fewer than nine levels hides its spare circles, and UpdateUI skips the
        // hidden ones.
        UpdateActive(*c.root, i < levels);
    }
    bonusLevelPackCircle.levelPackIndex = index;
    UpdateActive(*bonusLevelPackCircle.root, hasBonusLevel);
    // Remembered separately because UpdateUI hides the bonus circle while the pack is locked; its
    // active state could not tell, after a purchase, whether the pack has a bonus level.
    bonusLevelAvailable = hasBonusLevel;
    // The presses read levelNum and the pack index at the time of the press, so a reused view
    // needs no new handlers: they were bound once, when the view was built.
    UpdateUI();
}

// Redraws everything that follows from coins, trophies and solved levels, and may be called again
// whenever one of them changes.
void LevelPackPanel::UpdateUI() {
    if (!levelPack || !gameController || !gameController->curLevelSet) return;
    const LevelSet& set = *gameController->curLevelSet;
    const int current = set.levelNum;
    // The coin lock is shown ahead of the trophy lock. A pack with both asks for its price first
    // and shows the trophy requirement once the price is paid.
    const bool coinLocked = levelPack->isCoinLocked();
    const bool trophyLocked = !Constants::NO_TROPHY_REQUIREMENTS &&
                              gameController->GetLevelPackIsTrophyLocked(*levelPack);
    const bool locked = coinLocked || trophyLocked;
    const bool daily = set.levelSetName == LevelSetName::DailyPuzzles;
    const Color dark = levelPack->GetLevelPackDarkColor();
    for (LevelPackCircle& c : levelPackCircles)
        if (c.root->activeSelf())
            c.SetupUI(dark, current, locked, daily, set.GetLevelIsDifficult(c.levelNum),
                      *gameController);

    // The same test as for the bonus circle: pack 0 is complete from level 10 on, not yet at 9.
    // The checkmark is hidden by a zero scale and stays active.
    const bool complete = levelPackIndex * 9 + 9 < current;
    checkmarkImage->transform().localScale = complete ? Vec3::One() : Vec3{0, 0, 0};

    if (daily) {
        UpdateActive(unlockButton, false);
        UpdateActive(*trophyUnlockPanel, false);
        UpdateActive(*bonusLevelPackCircle.root, false);
    } else if (coinLocked) {
        UpdateActive(unlockButton, true);
        // An earlier purchase on this view ended with the button popped out, so its size is
        // restored before the price is shown again.
        unlockButton->transform().localScale = Vec3::One();
        unlockCoinAmountText->text = std::to_string(levelPack->levelPackCoinUnlockAmount);
        // A price beyond the player's coins turns red, but the button still works and leads to the
        // store.
        unlockCoinAmountText->color =
            gameController->numCoins >= levelPack->levelPackCoinUnlockAmount
                ? Color::White()
                : Constants::SETTINGS_OFF_RED;
        UpdateActive(*trophyUnlockPanel, false);
        UpdateActive(*bonusLevelPackCircle.root, false);
    } else if (trophyLocked) {
        UpdateActive(unlockButton, false);
        UpdateActive(*trophyUnlockPanel, true);
        trophyUnlockAmountText->text = std::to_string(levelPack->levelPackTrophyUnlockAmount);
        UpdateActive(*bonusLevelPackCircle.root, false);
    } else {
        UpdateActive(unlockButton, false);
        UpdateActive(*trophyUnlockPanel, false);
        UpdateActive(*bonusLevelPackCircle.root, bonusLevelAvailable);
        if (bonusLevelAvailable) bonusLevelPackCircle.SetupUI(dark, current, set.levelProgressKey);
    }
    // Decided by the number of levels alone, whatever the locks: a pack with a single level is
    // shown as the coming-soon card.
    UpdateActive(*moreLevelsComingSoonPanel, levelPack->levels.size() == 1);
}

// Buys the pack, or opens the store when the coins fall short. The button stays active while it
// pops out after a purchase, and the lock test at the top keeps a second press from charging
// again.
void LevelPackPanel::UnlockButtonPressed() {
    if (!levelPack || !gameController || !levelPack->isCoinLocked()) return;
    const int price = levelPack->levelPackCoinUnlockAmount;
    if (gameController->numCoins < price) {
        if (onStore) onStore();
        return;
    }
    // Coins and lock change before onBought is called, since its listener works out the Play
    // button from the pack's lock.
    gameController->RemoveCoins(price);
    levelPack->Unlock();
    if (onBought) onBought(price, levelPack->levelPackId);
    // The redraw comes before the animation because it hides the price button, which is then
    // switched back on just to be seen leaving.
    UpdateUI();
    // The price pops away and the bonus circle pops in after it.
    UpdateActive(unlockButton, true);
    unlockButton->transform().localScale = Vec3::One();
    PopOut(unlockButton->transform(), 0.3f);
    if (bonusLevelPackCircle.root->activeSelf()) {
        // Shrunk to nothing at once, because the pop-in waits 0.3 s for the price to go; without
        // this the circle would stand at full size behind it. It is inactive when trophies are
        // still required or the pack has no bonus level, and then only the price moves.
        bonusLevelPackCircle.root->transform.localScale = {0, 0, 0};
        PopIn(bonusLevelPackCircle.root->transform, 0.3f, 0.3f);
    }
}

}  // namespace quorvel
