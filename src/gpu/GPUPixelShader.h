// A pixel shader loaded from the package. Loading never throws: a failure is kept as
// text so that every failed shader can be listed in one report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gl/GLShader.h"

namespace tamborelle {

class GPUDevice;
class ShaderFileLoader;

class GPUPixelShader : public std::enable_shared_from_this<GPUPixelShader> {
  public:
    // When the driver builds the program: at once, or (checked at once, then
    // built again) when it is first drawn with.
    enum class Build { Now, AtFirstUse };

    static std::shared_ptr<GPUPixelShader> Make();
    static std::shared_ptr<GPUPixelShader> MakeFromFile(const GPUDevice& device,
                                                        const ShaderFileLoader& loader,
                                                        const std::string& fileName,
                                                        const std::string& displayName,
                                                        Build build = Build::Now);

    // Reads the shader through the shader-file loader and compiles it on the
    // device. The loaded flag is set only on success and never cleared here.
    void Load(const GPUDevice& device, const ShaderFileLoader& loader, const std::string& fileName,
              const std::string& displayName);
    // As MakeFromFile, with the source read passed through edit before it is compiled.
    using SourceEdit = std::function<void(std::string& source)>;
    static std::shared_ptr<GPUPixelShader> MakeFromEditedFile(const GPUDevice& device,
                                                              const ShaderFileLoader& loader,
                                                              const std::string& fileName,
                                                              const std::string& displayName,
                                                              const SourceEdit& edit);

    // The textures a pixel shader can sample on the device; 0 without a device.
    static std::int32_t TextureUnits(const GPUDevice& device);

    const std::shared_ptr<platform::GLShader>& GetShader() const noexcept { return shader_; }
    const std::string& DisplayName() const noexcept { return displayName_; }
    const std::string& ErrorText() const noexcept { return errorText_; }
    bool IsLoaded() const noexcept { return loaded_; }

  private:
    GPUPixelShader() = default;
    void LoadEdited(const GPUDevice& device, const ShaderFileLoader& loader, const std::string& fileName,
                    const std::string& displayName, const SourceEdit& edit, Build build = Build::Now);

    std::shared_ptr<platform::GLShader> shader_;
    std::string displayName_;
    std::string errorText_;
    bool loaded_ = false;
};

}  // namespace tamborelle
