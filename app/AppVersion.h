#pragma once

namespace quorvel {

// This build's version, as the project declares it ("0.1.0").
const char* AppVersion();

}  // namespace quorvel
