#pragma once

#include "platform/services/TestAdvertMode.h"
#include "platform/services/TestBillingMode.h"

namespace quorvel {

struct GameScene;
struct SceneSetup;
class SceneFinder;

// Each subsystem wires its own components into the built scene, by object name, after the
// core play pieces exist. A missing required object is recorded by the finder and stops
// start-up; a screen not built yet is looked up with NotBuiltYet.
void WireHud(GameScene& scene, SceneFinder& find);      // header, footer, level complete, effects
void WireEconomy(GameScene& scene, SceneFinder& find);  // wallet, hints, tutorials
void WireMenus(GameScene& scene, SceneFinder& find);    // main menu and tab bar
// The ads manager and the local test adverts, which behave as `mode` says.
void WireAdverts(GameScene& scene, SceneFinder& find, TestAdvertMode mode);
// The purchase kit, the store screen, the offer popups and the local test store (`mode`).
void WireStore(GameScene& scene, SceneFinder& find, TestBillingMode mode);
// Receipt validation: a module of the publisher's core, and the purchase kit's validation.
void WireReceipts(GameScene& scene);
void WireQuests(GameScene& scene, SceneFinder& find);  // quest manager and quest screen
// The publisher's start-up, the splash, the privacy notice, cross-promotion and debug tools.
void WireStartup(GameScene& scene, SceneFinder& find, const SceneSetup& setup);
// The tournament's manager, screen and dialogs; after the HUD, whose screens it feeds.
void WireTournament(GameScene& scene, SceneFinder& find, const SceneSetup& setup);

// Settings, rating, sharing and the desktop forms of the phone's services they call.
void WireSettings(GameScene& scene, SceneFinder& find, const SceneSetup& setup);

}  // namespace quorvel
