#pragma once

namespace quorvel {

struct GameScene;
class SceneFinder;

// Each subsystem wires its own components into the built scene, by object name, after the
// core play pieces exist. A missing object is recorded by the finder and stops start-up.
void WireHud(GameScene& scene, SceneFinder& find);      // header, footer, level complete, effects
void WireEconomy(GameScene& scene, SceneFinder& find);  // wallet, hints, store placeholder
void WireAdverts(GameScene& scene, SceneFinder& find);  // ads manager and the test adverts

}  // namespace quorvel
