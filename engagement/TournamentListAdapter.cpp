/*
 * Supplies list rows from Data, a copy of the manager's ranking taken by Refresh, so the rows keep
 * one consistent order until the next refresh.
 */
#include "engagement/TournamentListAdapter.h"

#include <string>

#include "engagement/TournamentManager.h"
#include "engagement/TournamentPlayerCell.h"
#include "platform/SceneObject.h"

namespace quorvel {

void TournamentListAdapter::Refresh() {
    if (!tournamentManager) return;
    tournamentManager->UpdateAndSortPlayers();
    Data = tournamentManager->players;
    // Comes after the copy, so that the list counts and fills from the new entries.
    if (list) list->ResetItems();
}

int TournamentListAdapter::ItemCount() const {
    return static_cast<int>(Data.size());
}

SceneObject& TournamentListAdapter::CreateItemView(SceneObject& content, int index) {
    SceneObject* view = nullptr;
    if (rowTemplate) {
        view = &rowTemplate->Clone(content);
        view->name = "row" + std::to_string(index);
    } else {
        view = &SceneObject::Create("row" + std::to_string(index), content);
    }
    view->SetActive(true);
    TournamentPlayerCell::AddTo(*view);
    return *view;
}

void TournamentListAdapter::FillItemView(SceneObject& view, int index) {
    auto* cell = view.GetComponent<TournamentPlayerCell>();
    // An index outside the copied ranking leaves the row as it was. The valid index is also the
    // zero-based rank passed to the cell.
    if (!cell || !tournamentManager || index < 0 || index >= ItemCount()) return;
    const TournamentPlayer& p = Data[static_cast<size_t>(index)];
    cell->SetPlayer(p, index, p.isMe(), *tournamentManager);
}

}  // namespace quorvel
