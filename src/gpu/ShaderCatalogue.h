// The loaded shaders of one device: the basic pixel shaders loaded with the device, the
// layer-stack compositing and blend-mode shaders and every other deferred shader loaded
// in the background. A member stays empty until loaded; a shader that failed to load is
// kept with its loaded flag clear. Readers on any thread see an empty member or a
// complete shader.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "gpu/GPUInformationTexts.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/ShaderCatalogueTable.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPUResources;

class ShaderCatalogue {
  public:
    std::shared_ptr<GPUPixelShader> Basic(std::size_t index) const;
    // The basic shader loaded from a file ("SimpleCopyPS.cso"); empty when none.
    std::shared_ptr<GPUPixelShader> BasicByFile(std::string_view file) const;
    // The basic, compositing or deferred shader loaded from a file; empty when none
    // (a compositing program is found under the file of the shader model it was
    // loaded for).
    std::shared_ptr<GPUPixelShader> ByFile(std::string_view file) const;
    std::shared_ptr<GPUPixelShader> Compositing(std::size_t role) const;
    // By load-site number, 19 .. 184.
    std::shared_ptr<GPUPixelShader> Deferred(std::uint16_t number) const;

    // The two quad vertex shaders into the hub, the basic pixel shaders in table order,
    // then the basic report.
    void LoadBasicShaders(GPUResources& hub);
    // The background load on the calling thread: compositing (as the device's figures
    // allow), blend modes, the compositing report, the other deferred shaders, then the
    // deferred report; clears the hub's load-running flag before that report.
    void LoadDeferredShaders(GPUResources& hub);
    // Drops every shader (the device is gone).
    void Release();

    std::vector<ShaderReportEntry> BasicReport(const GPUResources& hub) const;
    std::vector<ShaderReportEntry> CompositingReport(const GPUResources& hub) const;
    std::vector<ShaderReportEntry> DeferredReport() const;

  private:
    void Store(std::shared_ptr<GPUPixelShader>& slot, std::shared_ptr<GPUPixelShader> shader);
    void StoreCompositing(std::size_t role, std::string_view file, std::shared_ptr<GPUPixelShader> shader);

    mutable platform::LeafMutex mutex_;
    std::array<std::shared_ptr<GPUPixelShader>, kBasicPixelShaderCount> basic_{};
    std::array<std::shared_ptr<GPUPixelShader>, kCompositingShaderCount> compositing_{};
    // The file each compositing program was loaded from (they differ by shader model).
    std::array<std::string_view, kCompositingShaderCount> compositingFiles_{};
    std::array<std::shared_ptr<GPUPixelShader>, kDeferredShaderCount> deferred_{};
};

// The hub's catalogue, made on first use.
ShaderCatalogue& CatalogueOf(GPUResources& hub);

}  // namespace tamborelle
