#include "platform/StrictJson.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>
#include <vector>

namespace quorvel {

using nlohmann::json;

namespace {

// Builds the document from the parser's events. The library's own callback parser rescans the
// enclosing container at the end of every object, which makes an array of n objects cost n²;
// this keeps one pointer per open container and never looks back.
class StrictBuilder {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    StrictBuilder(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    bool null() { return Place(nullptr) != nullptr; }
    bool boolean(bool v) { return Place(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Place(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Place(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Place(v) != nullptr; }
    bool string(string_t& v) { return Place(std::move(v)) != nullptr; }
    bool binary(binary_t& v) { return Place(json::binary(std::move(v))) != nullptr; }

    bool start_object(std::size_t) { return Open(json::object(), false); }
    bool start_array(std::size_t) { return Open(json::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& k) {
        Frame& frame = frames_.back();
        if (!frame.keys.insert(k).second) {
            std::string where = Path();
            error_ = (where.empty() ? "" : where + ": ") + "field \"" + k + "\" appears twice";
            return false;
        }
        frame.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: "
        // and give the position the same way for every kind of fault (a number too large for a
        // double is a range error to the library, with no position of its own).
        if (auto tag = what.find("] "); what.starts_with("[json.exception") && tag != what.npos)
            what = what.substr(tag + 2);
        const bool placed = what.starts_with("parse error");
        if (placed)
            if (auto colon = what.find(": "); colon != what.npos) what = what.substr(colon + 2);
        // Point at the last character read, or for a number out of range (whose token is
        // exactly the number) at its first.
        size_t end = std::min(position, text_.size());
        size_t at = !placed && token.size() <= end ? end - token.size() : (end ? end - 1 : 0);
        std::string_view before = text_.substr(0, at);
        size_t line = 1 + std::count(before.begin(), before.end(), '\n');
        size_t lineStart = before.rfind('\n');
        size_t column = at - (lineStart == before.npos ? 0 : lineStart + 1) + 1;
        error_ = "not valid JSON: line " + std::to_string(line) + ", column " +
                 std::to_string(column) + ": " + what;
        return false;
    }

    json root;
    const std::string& error() const { return error_; }

  private:
    struct Frame {
        json* value = nullptr;
        bool isArray = false;
        std::string key;                       // of the member being read
        std::unordered_set<std::string> keys;  // seen in this object
    };

    // Puts a value where the parser is and returns where it now lives.
    json* Place(json&& value) {
        if (frames_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& frame = frames_.back();
        if (frame.isArray) {
            frame.value->push_back(std::move(value));
            return &frame.value->back();
        }
        json& slot = (*frame.value)[frame.key];
        slot = std::move(value);
        return &slot;
    }

    bool Open(json&& container, bool isArray) {
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            std::string where = Path();
            error_ = (where.empty() ? "" : where + ": ") + "nested deeper than " +
                     std::to_string(maxDepth_) + " levels";
            return false;
        }
        json* placed = Place(std::move(container));
        // A container's address is stable while it is open: its parent grows only after it closes.
        frames_.push_back({placed, isArray, {}, {}});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    // Where the innermost open object sits, e.g. packs[1].levels[3].
    std::string Path() const {
        std::string p;
        for (size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.isArray)
                p += "[" + std::to_string(f.value->size() - 1) + "]";
            else
                p += (p.empty() ? "" : ".") + f.key;
        }
        if (!frames_.empty() && frames_.back().isArray)
            p += "[" + std::to_string(frames_.back().value->size()) + "]";
        return p;
    }

    std::string_view text_;
    int maxDepth_;
    std::vector<Frame> frames_;
    std::string error_;
};

}  // namespace

bool StrictJson::ReadFile(const std::string& path, size_t maxBytes, std::string& text,
                          std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    text.clear();
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            text.clear();
            error = "is larger than " + std::to_string(maxBytes / 1024) + " KiB";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

std::optional<json> StrictJson::Parse(std::string_view text, std::string& error, int maxDepth) {
    StrictBuilder builder(text, maxDepth);
    if (!json::sax_parse(text.begin(), text.end(), &builder)) {
        error = builder.error();
        return std::nullopt;
    }
    return std::move(builder.root);
}

}  // namespace quorvel
