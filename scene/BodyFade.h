// Fades a solar-system body drawn from its template (a lit disc, a glow, Saturn's rings) by one
// factor 0 .. 1: each renderer's "_Alpha" becomes its template value times the factor, the opaque
// disc is blended while the factor is below 1, and nothing is drawn at 0. The node itself stays
// active, so picking, search and the body's place are untouched. Main thread only.
#pragma once

#include <vector>

namespace engine {
class MeshRenderer;
class Node;
}  // namespace engine

class BodyFade {
public:
    // Takes the renderers of `body` and its children as they are now (their template look).
    void Attach(engine::Node* body);
    // Applies `fade` (clamped to 0 .. 1); nothing changes while it stays the same.
    void Set(float fade);
    float Fade() const { return m_fade; }

private:
    struct Part {
        engine::MeshRenderer* renderer;
        float alpha;  // the template's "_Alpha"
        int queue;    // the template's render queue
    };
    std::vector<Part> m_parts;
    float m_fade = 1.0f;
};
