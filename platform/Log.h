#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Plain lines to stderr and to quorvel.log in the data folder.
class Log {
  public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
    // Opens (appends to) the log file; until then lines go to stderr only.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Silences stderr (tests keep the file and the capture).
    static void SetQuiet(bool quiet);
    // The last lines written, for tests.
    static const std::string& Captured();
    static void ClearCaptured();
};

}  // namespace quorvel
