/*
 * Routes static show and hide calls to one current slot and tells registered handlers when its
 * shown state changes. Singleton supplies the slot, searching the scene when the remembered one is
 * gone, and OnEnable makes the newest slot current. Handlers are static, so they outlive a slot
 * and stay until removed by their token.
 */
#include "monetisation/CrossPromoSlot.h"

#include <string>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "presentation/SceneRoot.h"

namespace quorvel {

CrossPromoSlot::CrossPromoSlot() {
    current_ = this;
}

CrossPromoSlot::~CrossPromoSlot() {
    // A slot that has already been replaced must not clear the pointer to its successor.
    if (current_ == this) current_ = nullptr;
}

CrossPromoSlot* CrossPromoSlot::Singleton() {
    if (current_ && current_->object().destroyed()) current_ = nullptr;
    if (!current_) {
        if (SceneObject* root = SceneRoot::Get())
            current_ = root->GetComponentInChildren<CrossPromoSlot>(/*includeInactive=*/true);
    }
    return current_;
}

bool CrossPromoSlot::Active() {
    CrossPromoSlot* slot = Singleton();
    return slot && slot->_active;
}

void CrossPromoSlot::Show() {
    if (CrossPromoSlot* slot = Singleton()) slot->ShowCrossPromo();
}

void CrossPromoSlot::Show(float, float, float, float, float) {
    Show();
}

void CrossPromoSlot::Hide() {
    if (CrossPromoSlot* slot = Singleton()) slot->HideCrossPromo();
}

int CrossPromoSlot::AddShownHandler(Handler handler) {
    handlers_.push_back({nextToken_, true, std::move(handler)});
    return nextToken_++;
}

int CrossPromoSlot::AddHiddenHandler(Handler handler) {
    handlers_.push_back({nextToken_, false, std::move(handler)});
    return nextToken_++;
}

void CrossPromoSlot::RemoveHandler(int token) {
    std::erase_if(handlers_, [token](const HandlerEntry& e) { return e.token == token; });
}

void CrossPromoSlot::Raise(bool shown) {
    // Handlers run from a copy, so one may add or remove handlers without upsetting the loop. A
    // handler removed during the round is still called in it.
    std::vector<HandlerEntry> now = handlers_;
    for (const HandlerEntry& e : now)
        if (e.shown == shown && e.handler) e.handler();
}

void CrossPromoSlot::ShowCrossPromo() {
    if (_active) return;
    object().SetActive(true);
    enabled = true;
    // Activating this object is not enough when a parent is inactive. _active then stays false and
    // no handler runs, so a later Show tries again.
    if (!object().activeInHierarchy()) {
        Log::Info("Attempting to show CrossPromo but it is not active in the hierarchy.");
        return;
    }
    _active = true;
    Raise(true);
}

void CrossPromoSlot::HideCrossPromo() {
    if (!_active) return;
    // Cleared before deactivation, so an OnDisable set off by it returns early and the hidden
    // handlers run once.
    _active = false;
    object().SetActive(false);
    Raise(false);
}

void CrossPromoSlot::Start() {
    // The slot only marks a place: nothing of it is drawn.
    if (auto* image = object().GetComponent<Image>()) image->enabled = false;
    Log::Info("Start - " + object().name + " :: Active = " + (_active ? "True" : "False"));
    // A show asked for before the slot's first frame stands: the screen that holds it shows it
    // as it opens, which is the same frame.
    if (!_active) HideCrossPromo();
}

void CrossPromoSlot::OnEnable() {
    if (current_ && current_ != this && !current_->object().destroyed()) current_->HideCrossPromo();
    current_ = this;
    Log::Info("OnEnable - " + object().name);
}

void CrossPromoSlot::OnDisable() {
    HideCrossPromo();
    Log::Info("OnDisable - " + object().name);
}

}  // namespace quorvel
