#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The device's share sheet: the player picks an app to send a text and a link with, or backs out.
class ShareSheet {
  public:
    enum class Result { Completed, NotCompleted, Undetermined };
    struct Content {
        std::string subject;
        std::string text;
        std::string link;
    };
    // target: the app the player chose, empty when none.
    using Done = std::function<void(Result result, const std::string& target)>;

    virtual ~ShareSheet() = default;
    // done runs once, when the sheet has gone.
    virtual void Share(const Content& content, Done done) = 0;

    // "complete", "cancel", "undetermined"; nothing for any other text.
    static std::optional<Result> ParseResult(std::string_view text);
    static const char* ResultName(Result result);
};

}  // namespace quorvel
