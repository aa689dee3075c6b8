/*
 * Shows a list of equal-sized items with few views: a view whose item leaves the viewport goes to
 * a spare pile and is filled again for another item. Resetting, jumping, resizing and scroll
 * changes all lead to Layout, which sizes the content, works out the run of indices in sight and
 * matches shown_ to it. shown_ stays in index order, which the merge in LayoutOnce relies on. The
 * adapter is a plain pointer and must stay alive until SetAdapter has replaced it.
 */
#include "platform/ListView.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

ListView& ListView::Create(SceneObject& parent, std::string name, Vec2 size, bool sideways) {
    SceneObject& view = BuildViewport(parent, std::move(name), size);
    ListView& list = view.AddComponent<ListView>();
    list.content = view.child(0);
    // sideways() is derived from both flags, so exactly one is set; with both on, the list would
    // lay out vertically.
    list.horizontal = sideways;
    list.vertical = !sideways;
    list.PlaceContentAtStart();
    return list;
}

void ListView::SetAdapter(ListAdapter* adapter) {
    if (adapter != adapter_) {
        // Views made by another adapter are its own kind: they cannot show this one's items.
        for (const Shown& s : shown_)
            if (SceneObject* v = s.view.Get()) {
                // adapter_ is still the old adapter here, so it can stop its animations before the
                // view goes. Spare views were already released when they scrolled away.
                if (adapter_) adapter_->ReleaseItemView(*v, s.index);
                v->Destroy();
            }
        for (const ObjectRef& r : spare_)
            if (SceneObject* v = r.Get()) v->Destroy();
        shown_.clear();
        spare_.clear();
        made_.clear();
    }
    adapter_ = adapter;
    ResetItems();
}

void ListView::ResetItems() {
    // The count is cached, so a change in the adapter goes unnoticed until the next ResetItems.
    count_ = adapter_ ? std::max(0, adapter_->ItemCount()) : 0;
    refillAll_ = true;
    Layout();
}

float ListView::ScrollForItem(int index, float fraction) const {
    if (count_ <= 0) return 0;
    index = std::clamp(index, 0, count_ - 1);
    // With items of 100, spacing 10 and padding 20, item 3 starts at 20 + 3 * 110 = 350; fraction
    // 0.5 of a 400 viewport scrolls to 150.
    float start = paddingStart + static_cast<float>(index) * (itemSize + spacing);
    float at = start - fraction * Along(transform().size);
    return std::clamp(at, 0.0f, Along(maxScroll()));
}

void ListView::JumpToItem(int index, float fraction) {
    SizeContent();
    Vec2 s = scroll();
    (sideways() ? s.x : s.y) = ScrollForItem(index, fraction);
    SetScroll(s);
    Layout();  // even when it was there already: the caller may look for the item's view
}

void ListView::SmoothScrollToItem(int index, float seconds, float fraction) {
    SizeContent();
    Vec2 s = scroll();
    (sideways() ? s.x : s.y) = ScrollForItem(index, fraction);
    ScrollTo(s, seconds);
}

SceneObject* ListView::ViewOf(int index) const {
    // A view destroyed from outside stays listed until the next layout, so null can come back for
    // a listed item too.
    for (const Shown& s : shown_)
        if (s.index == index) return s.view.Get();
    return nullptr;
}

int ListView::ItemOf(const SceneObject& view) const {
    for (const Shown& s : shown_)
        if (s.view.Get() == &view) return s.index;
    return -1;
}

int ListView::firstShown() const {
    return shown_.empty() ? 0 : shown_.front().index;
}

int ListView::lastShown() const {
    return shown_.empty() ? -1 : shown_.back().index;
}

size_t ListView::viewCount() const {
    return static_cast<size_t>(
        std::count_if(made_.begin(), made_.end(), [](const ObjectRef& r) { return bool(r); }));
}

void ListView::Update() {
    ScrollView::Update();
    // A view resized by a layout pass keeps its place and shows a different run of items.
    if (transform().size != laidOutSize_) {
        // Uses the position recorded by the last layout, from before the resize, rather than what
        // scroll() reads now.
        ApplyScroll(laidOutScroll_);
        Layout();
    }
}

void ListView::SizeContent() {
    SceneObject* c = content.Get();
    if (!c) return;
    // Gaps lie only between items: five items of 100 with spacing 10 and padding 20 at both ends
    // take 40 + 500 + 40 = 580.
    float extent = paddingStart + paddingEnd + static_cast<float>(count_) * itemSize +
                   static_cast<float>(std::max(0, count_ - 1)) * spacing;
    Vec2 size = sideways() ? Vec2{extent, transform().size.y} : Vec2{transform().size.x, extent};
    if (c->transform.size == size) return;
    // The scroll position stays where it was, whatever the content's pivot.
    Vec2 s = scroll();
    c->transform.size = size;
    ApplyScroll(s);
}

void ListView::Place(SceneObject& view, int index) const {
    const Transform& c = content->transform;
    float start = paddingStart + static_cast<float>(index) * (itemSize + spacing);
    Vec2 centre;
    if (sideways()) {
        centre = {-c.pivot.x * c.size.x + start + itemSize * 0.5f, (0.5f - c.pivot.y) * c.size.y};
    } else {
        // Items run down while y runs up, so the start is taken off the top edge. With the pivot
        // at the top, a start of 130 and items of 100, the centre is at -180.
        centre = {(0.5f - c.pivot.x) * c.size.x,
                  (1 - c.pivot.y) * c.size.y - start - itemSize * 0.5f};
    }
    Transform& t = view.transform;
    // The view's rectangle centred on its slot, wherever its own pivot is.
    t.localPosition.x = centre.x - (0.5f - t.pivot.x) * t.size.x * t.localScale.x;
    t.localPosition.y = centre.y - (0.5f - t.pivot.y) * t.size.y * t.localScale.y;
}

void ListView::Layout() {
    // An adapter's fill may reset the list; the pass running finishes first, then runs again.
    if (laying_) {
        layoutAgain_ = true;
        return;
    }
    laying_ = true;
    // The cap stops an adapter that resets the list in every fill from looping forever; refillAll_
    // then stays set for the next layout.
    for (int pass = 0; pass < 4; ++pass) {
        layoutAgain_ = false;
        LayoutOnce();
        if (!layoutAgain_) break;
    }
    laying_ = false;
}

void ListView::LayoutOnce() {
    SceneObject* c = content.Get();
    if (!c) return;
    laidOutSize_ = transform().size;
    SizeContent();
    laidOutScroll_ = scroll();

    // The run of items that overlaps the viewport, a stretched end included.
    int first = 0, last = -1;
    float pitch = itemSize + spacing;
    if (adapter_ && count_ > 0 && itemSize > 0 && pitch > 0) {
        float from = Along(scroll()) - paddingStart;
        float to = from + Along(transform().size);
        // Items that only touch an edge are left out. With items of 100, pitch 110 and a view from
        // 250 to 550, first is floor(150 / 110) + 1 = 2 and last is ceil(5) - 1 = 4.
        first = static_cast<int>(std::floor((from - itemSize) / pitch)) + 1;
        last = static_cast<int>(std::ceil(to / pitch)) - 1;
        first = std::max(first, 0);
        last = std::min(last, count_ - 1);
    }

    // Let go of the views that scrolled away (or were destroyed under the list).
    std::vector<Shown> kept;
    for (Shown& s : shown_) {
        SceneObject* v = s.view.Get();
        if (!v) continue;
        // An empty run, 0 to -1, releases every view.
        if (s.index < first || s.index > last) {
            if (adapter_) adapter_->ReleaseItemView(*v, s.index);
            v->SetActive(false);
            spare_.push_back(s.view);
        } else {
            kept.push_back(s);
        }
    }
    shown_ = std::move(kept);
    bool refill = refillAll_;
    // Cleared before the fills, so that a reset made by one of them survives for the next pass.
    refillAll_ = false;

    std::vector<Shown> next;
    size_t k = 0;
    for (int i = first; i <= last; ++i) {
        while (k < shown_.size() && shown_[k].index < i) ++k;
        if (k < shown_.size() && shown_[k].index == i) {
            SceneObject* v = shown_[k].view.Get();
            Place(*v, i);
            if (refill) adapter_->FillItemView(*v, i);
            next.push_back(shown_[k]);
            continue;
        }
        SceneObject* v = nullptr;
        // Spare views may have been destroyed meanwhile; dead references are dropped on the way.
        while (!v && !spare_.empty()) {
            v = spare_.back().Get();
            spare_.pop_back();
        }
        if (!v) {
            v = &adapter_->CreateItemView(*c, i);
            if (v->parent() != c) v->SetParent(*c);
            made_.push_back(v);
        }
        v->SetActive(true);
        Place(*v, i);
        // shown_ is replaced only after the loop, so during a fill ViewOf does not yet find newly
        // assigned views.
        next.push_back({i, v});
        adapter_->FillItemView(*v, i);
    }
    shown_ = std::move(next);
    std::erase_if(made_, [](const ObjectRef& r) { return !r; });
}

}  // namespace quorvel
