#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LevelContent.h"
#include "platform/SceneObject.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/TestAdvertMode.h"
#include "platform/services/TestBillingMode.h"
#include "platform/services/TestConsentDialog.h"

namespace quorvel {

class GameController;
class InputPanel;
class KeyboardObject;
class HeaderPanel;
class FooterPanel;
class PuzzlePanel;
class SoundManager;
class MainMenuPanel;
class LevelSelectPanel;
class HintPanel;
class HintRewardPanel;
class AdManager;
class LevelCompletePanel;
class CanvasSetupManager;
class DailyGiftPanel;
class TabBarPanel;
class EnvironmentController;
class BackgroundPanel;
class BackgroundsStorePanel;
class AnalyticsKit;
class IPurchaseValidation;
class TournamentManager;
class TournamentPanel;
class PurchaseKit;
class StorePanel;
class TestBillingService;
class SettingsPanel;
class RatingPanel;
class SharePanel;
class ShareManager;
class FacebookManager;
class DesktopShareSheet;
class DesktopStoreReview;
class TestConsentDialog;
class QuestManager;
class QuestPanel;
class DebugManager;
class LoadingPanel;
class PrivacyPolicyUpdateManager;
class CrossPromoSlot;

// What the scene is built from and with, handed in rather than reached through globals.
struct SceneSetup {
    std::string contentDir;  // holds layouts/
    std::string assetsDir;   // the sprites the layouts name must be under it
    TestAdvertMode ads = TestAdvertMode::Fill;
    AnalyticsKit* analytics = nullptr;              // required
    bool splash = false;                            // the start-up splash shows
    TestBillingMode billing = TestBillingMode::Ok;  // how the local test store answers
    // The desktop forms of the share sheet, the store review and the consent dialog.
    std::optional<ShareSheet::Result> share;  // none: the sheet asks the player
    DesktopStoreReview::Mode review = DesktopStoreReview::Mode::Ok;
    TestConsentDialog::Mode consent = TestConsentDialog::Mode::Ok;
    std::function<void(const std::string&)> clipboard;  // none: copies are only recorded
};

// The composition root: builds the scene from the screen layout and the catalogue, then sets
// every component's references in one place, by object name.
struct GameScene {
    std::shared_ptr<SceneObject> root;
    SceneObject* canvas = nullptr;
    GameController* controller = nullptr;
    InputPanel* inputPanel = nullptr;
    KeyboardObject* keyboard = nullptr;
    HeaderPanel* header = nullptr;
    FooterPanel* footer = nullptr;
    PuzzlePanel* puzzle = nullptr;
    SoundManager* sound = nullptr;
    MainMenuPanel* mainMenu = nullptr;
    LevelSelectPanel* levelSelect = nullptr;
    HintPanel* hints = nullptr;
    HintRewardPanel* hintReward = nullptr;  // the hint stocks that slide in from the right
    AdManager* adManager = nullptr;  // rewarded adverts, banner and entitlement for the screens
    LevelCompletePanel* levelComplete = nullptr;
    CanvasSetupManager* fitting = nullptr;  // fits the canvas to the window, then tells the screens
    DailyGiftPanel* dailyGift = nullptr;
    TabBarPanel* tabBar = nullptr;
    EnvironmentController* environment = nullptr;
    BackgroundPanel* background = nullptr;
    BackgroundsStorePanel* backgroundsStore = nullptr;
    IPurchaseValidation* purchaseValidation = nullptr;  // judges delivered purchases' receipts
    TournamentManager* tournament = nullptr;
    TournamentPanel* tournamentPanel = nullptr;
    PurchaseKit* purchaseKit = nullptr;
    StorePanel* store = nullptr;
    TestBillingService* billing = nullptr;
    SettingsPanel* settings = nullptr;
    RatingPanel* rating = nullptr;
    SharePanel* sharePrompt = nullptr;
    ShareManager* shareManager = nullptr;
    FacebookManager* facebook = nullptr;
    DesktopShareSheet* shareSheet = nullptr;
    DesktopStoreReview* storeReview = nullptr;
    TestConsentDialog* consent = nullptr;
    QuestManager* questManager = nullptr;
    QuestPanel* questPanel = nullptr;
    DebugManager* debugManager = nullptr;
    LoadingPanel* splash = nullptr;
    PrivacyPolicyUpdateManager* privacyNotice = nullptr;  // owned by the start-up sequence
    CrossPromoSlot* crossPromo = nullptr;
    // Screens and dialogs a script's "panels" reports when they are shown.
    std::vector<SceneObject*> panels;

    // Null with `error` naming the file or every missing object.
    static std::unique_ptr<GameScene> Build(const Catalogue& catalogue, const SceneSetup& setup,
                                            std::string& error);
    ~GameScene();
};

}  // namespace quorvel
