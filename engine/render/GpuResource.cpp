#include "engine/render/GpuResource.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Every live resource, so a device going away can make them forget their handles. Main thread only,
// like the rest of the renderer.
std::vector<GpuResource*>& Live() {
    static std::vector<GpuResource*> live;
    return live;
}

}  // namespace

GpuResource::GpuResource() { Live().push_back(this); }

GpuResource::~GpuResource() {
    auto& live = Live();
    auto it = std::find(live.rbegin(), live.rend(), this);
    if (it != live.rend()) {
        *it = live.back();
        live.pop_back();
    }
}

void GpuResource::ForgetDevice(RenderDevice* device) {
    for (GpuResource* r : Live()) {
        if (r->m_device == device) {
            r->DropGpu();
            r->m_device = nullptr;
        }
    }
}

}  // namespace engine
