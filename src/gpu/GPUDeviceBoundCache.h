// A cache of GPU objects kept in the hub by another subsystem (the brush render
// caches): on device loss it drops every GPU object and marks itself for rebuilding.
#pragma once

namespace tamborelle {

class GPUDeviceBoundCache {
  public:
    virtual ~GPUDeviceBoundCache() = default;
    virtual void ReleaseGPUObjects() = 0;
};

}  // namespace tamborelle
