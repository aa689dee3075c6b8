#pragma once

#include <string>

namespace quorvel {

class Label;

// A one-line label's text at its designed size, or smaller where that would run past the
// label's box (a long name of wide capitals).
class TextFit {
  public:
    static float FontSizeFor(const Label& label, const std::string& text, float designedSize);
    // Sets the text and the size that keeps it in its box.
    static void Set(Label& label, const std::string& text, float designedSize);
};

}  // namespace quorvel
