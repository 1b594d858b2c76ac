#include "gameplay/miner.h"

#include <string>

#include "engine/log.h"
#include "engine/type_registry.h"
#include "engine/ui/input.h"
#include "gameplay/saturating.h"

namespace app {

void Miner::Describe(engine::TypeDescription<Miner>& d) {
    d.Field("oreCount", &Miner::oreCount).Field("miningSpeed", &Miner::miningSpeed);
}

void Miner::OnFrame() {
    // Without an input service (a scene run by a tool) no key goes down.
    const engine::Input* input = engine::Input::TryCurrent();
    if (input && input->GetKeyDown(engine::Key::Space)) MineOre();
}

void Miner::MineOre() {
    oreCount = SaturatingAdd(oreCount, miningSpeed);
    engine::Log::Info("Ore mined: " + std::to_string(oreCount));
}

}  // namespace app
