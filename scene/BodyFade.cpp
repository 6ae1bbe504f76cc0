#include "scene/BodyFade.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace {
// Drawn with the sky's other transparent things, before the stars' sprites.
constexpr int kFadingQueue = 2900;
}  // namespace

void BodyFade::Attach(engine::Node* body) {
    m_parts.clear();
    m_fade = 1.0f;
    if (!body) return;
    for (engine::MeshRenderer* mr : body->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Its own material, so that fading one body leaves the others' alone.
        engine::Material& m = mr->GetMaterial();
        m_parts.push_back({mr, m.GetFloat("_Alpha", 1.0f), m.RenderQueue()});
    }
}

void BodyFade::Set(float fade) {
    fade = std::clamp(fade, 0.0f, 1.0f);
    if (fade == m_fade) return;
    m_fade = fade;
    for (const Part& p : m_parts) {
        p.renderer->SetEnabled(fade > 0.0f);
        engine::Material& m = p.renderer->GetMaterial();
        m.SetFloat("_Alpha", p.alpha * fade);
        // An opaque disc cannot fade: it is blended (a transparent queue) until it is whole again.
        if (p.queue < engine::kRenderQueueTransparent) m.SetRenderQueue(fade < 1.0f ? kFadingQueue : p.queue);
    }
}
