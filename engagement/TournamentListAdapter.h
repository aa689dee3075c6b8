#pragma once

#include <vector>

#include "engagement/TournamentPlayer.h"
#include "platform/ListView.h"

namespace quorvel {

class TournamentManager;
class SceneObject;

// Feeds the ranking's recycling list: one row, cloned from the template, per entry in sight.
class TournamentListAdapter : public ListAdapter {
  public:
    TournamentManager* tournamentManager = nullptr;
    SceneObject* rowTemplate = nullptr;
    ListView* list = nullptr;
    // The entries in their sorted order, as last refreshed.
    std::vector<TournamentPlayer> Data;

    // Sorts the ranking again and shows it.
    void Refresh();

    int ItemCount() const override;
    SceneObject& CreateItemView(SceneObject& content, int index) override;
    void FillItemView(SceneObject& view, int index) override;
};

}  // namespace quorvel
