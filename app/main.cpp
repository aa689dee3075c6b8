/*
 * Turns the command line into options and runs the game; bad arguments exit with 2, a help request
 * with 0.
 */
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    quorvel::Options options;
    std::string error;
    if (!quorvel::Options::Parse(argc, argv, options, error)) {
        std::cerr << "quorvel: " << error << "\n" << quorvel::Options::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << quorvel::Options::Usage();
        return 0;
    }
    quorvel::GameApp app;
    return app.Run(options);
}
