#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"

namespace quorvel {

void WireAdverts(GameScene& /*scene*/, SceneFinder& /*find*/) {}

}  // namespace quorvel
