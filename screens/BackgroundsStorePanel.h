#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class BackgroundPanel;
class GameController;
class Navigator;
class SoundManager;

// The backgrounds for sale, 300 coins each once, and the plain look; what is owned can be put
// in use at any time. Entries sit three to a row in a recycling list.
class BackgroundsStorePanel : public Behaviour, public ListAdapter {
  public:
    static constexpr int PRICE = 300;
    static constexpr int PER_ROW = 3;

    GameController* gameController = nullptr;
    Navigator* navigator = nullptr;
    SoundManager* soundManager = nullptr;
    IEconomyAnalytics* analytics = nullptr;
    BackgroundPanel* backgroundPanel = nullptr;
    Label* coinTotalText = nullptr;
    Button* closeButton = nullptr;
    ListView* list = nullptr;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void BuyButtonPressed(int index);
    void UseButtonPressed(int index);
    void EmptyUseButtonPressed();
    void CloseButtonPressed();
    void UpdateUI();
    // The title row keeps to the top edge and the list takes the rest of the canvas's height.
    void OnCanvasChanged();
    SceneObject* titleRow[3] = {};  // title, coin badge, close button
    SceneObject* listArea = nullptr;

    // The list's entries: the plain look first, then the backgrounds.
    int ItemCount() const override;
    SceneObject& CreateItemView(SceneObject& content, int row) override;
    void FillItemView(SceneObject& view, int row) override;

    // Which entry the store shows as in use: a background index, -1 for the plain look, or -2
    // when nothing is stored (a fresh install leaves the plain entry as designed).
    int InUse() const;

  private:
    void FillEntry(SceneObject& entry, int index);
};

}  // namespace quorvel
