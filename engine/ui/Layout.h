// Layout components: vertical and horizontal layout groups that place their active children one
// after another, a content-size fitter that sizes a rectangle to what its layout or graphic
// prefers, and a layout element that overrides a child's sizes. The canvas pass re-lays a group out
// when its children changed (activated, resized, new text or picture); a panel that changed content
// and reads positions at once calls LayoutRebuilder::ForceRebuildLayoutImmediate.
#pragma once

#include <cstdint>

#include "engine/ui/EventHandler.h"
#include "engine/ui/LayoutMath.h"

namespace engine {

class RectTransform;

class LayoutElement : public UIBehaviour {
public:
    static constexpr const char* kTypeName = "LayoutElement";
    std::string_view TypeName() const override { return kTypeName; }
    // Negative: not set (the child's own size counts).
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;
};

// The sizes a node offers to a layout: its layout group's, its graphic's preferred size, or 0;
// overridden by a LayoutElement.
void NodeLayoutSizes(Node* node, LayoutSizes& width, LayoutSizes& height);

class LayoutGroup : public UIBehaviour {
public:
    LinearLayoutSettings settings;
    // The group's sizes from its children (as of the last layout).
    const LayoutSizes& Width() const { return m_width; }
    const LayoutSizes& Height() const { return m_height; }
    // Lays the children out now (their own layouts first).
    void Rebuild();
    // Whether the children changed since the last layout.
    bool NeedsRebuild() const;
    void SetDirty() { m_signature = 0; }
    void Configure(const nlohmann::json& properties, AssetContext& context) override;
    void CalculateSizes();

private:
    std::uint64_t Signature() const;
    LayoutSizes m_width, m_height;
    std::uint64_t m_signature = 0;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    static constexpr const char* kTypeName = "VerticalLayoutGroup";
    std::string_view TypeName() const override { return kTypeName; }
    VerticalLayoutGroup() { settings.vertical = true; }
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    static constexpr const char* kTypeName = "HorizontalLayoutGroup";
    std::string_view TypeName() const override { return kTypeName; }
    HorizontalLayoutGroup() { settings.vertical = false; }
};

class ContentSizeFitter : public UIBehaviour {
public:
    static constexpr const char* kTypeName = "ContentSizeFitter";
    std::string_view TypeName() const override { return kTypeName; }
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    // Sizes the rectangle now.
    void Fit();
    bool NeedsFit() const;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    std::uint64_t Signature() const;
    std::uint64_t m_signature = 0;
};

class LayoutRebuilder {
public:
    // Lays out `rect`'s node and everything below it now: children before parents for sizes,
    // then each group places its children.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // The same for every group and fitter below `root` whose children changed (the canvas pass).
    static void RebuildChanged(Node* root);
};

}  // namespace engine
