#pragma once

#include <string>
#include <vector>

namespace quorvel {

// A list of names opponents' names are made from.
class PlayerUserNames {
  public:
    std::vector<std::string> names;

    // A JSON array of strings, or an object whose member "names" is one; anything else (or a
    // non-string entry) gives false and leaves the list as it was.
    bool Parse(const std::string& json);
    // A name at an index drawn from 0 to count - 2: the last name is never drawn, and a list of
    // one always gives that one; an empty list gives "PLAYER".
    std::string RandomName() const;
};

}  // namespace quorvel
