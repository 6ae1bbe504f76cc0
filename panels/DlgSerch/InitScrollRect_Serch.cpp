/*
 * Supplies the list with cells and reuses those it gives back: GetObject takes one from the pool
 * or builds one from the template, ReturnObject hides and pools it, and ProvideData has the panel
 * fill it.
 */
#include "panels/DlgSerch/InitScrollRect_Serch.h"

#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiJson.h"
#include "panels/DlgSerch/DlgSerch.h"

void InitScrollRect_Serch::Configure(const nlohmann::json& properties, engine::AssetContext& context) {
    engine::Component::Configure(properties, context);
    engine::ReadString(properties, "item", item);
    engine::ReadInt(properties, "totalCount", totalCount);
}

void InitScrollRect_Serch::Awake() {
    auto* list = GetNode()->GetComponent<engine::RecyclingList>();
    if (!list) {
        engine::Log::Error("search",
                           "InitScrollRect_Serch: no RecyclingList on its node; the list stays empty");
        return;
    }
    // Both sources and the count are set before the refill, which needs them to fetch and fill
    // cells.
    list->SetCellSource(this);
    list->SetDataSource(this);
    list->totalCount = totalCount;
    list->RefillCells(0);
}

engine::Node* InitScrollRect_Serch::GetObject(int) {
    while (!pool.empty()) {
        engine::Node* cell = pool.back().Get();
        pool.pop_back();
        // The handle's node may be gone; its entry is already popped, so the loop goes on to the
        // next.
        if (!cell) continue;
        cell->SetActive(true);
        return cell;
    }
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || item.empty()) return nullptr;
    return engine->GetAssets().Instantiate(*GetScene(), item, GetNode());
}

void InitScrollRect_Serch::ReturnObject(engine::Node* cell) {
    cell->SetActive(false);
    cell->SetParent(GetNode(), false);
    pool.push_back(cell->Handle());
}

void InitScrollRect_Serch::ProvideData(engine::Node* cell, int index) {
    DlgSerch::singleton().RefreshCell(cell, index);
}
