#pragma once

#include <string>
#include <vector>

#include "platform/ScrollView.h"

namespace quorvel {

// Feeds a ListView. Views are made only for the items in sight and reused while the list
// scrolls, so FillItemView must draw an item completely, whatever the view showed before, and
// replace the handlers it binds rather than add to them.
class ListAdapter {
  public:
    virtual ~ListAdapter() = default;
    virtual int ItemCount() const = 0;
    // A new view for the list's content; the list calls it only when no released view is free.
    virtual SceneObject& CreateItemView(SceneObject& content, int index) = 0;
    virtual void FillItemView(SceneObject& view, int index) = 0;
    // The view stops showing the item (scrolled away or the items were reset) and waits to be
    // reused; a chance to stop what it was animating.
    virtual void ReleaseItemView(SceneObject& /*view*/, int /*index*/) {}
};

// A recycling list of items of one size, top to bottom or left to right. It keeps views only
// for the items in the viewport (at most the viewport over the item pitch, plus one, plus what
// was in use before) and switches released views off until an item needs one.
class ListView : public ScrollView {
  public:
    static ListView& Create(SceneObject& parent, std::string name, Vec2 size,
                            bool sideways = false);

    float itemSize = 100;  // along the list, in the view's units
    float spacing = 0;     // between items
    float paddingStart = 0;
    float paddingEnd = 0;

    // Sets the adapter and shows its items from wherever the list is.
    void SetAdapter(ListAdapter* adapter);
    ListAdapter* adapter() const { return adapter_; }
    // The items changed: counts them again and fills every shown view again.
    void ResetItems();
    int itemCount() const { return count_; }
    bool sideways() const { return horizontal && !vertical; }

    // Scroll position that puts the start of item `index` at `fraction` of the viewport from its
    // start, clamped to the list's ends.
    float ScrollForItem(int index, float fraction = 0) const;
    void JumpToItem(int index, float fraction = 0);
    void SmoothScrollToItem(int index, float seconds, float fraction = 0);

    // The view showing the item, or null when it is out of sight.
    SceneObject* ViewOf(int index) const;
    // The item a view shows, or -1.
    int ItemOf(const SceneObject& view) const;
    // Items shown now, first to last (empty range when first > last).
    int firstShown() const;
    int lastShown() const;
    // Views made so far, shown or spare.
    size_t viewCount() const;

    void Update() override;

  protected:
    void OnScrollChanged() override { Layout(); }

  private:
    struct Shown {
        int index;
        ObjectRef view;
    };
    void Layout();
    void LayoutOnce();
    void SizeContent();
    void Place(SceneObject& view, int index) const;
    float Along(Vec2 v) const { return sideways() ? v.x : v.y; }

    ListAdapter* adapter_ = nullptr;
    int count_ = 0;
    bool refillAll_ = false;
    bool laying_ = false;
    bool layoutAgain_ = false;
    Vec2 laidOutSize_{-1, -1};
    Vec2 laidOutScroll_;
    std::vector<Shown> shown_;  // by index
    std::vector<ObjectRef> spare_;
    std::vector<ObjectRef> made_;
};

}  // namespace quorvel
