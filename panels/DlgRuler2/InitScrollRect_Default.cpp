/*
 * Feeds a scrolling list with reusable cells. Init registers this object as the source of both
 * cells and data, after which the list calls GetObject for a cell, ProvideData to fill it and
 * ReturnObject when it is done with it. The pool links the two ends, since returned cells are the
 * first ones handed out again.
 */
#include "panels/DlgRuler2/InitScrollRect_Default.h"

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

void InitScrollRect_Default::Init() {
    if (engine::RecyclingList* list = List()) {
        list->SetCellSource(this);
        list->SetDataSource(this);
    } else {
        engine::Log::Error("ui", "InitScrollRect_Default on a node without a RecyclingList");
    }
}

engine::RecyclingList* InitScrollRect_Default::List() const {
    return GetNode() ? GetNode()->GetComponent<engine::RecyclingList>() : nullptr;
}

engine::Node* InitScrollRect_Default::GetObject(int) {
    // The pool holds handles, not pointers, so an entry whose node is gone yields null. Such
    // entries are dropped until a live cell turns up or the pool is empty.
    while (!pool.empty()) {
        engine::Node* cell = pool.top().Get();
        pool.pop();
        if (cell) {
            cell->SetActive(true);
            return cell;
        }
    }
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || item.empty()) return nullptr;
    return engine->GetAssets().Instantiate(engine->GetScene(), item, nullptr);
}

void InitScrollRect_Default::ReturnObject(engine::Node* cell) {
    if (!cell) return;
    cell->SetActive(false);
    cell->SetParent(GetNode(), false);
    pool.push(cell->Handle());
}

void InitScrollRect_Default::ProvideData(engine::Node* cell, int index) {
    if (RefreshCell) RefreshCell(cell, index);
}

void InitScrollRect_Default::Configure(const nlohmann::json& p, engine::AssetContext&) {
    // A missing or wrongly typed property leaves the member's present value.
    if (auto it = p.find("item"); it != p.end() && it->is_string()) item = it->get<std::string>();
    if (auto it = p.find("totalCount"); it != p.end() && it->is_number_integer()) totalCount = it->get<int>();
}

void InitScrollRect_Default::OnDestroy() {
    // The list may outlive this component by a moment; it must not call into it.
    if (engine::RecyclingList* list = List()) {
        // Only a registration that is still this object's own is cleared, so a source set later by
        // someone else stays.
        if (list->CellSource() == this) list->SetCellSource(nullptr);
        if (list->DataSource() == this) list->SetDataSource(nullptr);
    }
}
