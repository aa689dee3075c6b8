#pragma once

#include <array>
#include <string>
#include <vector>

#include "monetisation/AdScreenInterfaces.h"
#include "platform/Behaviour.h"

namespace quorvel {

class AdManager;
class Button;
class GameController;
class Label;
class PurchaseKit;
class SceneObject;
class ScrollView;
class SoundManager;

// The in-app purchase store: a scrolling column of product buttons with their localised prices
// and the coin total. Which rows show, and in which order, follows the no-ads entitlement, the
// two timed offers and what was bought; the column is rebuilt on every opening and after every
// delivered purchase.
class StorePanel : public Behaviour, public IStoreItems {
  public:
    enum Product {
        NoAds,
        NoAdsExp,
        NoAdsAndHints01,
        NoAdsAndHints01Exp,
        NoAdsAndHints01Sale,
        NoAdsAndHints02,
        CoinsPack01,
        CoinsPack02,
        CoinsPack03,
        HintsPack01,
        HintsPack02,
        HintsPack03,
        HolidayBundle,
        kProductCount
    };
    static constexpr float kListTop = -40;
    static constexpr float kListMargin = 200;  // the content's height is this minus the last y

    struct Row {
        Button* button = nullptr;
        Label* priceText = nullptr;
        Label* originalPriceText = nullptr;  // the crossed-out regular price of a sale
    };

    // Scene references.
    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    AdManager* adManager = nullptr;
    PurchaseKit* purchaseKit = nullptr;
    ScrollView* scrollView = nullptr;
    SceneObject* scrollViewContent = nullptr;
    Button* closeButton = nullptr;
    Label* coinTotalText = nullptr;
    std::array<SceneObject*, 3> forestBackgroundImages{};
    // On the menus the store is a page under the tab bar and the header, so the tab bar leads
    // away from it; over play it is a dialog above the header, placed before `dialogPlace`.
    SceneObject* tabBar = nullptr;
    SceneObject* dialogPlace = nullptr;
    std::array<Row, kProductCount> rows{};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ArrangeStoreItems() override;
    void HideCloseButton();
    void ProductButtonPressed(Product product);
    void CloseButtonPressed();

    static const char* ProductId(Product product);
    // The rows shown, top to bottom, as the last arrangement placed them.
    const std::vector<Product>& shown() const { return shown_; }

  private:
    void Open();
    void PlaceBefore(SceneObject* next);
    std::vector<Product> shown_;
};

}  // namespace quorvel
