// Connects the search panel's recycling list to the panel: a component on the list's node that gives
// the list its cells (made from the `item` template, kept in `pool` when the list returns them,
// under this node) and fills each one through DlgSerch::RefreshCell. On waking it sets the list's row
// count to `totalCount` and fills the list from the first row; the layout gives 0, since the panel
// has no rows yet (a cell for a row the panel does not have is hidden, never read).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/ScrollRect.h"

class InitScrollRect_Serch : public engine::Component,
                             public engine::ILoopCellSource,
                             public engine::ILoopDataSource {
public:
    static constexpr const char* kTypeName = "InitScrollRect_Serch";
    std::string_view TypeName() const override { return kTypeName; }

    std::string item;                      // template path of a row cell
    int totalCount = 0;                    // the list's first row count
    std::vector<engine::NodeHandle> pool;  // cells the list gave back

    void Configure(const nlohmann::json& properties, engine::AssetContext& context) override;
    // When the list's node first becomes active, which is when the panel's layout is made (before the
    // panel closes itself): the panel's rows can then reach the list at once, with no frame between.
    void Awake() override;

    engine::Node* GetObject(int index) override;
    void ReturnObject(engine::Node* cell) override;
    void ProvideData(engine::Node* cell, int index) override;
};
