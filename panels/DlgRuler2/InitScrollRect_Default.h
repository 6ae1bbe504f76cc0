// Connects a picker's recycling list to its panel: cells come from a pool of spare cells or are made
// from the cell template `item`, go back to the pool deactivated and parked under this component's
// node, and are filled by the panel's RefreshCell callback.
#pragma once

#include <functional>
#include <stack>
#include <string>

#include "engine/scene/Handle.h"
#include "engine/ui/EventHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class InitScrollRect_Default : public engine::UIBehaviour, public engine::ILoopCellSource, public engine::ILoopDataSource {
public:
    static constexpr const char* kTypeName = "InitScrollRect_Default";
    std::string_view TypeName() const override { return kTypeName; }

    // The cell template (a resource path, "UI/DlgRuler2/Cell").
    std::string item;
    // The row count the layout gives; the panel sets the list's own.
    int totalCount = 0;
    // Fills a cell for a row; none: cells stay as made.
    std::function<void(engine::Node* cell, int index)> RefreshCell;
    // Spare cells.
    std::stack<engine::NodeHandle> pool;

    // Makes this the list's cell and data source (the list on the same node).
    void Init();
    engine::RecyclingList* List() const;

    engine::Node* GetObject(int index) override;
    void ReturnObject(engine::Node* cell) override;
    void ProvideData(engine::Node* cell, int index) override;

    void Configure(const nlohmann::json& properties, engine::AssetContext& context) override;
    void OnDestroy() override;
};
