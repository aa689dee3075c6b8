/*
 * Plays the store for the game: it prices products, shows a purchase sheet, charges a
 * TestBillingAccount and hands purchases with receipts to the listener. Initialize comes first but
 * only prepares the catalogue; Update, on unscaled time, finishes the start-up, answers the sheet
 * if autoAnswer is set and completes restores. A purchase runs from InitiatePurchase through
 * ShowSheet and AnswerSheet to Deliver. The account is charged before the listener hears of it and
 * confirmed once the listener returns Complete, so with an account file an interrupted purchase is
 * delivered again after the next start-up.
 */
#include "platform/services/TestBillingService.h"

#include <csignal>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/TestStorePrices.h"

namespace quorvel {

namespace {

// The two tags are written last, so they win over fields of the same name.
void Record(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    fields["service"] = "billing";
    fields["event"] = event;
    RecordServiceEvent(std::move(fields));
}

// Encodes three bytes as four characters and pads the rest with '=': "Man" gives "TWFu", "Ma"
// gives "TWE=" and "M" gives "TQ==".
std::string Base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += table[(v >> s) & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Wall-clock time in milliseconds, or 0 when the platform has no clock.
int64_t NowMs() {
    const Clock* clock = Platform::Get().clock;
    return clock ? static_cast<int64_t>(clock->NowUtcSeconds() * 1000) : 0;
}

void SetText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

TestBillingService::TestBillingService() {
    BillingService::Set(this);
}

TestBillingService::~TestBillingService() {
    // Leaves the registration alone if another service has taken over since the constructor.
    if (BillingService::Get() == this) BillingService::Set(nullptr);
}

void TestBillingService::Start() {
    if (buyButton) buyButton->onClick.Add([this] { BuyButtonPressed(); });
    if (cancelButton) cancelButton->onClick.Add([this] { CancelButtonPressed(); });
    if (declineButton) declineButton->onClick.Add([this] { DeclineButtonPressed(); });
    if (sheet && !asking_) sheet->SetActive(false);
}

double TestBillingService::Delay(double normal) const {
    return mode == TestBillingMode::Slow ? kSlowSeconds : normal;
}

void TestBillingService::Update() {
    // The store runs on the wall clock, whatever the game's time scale.
    const double dt = Time::unscaledDeltaTime;
    if (initializing_) {
        startUpElapsed_ += dt;
        if (startUpElapsed_ >= Delay(kStartUpSeconds)) FinishStartUp();
    }
    if (asking_) {
        asking_->elapsed += dt;
        // Decline and Pending modes also answer Buy here, because AnswerSheet applies those
        // outcomes after a Buy. This path skips the tap guard that the buttons obey.
        if (autoAnswer && asking_->elapsed >= Delay(kAutoAnswerSeconds))
            AnswerSheet(mode == TestBillingMode::Cancel ? Answer::Cancel : Answer::Buy);
    }
    if (restoreElapsed_) {
        *restoreElapsed_ += dt;
        if (*restoreElapsed_ >= Delay(kRestoreSeconds)) {
            restoreElapsed_.reset();
            DeliverOwned("restore");
            Record("restored", {{"owned", account_.owned().size()}});
            // Taken out before it is called, so that a callback which asks for another restore can
            // store a new one without having it wiped.
            auto done = std::move(restoreDone_);
            restoreDone_ = nullptr;
            if (done) done(true);
        }
    }
}

void TestBillingService::Initialize(BillingListener& listener,
                                    std::vector<ProductDefinition> products) {
    // Kept as a bare pointer, so the listener must stay alive for as long as this service may
    // report to it.
    listener_ = &listener;
    nlohmann::json ids = nlohmann::json::array();
    products_.clear();
    for (ProductDefinition& d : products) {
        ids.push_back(d.id);
        BillingProduct p;
        p.definition = std::move(d);
        const int cents = TestStorePrices::BaseCents(p.definition.id);
        // A product without a positive base price stays in the catalogue, but InitiatePurchase
        // refuses it as unavailable.
        p.availableToPurchase = cents > 0;
        p.localizedTitle = TestStorePrices::Title(p.definition.id);
        if (cents > 0) {
            LocalPrice price = TestStorePrices::Localise(cents, locale);
            p.localizedPriceString = price.text;
            p.isoCurrencyCode = price.currencyCode;
            p.localizedPrice = price.amount;
        }
        products_.push_back(std::move(p));
    }
    Record("initialize", {{"products", ids},
                          {"mode", TestBillingModeName(mode)},
                          {"locale", locale},
                          {"platform", platform}});
    // Without a path the account lives in memory only, and the saves further down are skipped too.
    if (!accountPath.empty()) account_.Load(accountPath);
    // The listener is answered from a later Update, not inside this call.
    initializing_ = true;
    startUpElapsed_ = 0;
}

void TestBillingService::FinishStartUp() {
    initializing_ = false;
    if (mode == TestBillingMode::Unavailable) {
        Record("initializeFailed", {{"reason", "PurchasingUnavailable"}});
        if (listener_)
            listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable,
                                          "Test store: billing is unavailable on this device");
        return;
    }
    // Set before the listener is told, so that it can already look up products and start a
    // purchase from OnInitialized.
    initialized_ = true;
    Record("initialized");
    if (listener_) listener_->OnInitialized();
    // What was charged but never confirmed comes again, then (Android) what the account owns.
    const auto pending = account_.pending();
    // Walks a copy, because Deliver erases confirmed entries from the account's own list.
    for (const auto& p : pending) Deliver(p, true);
    // The owned list is read only now, so a non-consumable confirmed in the loop above is
    // delivered once more; the listener must accept a transaction id it has already seen.
    if (!Apple()) DeliverOwned("startUp");
}

const BillingProduct* TestBillingService::WithId(const std::string& id) const {
    // Callers see no products until the start-up has finished, whereas Find works as soon as the
    // catalogue is built. The pointer returned is good until the next Initialize.
    if (!initialized_) return nullptr;
    for (const BillingProduct& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

BillingProduct* TestBillingService::Find(const std::string& id) {
    for (BillingProduct& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

const std::string& TestBillingService::sheetProduct() const {
    static const std::string none;
    return asking_ ? asking_->productId : none;
}

void TestBillingService::InitiatePurchase(const std::string& id) {
    Record("purchase", {{"productId", id}});
    BillingProduct* product = Find(id);
    // The order of the checks decides the reason: a store that is not up reports
    // PurchasingUnavailable even for an unknown id.
    if (!initialized_) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
    if (!product || !product->availableToPurchase)
        return Fail(id, PurchaseFailureReason::ProductUnavailable);
    // One purchase at a time: an open sheet or a payment left pending in stuck_ blocks the next
    // one, whatever the product.
    if (asking_ || stuck_) return Fail(id, PurchaseFailureReason::ExistingPurchasePending);
    if (product->definition.type == ProductType::NonConsumable) {
        if (const auto* owned = account_.Owned(id)) {
            // Already on the account: the store hands it over again instead of charging twice.
            Record("alreadyOwned", {{"productId", id}});
            // Deliver finds this transaction absent from the pending list, so it neither confirms
            // nor saves it again.
            Deliver(*owned, true);
            return;
        }
    }
    ShowSheet(*product);
}

void TestBillingService::ShowSheet(const BillingProduct& product) {
    // The elapsed time starts at 0, which makes the buttons ignore taps until kButtonTapGuard has
    // passed.
    asking_ = Asking{product.definition.id, 0};
    Record("sheetShown",
           {{"productId", product.definition.id}, {"price", product.localizedPriceString}});
    SetText(sheetTitleText, product.localizedTitle);
    SetText(sheetPriceText, product.localizedPriceString);
    if (sheet) sheet->SetActive(true);
}

void TestBillingService::HideSheet() {
    asking_.reset();
    if (sheet) sheet->SetActive(false);
}

void TestBillingService::BuyButtonPressed() {
    if (asking_ && asking_->elapsed >= kButtonTapGuard) AnswerSheet(Answer::Buy);
}

void TestBillingService::CancelButtonPressed() {
    if (asking_ && asking_->elapsed >= kButtonTapGuard) AnswerSheet(Answer::Cancel);
}

void TestBillingService::DeclineButtonPressed() {
    if (asking_ && asking_->elapsed >= kButtonTapGuard) AnswerSheet(Answer::Decline);
}

void TestBillingService::AnswerSheet(Answer answer) {
    // Copied first, because HideSheet resets asking_. Callers must make sure that a sheet is open.
    const std::string id = asking_->productId;
    // Closed before the outcome is reported, so that a listener starting a new purchase from its
    // callback is not refused because of this sheet.
    HideSheet();
    // Indexed by the numeric value of Answer, so the texts must keep the order of its enumerators.
    static constexpr const char* kAnswers[] = {"buy", "cancel", "decline"};
    Record("answered", {{"productId", id}, {"answer", kAnswers[static_cast<int>(answer)]}});
    if (answer == Answer::Cancel) return Fail(id, PurchaseFailureReason::UserCancelled);
    if (answer == Answer::Decline || mode == TestBillingMode::Decline)
        return Fail(id, PurchaseFailureReason::PaymentDeclined);
    if (mode == TestBillingMode::Pending) {
        // No charge is made and the listener is not called; the stored id makes later purchases
        // fail as pending.
        stuck_ = id;
        Record("paymentPending", {{"productId", id}});
        return;
    }
    const BillingProduct* product = Find(id);
    const auto purchase = account_.Charge(id, product->definition.type, NowMs());
    // On the account before the game hears of it: a kill from here on is delivered again.
    if (!accountPath.empty()) account_.Save();
    Record("charged", {{"productId", id},
                       {"transactionId", purchase.transactionId},
                       {"price", product->localizedPriceString}});
    Deliver(purchase, false);
}

// An id outside the catalogue is still reported, as a bare product carrying just that id. With no
// listener only the event remains.
void TestBillingService::Fail(const std::string& productId, PurchaseFailureReason reason) {
    Record("purchaseFailed", {{"productId", productId}, {"reason", ReasonName(reason)}});
    if (!listener_) return;
    BillingProduct product;
    if (const BillingProduct* known = Find(productId))
        product = *known;
    else
        product.definition.id = productId;
    listener_->OnPurchaseFailed(product, reason);
}

// Builds the receipt as JSON text whose Payload is itself encoded. On Apple that is the Base64 of
// the order data; otherwise it is JSON text whose "json" member is again JSON text, so a reader
// has to parse three times.
std::string TestBillingService::ReceiptFor(const TestBillingAccount::Purchase& p) const {
    const nlohmann::json data = {{"orderId", p.transactionId},
                                 {"packageName", "games.quorvel.app"},
                                 {"productId", p.productId},
                                 {"purchaseTime", p.purchaseTimeMs},
                                 {"purchaseState", 0},
                                 {"purchaseToken", p.purchaseToken},
                                 {"quantity", 1},
                                 {"acknowledged", false}};
    nlohmann::json receipt = {{"TransactionID", p.transactionId}};
    if (Apple()) {
        receipt["Store"] = "AppleAppStore";
        receipt["Payload"] = Base64(data.dump());
    } else {
        // The test store signs nothing; a validator must not take its receipts as genuine.
        const nlohmann::json payload = {{"json", data.dump()},
                                        {"signature", Base64("unsigned test store receipt")}};
        receipt["Store"] = "GooglePlay";
        receipt["Payload"] = payload.dump();
    }
    return receipt.dump();
}

// Shared last step for new, unconfirmed and owned purchases. It fills in a copy of the product, so
// the catalogue entry keeps no transaction or receipt.
void TestBillingService::Deliver(const TestBillingAccount::Purchase& purchase, bool restored) {
    BillingProduct delivered;
    if (const BillingProduct* known = Find(purchase.productId))
        delivered = *known;
    else
        delivered.definition = {purchase.productId, purchase.type};
    delivered.transactionId = purchase.transactionId;
    delivered.receipt = ReceiptFor(purchase);
    delivered.restored = restored;
    Record("delivered", {{"productId", purchase.productId},
                         {"transactionId", purchase.transactionId},
                         {"restored", restored}});
    // Ends the process with no clean-up, to try out a crash before the game has the purchase. A
    // saved pending charge comes back at the next start-up.
    if (killAt == "before-grant") std::raise(SIGKILL);
    const ProcessingResult result =
        listener_ ? listener_->ProcessPurchase(delivered) : ProcessingResult::Pending;
    // Here the game has already processed the purchase but the account has not confirmed it, so
    // the next start-up delivers the same transaction id again.
    if (killAt == "after-grant") std::raise(SIGKILL);
    if (result != ProcessingResult::Complete) {
        Record("keptPending", {{"transactionId", purchase.transactionId}});
        return;
    }
    // Purchases handed over from the owned list are not pending, and for them the work ends here
    // without a save or a "confirmed" event.
    const bool wasPending = [&] {
        for (const auto& p : account_.pending())
            if (p.transactionId == purchase.transactionId) return true;
        return false;
    }();
    if (!wasPending) return;
    account_.Confirm(purchase.transactionId);
    // Until this save the file still lists the purchase as pending, so a kill just before it leads
    // to another delivery, not a loss.
    if (!accountPath.empty()) account_.Save();
    Record("confirmed", {{"transactionId", purchase.transactionId}});
}

void TestBillingService::DeliverOwned(const char* why) {
    // A copy, since the listener's reaction to a delivery may change the account's list during the
    // loop.
    const auto owned = account_.owned();
    Record("deliverOwned", {{"why", why}, {"count", owned.size()}});
    for (const auto& p : owned) Deliver(p, true);
}

void TestBillingService::RestoreTransactions(std::function<void(bool)> done) {
    Record("restore");
    // Before the start-up has finished the answer is an immediate false; otherwise the timer set
    // below lets Update deliver the owned purchases and then report true.
    if (!initialized_) {
        if (done) done(false);
        return;
    }
    restoreDone_ = std::move(done);
    restoreElapsed_ = 0.0;
}

}  // namespace quorvel
