// Base of the renderer's objects that live on the graphics device as well as in memory (textures,
// meshes). The memory copy is the truth; the device copy is made or refreshed lazily by the render
// pass, so objects can be built, changed and tested without any device.
#pragma once

namespace engine {

class RenderDevice;

class GpuResource {
public:
    GpuResource();
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;
    virtual ~GpuResource();

    // Every resource drops its handles into `device` without calling it. A device calls this on
    // itself before it goes away, so later destructors never touch a dead device.
    static void ForgetDevice(RenderDevice* device);

protected:
    // The device this resource's handles belong to (null when it has none).
    RenderDevice* Device() const { return m_device; }
    void BindDevice(RenderDevice* device) { m_device = device; }
    // Releases the device copy through the device (if any) and forgets it.
    virtual void ReleaseGpu() = 0;
    // Forgets the device copy without touching the device.
    virtual void DropGpu() = 0;

private:
    RenderDevice* m_device = nullptr;
};

}  // namespace engine
