#include <iostream>

// The game is being assembled; the composition root replaces this entry point.
int main() {
    std::cerr << "quorvel: not assembled yet\n";
    return 1;
}
