#pragma once

#include <functional>
#include <vector>

#include "platform/Behaviour.h"

namespace quorvel {

// The place kept in the interface for a cross-promotion advert: an invisible rectangle that is
// shown and hidden through static calls, announcing each change. One slot is current at a time:
// the newest enabled one, or else the first found in the scene.
class CrossPromoSlot : public Behaviour {
  public:
    CrossPromoSlot();
    ~CrossPromoSlot() override;

    static CrossPromoSlot* Singleton();
    static bool Active();
    static void Show();
    // The placement values are accepted for the advert service's sake and not used.
    static void Show(float xPercentage, float yPercentage, float widthPercentage,
                     float heightPercentage, float rotation);
    static void Hide();

    using Handler = std::function<void()>;
    static int AddShownHandler(Handler handler);
    static int AddHiddenHandler(Handler handler);
    static void RemoveHandler(int token);

    void ShowCrossPromo();
    void HideCrossPromo();
    bool shown() const { return _active; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct HandlerEntry {
        int token;
        bool shown;
        Handler handler;
    };
    static void Raise(bool shown);
    static inline CrossPromoSlot* current_ = nullptr;
    static inline std::vector<HandlerEntry> handlers_;
    static inline int nextToken_ = 1;
    bool _active = false;
};

}  // namespace quorvel
