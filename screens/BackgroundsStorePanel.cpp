/*
 * Runs the shop list where backgrounds are bought with coins and put to use. The list asks this
 * panel, as its adapter, for row views: CreateItemView builds a row's objects and handlers, and
 * FillItemView sets them for the row now shown. Ownership and the choice live in the key-value
 * store, and FillEntry reads them back from there. A button press therefore writes the store
 * first, then changes the background shown, then refreshes the list.
 */
#include "screens/BackgroundsStorePanel.h"

#include <string>

#include "core/StoreKeys.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "presentation/SoundManager.h"
#include "presentation/UpdateExtension.h"
#include "screens/BackgroundPanel.h"

namespace quorvel {

namespace {

constexpr float kEntryWidth = 320;
constexpr float kEntryHeight = 500;
const Color kInk = Color::Rgb255(46, 58, 89);

// Null when the platform has no store, so each user checks the result.
KeyValueStore* Store() {
    return Platform::Get().store;
}

SceneObject& Child(SceneObject& parent, const std::string& name, Vec2 size, Vec3 at = {}) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.size = size;
    o.transform.localPosition = at;
    return o;
}

Label& AddLabel(SceneObject& o, const std::string& text, float size, Color color) {
    Label& l = o.AddComponent<Label>();
    l.text = text;
    l.face = "bold";
    l.fontSize = size;
    l.color = color;
    return l;
}

// An entry shows the background `index` (-1 the plain look); its buttons read the index back
// when pressed, so a reused view needs no new handlers.
struct Entry : Component {
    // Written by FillEntry at each fill and read by the button handlers at each press.
    int index = -1;
};

}  // namespace

void BackgroundsStorePanel::Start() {
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
    if (list) {
        // Has to match the height of the rows made in CreateItemView, which use the same constant.
        list->itemSize = kEntryHeight;
        list->spacing = 30;
        list->paddingStart = 20;
        list->paddingEnd = 40;
        list->SetAdapter(this);
    }
    UpdateUI();
}

void BackgroundsStorePanel::OnEnable() {
    // Before Start the list has no adapter yet, and Start does the first refresh itself. Later
    // enables pick up changes made while the panel was hidden.
    if (started()) UpdateUI();
}

void BackgroundsStorePanel::Update() {
    // Polled each frame, so coins won or spent elsewhere show up without a call to this panel.
    if (coinTotalText && gameController)
        UpdateText(*coinTotalText, std::to_string(gameController->numCoins));
}

int BackgroundsStorePanel::InUse() const {
    const KeyValueStore* store = Store();
    // -2 means nothing was ever chosen; -1 means the plain look was chosen or the saved index is
    // not in the list. FillEntry marks the plain entry in both cases.
    if (!store || !store->HasKey(StoreKeys::kBackgroundInUse)) return -2;
    const int i = store->GetInt(StoreKeys::kBackgroundInUse);
    const int count = backgroundPanel ? backgroundPanel->count() : 0;
    return i >= 0 && i < count ? i : -1;
}

int BackgroundsStorePanel::ItemCount() const {
    const int entries = 1 + (backgroundPanel ? backgroundPanel->count() : 0);
    // Rounds up, so a part-filled row counts: 12 pictures and the plain look are 13 entries, which
    // at 3 to a row make (13 + 2) / 3 = 5 rows.
    return (entries + PER_ROW - 1) / PER_ROW;
}

// The child names given here are the ones FillItemView and FillEntry search for, so a rename has
// to be made in both places. Nothing here depends on the row but the view's own name.
SceneObject& BackgroundsStorePanel::CreateItemView(SceneObject& content, int row) {
    SceneObject& view = Child(content, "row" + std::to_string(row), {1080, kEntryHeight});
    for (int k = 0; k < PER_ROW; ++k) {
        // Columns 0, 1 and 2 land at x = -350, 0 and 350. The offset of 1 centres three entries,
        // which take 3 x 320 + 2 x 30 = 1020 of the row's 1080 units; another PER_ROW needs
        // another offset.
        SceneObject& entry = Child(view, "entry" + std::to_string(k), {kEntryWidth, kEntryHeight},
                                   {(static_cast<float>(k) - 1) * (kEntryWidth + 30), 0, 0});
        auto& card = entry.AddComponent<Image>();
        card.color = Color::White();
        card.cornerRadius = 36;
        card.shadowEnabled = true;
        card.shadowOffset = {0, -6};
        card.shadowColor = {0, 0, 0, 0.15f};
        card.raycastTarget = false;
        entry.AddComponent<Entry>();
        SceneObject& picture = Child(entry, "picture", {280, 360}, {0, 50, 0});
        auto& art = picture.AddComponent<Image>();
        art.preserveAspect = false;
        art.raycastTarget = false;
        art.cornerRadius = 24;
        AddLabel(Child(picture, "plainText", {260, 80}), "PLAIN", 40, kInk);
        SceneObject& check = Child(entry, "checkmarkImage", {70, 70}, {120, 210, 0});
        auto& mark = check.AddComponent<Image>();
        mark.sprite = "sprites/ui/checkmark.svg";
        mark.raycastTarget = false;

        SceneObject& use = Child(entry, "useButton", {260, 90}, {0, -185, 0});
        auto& useBack = use.AddComponent<Image>();
        useBack.color = Color::Rgb255(76, 155, 232);
        useBack.cornerRadius = 45;
        auto& useButton = use.AddComponent<Button>();
        AddLabel(Child(use, "useButtonText", {260, 90}), "USE", 38, Color::White());

        // Takes the same place as the use button; FillEntry shows one of the two and hides the
        // other.
        SceneObject& buy = Child(entry, "buyButton", {260, 90}, {0, -185, 0});
        auto& buyBack = buy.AddComponent<Image>();
        buyBack.color = Color::Rgb255(34, 191, 115);
        buyBack.cornerRadius = 45;
        auto& buyButton = buy.AddComponent<Button>();
        auto& coin = Child(buy, "Coin", {52, 52}, {-60, 0, 0}).AddComponent<Image>();
        coin.sprite = "sprites/ui/coin.svg";
        // The coin lies on top of the button and must not take the tap meant for it.
        coin.raycastTarget = false;
        AddLabel(Child(buy, "Price", {140, 90}, {30, 0, 0}), std::to_string(PRICE), 40,
                 Color::White());

        Entry* e = entry.GetComponent<Entry>();
        useButton.onClick.Add([this, e] {
            if (e->index < 0)
                EmptyUseButtonPressed();
            else
                UseButtonPressed(e->index);
        });
        buyButton.onClick.Add([this, e] { BuyButtonPressed(e->index); });
    }
    return view;
}

void BackgroundsStorePanel::FillItemView(SceneObject& view, int row) {
    for (int k = 0; k < PER_ROW; ++k) {
        SceneObject* entry = view.Find("entry" + std::to_string(k));
        if (!entry) continue;
        // The plain look takes the first slot and shifts the pictures by one: at 3 to a row, row 0
        // holds -1, 0, 1 and row 1 holds 2, 3, 4.
        const int index = row * PER_ROW + k - 1;  // -1: the plain look
        const bool exists = !backgroundPanel || index < backgroundPanel->count();
        // Slots past the last picture are hidden: with 12 pictures at 3 to a row, row 4 shows
        // picture 11 and two empty places. A reused view may have them hidden from before, so the
        // flag is set both ways.
        UpdateActive(*entry, exists);
        if (exists) FillEntry(*entry, index);
    }
}

void BackgroundsStorePanel::FillEntry(SceneObject& entry, int index) {
    // Points both buttons at this background, since the view may have shown another one before.
    entry.GetComponent<Entry>()->index = index;
    const bool plain = index < 0;
    if (auto* art = entry.Find("picture")->GetComponent<Image>()) {
        art->sprite =
            plain || !backgroundPanel ? "" : backgroundPanel->levelBackgroundSprites[index];
        art->color = plain ? Color::Rgb255(240, 245, 247) : Color::White();
    }
    UpdateActive(*entry.Find("picture/plainText"), plain);
    const int inUse = InUse();
    // The plain look needs no purchase; a picture counts as owned only with a stored 1.
    const bool owned =
        plain || (Store() && Store()->GetInt(StoreKeys::BackgroundPurchased(index)) == 1);
    // A fresh install leaves the plain entry as designed: marked in use.
    const bool using_ = plain ? inUse == -1 || inUse == -2 : inUse == index;
    UpdateActive(*entry.Find("checkmarkImage"), using_);
    UpdateActive(*entry.Find("useButton"), owned);
    UpdateActive(*entry.Find("buyButton"), !owned);
    if (auto* text = entry.Find("useButton/useButtonText")->GetComponent<Label>())
        text->text = using_ ? "IN USE" : "USE";
}

void BackgroundsStorePanel::OnCanvasChanged() {
    // Heights are counted from the panel's middle, so its top edge is at half its height. On a
    // 1920 canvas that is 960, and the title row goes to 820, 720 and 820.
    const float top = object().transform.size.y / 2;
    const float rowY[] = {top - 140, top - 240, top - 140};
    for (int i = 0; i < 3; ++i)
        if (titleRow[i]) {
            Transform& t = titleRow[i]->transform;
            t.SetAnchoredPosition({t.anchoredPosition().x, rowY[i]});
        }
    if (!listArea || !list) return;
    // At 1920 the list runs from 660 down to -940: 1600 high with its middle at -140.
    const float listTop = top - 300, listBottom = -top + 20;
    Transform& area = listArea->transform;
    area.SetAnchoredPosition({area.anchoredPosition().x, (listTop + listBottom) / 2});
    // The scroll is read from the content's place against the view's top, which the resize
    // moves: kept as it was, the first row stays in sight on a shorter canvas.
    const Vec2 kept = list->scroll();
    area.Resize({area.size.x, listTop - listBottom});
    list->transform().Resize({list->transform().size.x, listTop - listBottom});
    // Comes after both resizes, as they are what moves the scroll.
    list->SetScroll(kept);
}

void BackgroundsStorePanel::UpdateUI() {
    if (list) list->ResetItems();
}

void BackgroundsStorePanel::BuyButtonPressed(int index) {
    if (!gameController || !backgroundPanel || index < 0 || index >= backgroundPanel->count())
        return;
    KeyValueStore* store = Store();
    // Stops a second press from charging again for the same background.
    if (!store || store->GetInt(StoreKeys::BackgroundPurchased(index)) == 1) return;  // owned
    // Having exactly the price is enough. With less, nothing is charged or stored and the coin
    // store opens instead.
    if (gameController->numCoins < PRICE) {
        if (navigator) navigator->Open(ScreenId::Store);
        return;
    }
    if (analytics)
        analytics->SpendCoins(PRICE, "buy_background", "background_index_" + std::to_string(index));
    {
        // The charge, the ownership mark and the choice belong together: a charge stored without
        // its background would cost the player coins for nothing. The braces end the batch before
        // the display is refreshed.
        KeyValueStore::Batch batch(*store);
        gameController->RemoveCoins(PRICE);
        store->SetInt(StoreKeys::BackgroundPurchased(index), 1);
        store->SetInt(StoreKeys::kBackgroundInUse, index);
    }
    backgroundPanel->SetBackground(index);
    UpdateUI();
}

// Expects an owned index, or -1 for the plain look; ownership is not checked here, as FillEntry
// shows the use button only on owned entries. The store is written before UpdateUI because the
// marks are read from it.
void BackgroundsStorePanel::UseButtonPressed(int index) {
    if (KeyValueStore* store = Store()) store->SetInt(StoreKeys::kBackgroundInUse, index);
    if (backgroundPanel) backgroundPanel->SetBackground(index);
    UpdateUI();
}

void BackgroundsStorePanel::EmptyUseButtonPressed() {
    // Stores -1 rather than removing the key, so InUse then reports a plain look that was chosen.
    UseButtonPressed(-1);
}

void BackgroundsStorePanel::CloseButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // Only hides the panel; the next opening refreshes it through OnEnable.
    object().SetActive(false);
}

}  // namespace quorvel
