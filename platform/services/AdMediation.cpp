/*
 * Hands out one service through a plain global pointer and falls back to a shared object that
 * drops the start handler uncalled.
 */
#include "platform/services/AdMediation.h"

namespace quorvel {

namespace {

class NeverStarts : public AdMediation {
  public:
    void OnStarted(StartedHandler) override {}
};

AdMediation* installed = nullptr;

}  // namespace

AdMediation& AdMediation::Get() {
    static NeverStarts none;
    return installed != nullptr ? *installed : none;
}

void AdMediation::Set(AdMediation* service) {
    installed = service;
}

}  // namespace quorvel
