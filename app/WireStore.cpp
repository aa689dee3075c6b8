/*
 * Wires the purchase side of a scene: a test billing service, the PurchaseKit, the store panel,
 * the offer panels and the restore panel. WireStore creates the service and the kit first, and
 * then gives the kit to each panel, so that buttons and prices go through one object. In return
 * the kit keeps the scene objects of the offers and of the restore panel. Each panel is skipped if
 * its object is missing from the layout. The controller must be set beforehand, and the settings
 * must be wired afterwards, since they copy the kit from the scene.
 */
#include <cstdlib>
#include <string>

#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "monetisation/AdManager.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/ScrollView.h"
#include "platform/Settings.h"
#include "platform/services/TestBillingService.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "screens/OfferPanel.h"
#include "screens/RestorePurchasesPanel.h"
#include "screens/StorePanel.h"

namespace quorvel {

namespace {

// The store account outlives the game's save, as a real store account does.
constexpr const char* kAccountFile = "/test-store-account.json";

// Creates the service even without a TestStore object in the layout; the sheet and its widgets are
// then simply not found.
void WireTestStore(GameScene& scene, SceneFinder& find, TestBillingMode mode) {
    SceneObject& managers = scene.controller->object();
    auto& service =
        SceneObject::Create("TestBillingService", managers).AddComponent<TestBillingService>();
    service.mode = mode;
    // The service answers by itself exactly when the platform runs headless.
    service.autoAnswer = Platform::Get().headless;
    service.locale = Settings::Get("billingLocale", "en_US");
    service.platform = Settings::Get("billingPlatform", "android");
    // The file name starts with its own slash, so an empty dataDir would point to the root of the
    // disk. In that case accountPath keeps its default instead.
    if (!Platform::Get().dataDir.empty())
        service.accountPath = Platform::Get().dataDir + kAccountFile;
    // getenv gives null for a variable that is not set, and a string cannot be assigned from null,
    // hence the test.
    if (const char* kill = std::getenv("QUORVEL_TEST_BILLING_KILL")) service.killAt = kill;
    const std::string s = "TestStore/Sheet/";
    service.sheet = find("TestStore");
    service.sheetTitleText = find.Get<Label>(s + "productTitleText");
    service.sheetPriceText = find.Get<Label>(s + "productPriceText");
    service.buyButton = find.Get<Button>(s + "buyButton");
    service.cancelButton = find.Get<Button>(s + "cancelButton");
    service.declineButton = find.Get<Button>(s + "declineButton");
    scene.billing = &service;
    if (service.sheet) scene.panels.push_back(service.sheet);
}

// Builds the store from three parts of the layout: the panel, the area that becomes the scroll
// view, and the holder of the product rows. All three are required, and if one is missing the
// scene gets no store at all.
void WireStorePanel(GameScene& scene, SceneFinder& find, PurchaseKit& kit) {
    SceneObject* storeObject = find("StorePanel");
    SceneObject* area = find("StorePanel/ProductList");
    SceneObject* products = find("StorePanel/Products");
    if (!storeObject || !area || !products) return;
    auto& store = storeObject->AddComponent<StorePanel>();
    store.gameController = scene.controller;
    store.soundManager = scene.sound;
    store.adManager = scene.adManager;
    store.purchaseKit = &kit;
    store.closeButton = find.Get<Button>("StorePanel/closeButton");
    store.coinTotalText = find.Get<Label>("StorePanel/CoinBadge/coinTotalText");

    store.tabBar = find("TabBar");
    // Remembers the sibling directly after the store in their parent. For a store at index 3 this
    // is the child at index 4, so the order of objects in the layout matters here.
    if (SceneObject* parent = storeObject->parent())
        store.dialogPlace = parent->child(storeObject->siblingIndex() + 1);

    // The view is created at the area's present size; the stretch flag is set on it afterwards.
    ScrollView& scroll =
        ScrollView::Create(*area, "scroll", {area->transform.size.x, area->transform.size.y});
    scroll.transform().stretch = true;
    SceneObject* content = scroll.content.Get();
    // Rows hang from the content's top edge; the arrangement stacks them downwards.
    content->transform.pivot = {0.5f, 1};
    // Goes with the pivot's x of 0.5: the position moves right by half the width, for example by
    // 300 for a content 600 wide.
    content->transform.localPosition.x += 0.5f * content->transform.size.x;
    scroll.SetScroll({0, 0});
    store.scrollView = &scroll;
    store.scrollViewContent = content;

    const std::string p = "StorePanel/Products/";
    // Ties a product to the names of its widgets. A null original means that the row has no
    // crossed-out price.
    struct Names {
        StorePanel::Product product;
        const char* button;
        const char* price;
        const char* original;
    };
    // A new product needs an entry here and objects of the same names under StorePanel/Products.
    // Entries may stand in any order, because the rows are filled by product and not by position.
    static constexpr Names kNames[] = {
        {StorePanel::NoAds, "noAdsButton", "noAdsPriceText", nullptr},
        {StorePanel::NoAdsExp, "noAdsExpButton", "noAdsExpPriceText", nullptr},
        {StorePanel::NoAdsAndHints01, "noAdsAndHints01Button", "noAdsAndHints01PriceText", nullptr},
        {StorePanel::NoAdsAndHints01Exp, "noAdsAndHints01ExpButton", "noAdsAndHints01ExpPriceText",
         nullptr},
        {StorePanel::NoAdsAndHints01Sale, "noAdsAndHints01SaleButton",
         "noAdsAndHints01SalePriceText", "noAdsAndHints01OriginalPriceText"},
        {StorePanel::NoAdsAndHints02, "noAdsAndHints02Button", "noAdsAndHints02PriceText", nullptr},
        {StorePanel::CoinsPack01, "coinsPack01Button", "coinsPack01PriceText", nullptr},
        {StorePanel::CoinsPack02, "coinsPack02Button", "coinsPack02PriceText", nullptr},
        {StorePanel::CoinsPack03, "coinsPack03Button", "coinsPack03PriceText", nullptr},
        {StorePanel::HintsPack01, "hintsPack01Button", "hintsPack01PriceText", nullptr},
        {StorePanel::HintsPack02, "hintsPack02Button", "hintsPack02PriceText", nullptr},
        {StorePanel::HintsPack03, "hintsPack03Button", "hintsPack03PriceText", nullptr},
        {StorePanel::HolidayBundle, "holidayBundleButton", "holidayBundlePriceText", nullptr},
    };
    // HintsPack01, for example, takes its button from StorePanel/Products/hintsPack01Button and
    // its price from Card/PricePill/hintsPack01PriceText below that.
    for (const Names& n : kNames) {
        const std::string button = p + n.button;
        StorePanel::Row& row = store.rows[n.product];
        row.button = find.Get<Button>(button);
        row.priceText = find.Get<Label>(button + "/Card/PricePill/" + n.price);
        if (n.original)
            row.originalPriceText = find.Get<Label>(button + "/Card/OriginalPrice/" + n.original);
    }
    // The three hint packs have a numbered background each: i = 1 finds
    // hintsPack02Button/Card/forestBackgroundImage2. The lookups use paths under Products, so they
    // are done before the rows move out.
    for (int i = 0; i < 3; ++i) {
        const char* button = i == 0   ? "hintsPack01Button"
                             : i == 1 ? "hintsPack02Button"
                                      : "hintsPack03Button";
        store.forestBackgroundImages[i] =
            find(p + button + "/Card/forestBackgroundImage" + std::to_string(i + 1));
    }
    // The rows move into the scrolling column; the holder was only their place in the layout.
    for (const StorePanel::Row& row : store.rows)
        if (row.button) row.button->object().SetParent(*content);
    // Comes after the move, so that switching off the holder does not take the rows with it.
    products->SetActive(false);

    if (scene.adManager) scene.adManager->storePanel = &store;
    // The tab bar's store is a tab, not a dialog: nothing under it to close back to.
    if (Button* tab = find.Get<Button>("TabBar/storeTab"))
        tab->onClick.Add([&store] { store.HideCloseButton(); });
    // The store opens as a popup of the navigator, by its scene object.
    scene.controller->navigator.AttachPopup(ScreenId::Store, *storeObject);
    scene.store = &store;
    scene.panels.push_back(storeObject);
}

// Wires what the offers have in common and attaches the panel to the navigator under the given id.
// The caller must still set the product and the buy action, and the clock and second price where
// the offer has them. Null means that the layout has no such panel, so the callers test the result
// first.
OfferPanel* WireOffer(GameScene& scene, SceneFinder& find, PurchaseKit& kit, const char* name,
                      ScreenId id) {
    SceneObject* o = find(name);
    if (!o) return nullptr;
    const std::string card = std::string(name) + "/Card/";
    auto& offer = o->AddComponent<OfferPanel>();
    offer.gameController = scene.controller;
    offer.soundManager = scene.sound;
    offer.purchaseKit = &kit;
    offer.priceText = find.Get<Label>(card + "purchaseButton/priceText");
    offer.purchaseButton = find.Get<Button>(card + "purchaseButton");
    offer.closeButton = find.Get<Button>(card + "closeButton");
    scene.controller->navigator.AttachPopup(id, *o);
    scene.panels.push_back(o);
    return &offer;
}

}  // namespace

void WireStore(GameScene& scene, SceneFinder& find, TestBillingMode mode) {
    // The store exists before the kit asks it for anything at the scene's start.
    WireTestStore(scene, find, mode);

    SceneObject& managers = scene.controller->object();
    auto& kit = SceneObject::Create("PurchaseKit", managers).AddComponent<PurchaseKit>();
    kit.adManager = scene.adManager;
    kit.gameController = scene.controller;
    // Stored before the panels are built, and read from the scene again when the settings are
    // wired.
    scene.purchaseKit = &kit;
    if (scene.header) scene.header->purchaseKit = &kit;

    WireStorePanel(scene, find, kit);

    using C = OfferPanel::Clock;
    if (OfferPanel* o =
            WireOffer(scene, find, kit, "LimitedOfferPanel", ScreenId::HintsPackOffer)) {
        // The clock, the price shown and the buy action all have to speak of the same offer; the
        // panel receives them as separate fields, so change them together.
        o->clock = C::HintsPack;
        o->priceProduct = PurchaseKit::hintsPack01;
        o->buy = &PurchaseKit::BuyHintsPack01;
        o->countDownText = find.Get<Label>("LimitedOfferPanel/Card/CountdownBack/countDownText");
        // The kit takes the panel's scene object, not its OfferPanel component.
        kit.limitedOfferPanel = &o->object();
    }
    if (OfferPanel* o =
            WireOffer(scene, find, kit, "RemoveAdsLimitedOfferPanel", ScreenId::RemoveAdsOffer)) {
        const std::string card = "RemoveAdsLimitedOfferPanel/Card/";
        o->clock = C::RemoveAds;
        o->priceProduct = PurchaseKit::noAdsAndHints01Sale;
        // The sale product gives the price to pay and the ordinary one the price struck through,
        // while buy purchases the sale product.
        o->crossedOutProduct = PurchaseKit::noAdsAndHints01;
        o->buy = &PurchaseKit::BuyNoAdsAndHints01Sale;
        o->countDownText = find.Get<Label>(card + "CountdownBack/countDownText");
        o->crossedOutPriceText = find.Get<Label>(card + "CrossedOut/crossedOutPriceText");
        kit.removeAdsLimitedOfferPanel = &o->object();
    }
    if (OfferPanel* o = WireOffer(scene, find, kit, "LevelMilestoneLimitedOfferPanel",
                                  ScreenId::MilestoneOffer)) {
        // This offer sets neither a clock nor a countdown label, so both keep their defaults. It
        // only pairs a sale price with the ordinary one.
        o->priceProduct = PurchaseKit::hintsPack03Sale;
        o->crossedOutProduct = PurchaseKit::hintsPack03;
        o->buy = &PurchaseKit::BuyHintsPack03Sale;
        o->crossedOutPriceText =
            find.Get<Label>("LevelMilestoneLimitedOfferPanel/Card/CrossedOut/crossedOutPriceText");
        kit.milestoneLimitedOfferPanel = &o->object();
    }
    // Nothing opens the holiday offer yet; it is wired so that it works when something does.
    if (SceneObject* o = find("HolidayBundleOfferPanel")) {
        const std::string card = "HolidayBundleOfferPanel/Card/";
        // Written out instead of calling WireOffer, because that function needs a ScreenId and
        // attaches the panel to the navigator, which this offer does without.
        auto& offer = o->AddComponent<OfferPanel>();
        offer.gameController = scene.controller;
        offer.soundManager = scene.sound;
        offer.purchaseKit = &kit;
        offer.priceProduct = PurchaseKit::holidayBundle;
        offer.buy = &PurchaseKit::BuyHolidayBundle;
        offer.priceText = find.Get<Label>(card + "purchaseButton/priceText");
        offer.purchaseButton = find.Get<Button>(card + "purchaseButton");
        offer.closeButton = find.Get<Button>(card + "closeButton");
        kit.holidayBundleOfferPanel = o;
        scene.panels.push_back(o);
    }
    // Like the holiday offer, this panel is not attached to the navigator here. The kit holds its
    // object, and the scene lists it among the panels.
    if (SceneObject* o = find("RestorePurchasesPanel")) {
        auto& restore = o->AddComponent<RestorePurchasesPanel>();
        restore.soundManager = scene.sound;
        restore.dialogBackImage = find("RestorePurchasesPanel/dialogBackImage");
        restore.okayButton = find.Get<Button>("RestorePurchasesPanel/dialogBackImage/okayButton");
        kit.restorePurchasesPanel = o;
        scene.panels.push_back(o);
    }
}

}  // namespace quorvel
