#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/services/StoreReview.h"

namespace quorvel {

class Button;
class Image;
class SceneObject;

// A desktop has no store: a "Rate Quorvel" dialog with five stars, "Submit" and "Not now" stands
// in for the store's review form, and records what was chosen. Requests can be made to fail, as
// a store without a review flow does. Every request, flow and choice is written to the event
// sink with "service":"review".
class DesktopStoreReview : public Behaviour, public StoreReview {
  public:
    enum class Mode { Ok, Fail };
    static constexpr double kButtonTapGuard = 0.3;

    Mode mode = Mode::Ok;

    // Scene references.
    SceneObject* dialog = nullptr;
    std::array<Button*, 5> starButtons{};
    Button* submitButton = nullptr;
    Button* notNowButton = nullptr;
    Color starOnColor = Color::Rgb255(255, 200, 61);
    Color starOffColor = Color::Rgb255(214, 219, 227);

    void Start() override;
    void Update() override;
    void RequestReviewFlow(RequestDone done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override;

    void StarPressed(int stars);  // 1 to 5
    void SubmitButtonPressed();
    void NotNowButtonPressed();
    bool dialogOpen() const { return done_ != nullptr; }
    int chosenStars() const { return stars_; }

    // "ok", "fail"; nothing for any other text.
    static std::optional<Mode> ParseMode(std::string_view text);
    static const char* ModeName(Mode mode);

  private:
    void ColourStars();
    void Finish(const char* event);

    std::function<void()> done_;
    int stars_ = 0;
    double elapsed_ = 0;
    bool bound_ = false;
};

}  // namespace quorvel
