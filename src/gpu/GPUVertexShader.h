// A vertex shader loaded from the package with its input layout (affine or
// perspective quad vertices). Loading never throws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gl/GLInputLayout.h"
#include "platform/gl/GLShader.h"

namespace tamborelle {

class GPUDevice;
class ShaderFileLoader;

class GPUVertexShader : public std::enable_shared_from_this<GPUVertexShader> {
  public:
    static std::shared_ptr<GPUVertexShader> Make();

    // The two vertex layouts: position at 0, texture coordinate (two or four floats)
    // from byte 16.
    static std::vector<platform::GLInputElementDesc> AffineLayout();
    static std::vector<platform::GLInputElementDesc> PerspectiveLayout();

    void Load(const GPUDevice& device, const ShaderFileLoader& loader, const std::string& fileName,
              const std::string& displayName, bool affineLayout);

    const std::shared_ptr<platform::GLShader>& GetShader() const noexcept { return shader_; }
    const std::shared_ptr<platform::GLInputLayout>& GetInputLayout() const noexcept { return inputLayout_; }
    const std::string& DisplayName() const noexcept { return displayName_; }
    const std::string& ErrorText() const noexcept { return errorText_; }
    bool IsLoaded() const noexcept { return loaded_ != 0; }

  private:
    GPUVertexShader() = default;

    std::shared_ptr<platform::GLShader> shader_;
    std::shared_ptr<platform::GLInputLayout> inputLayout_;
    std::string displayName_;
    std::string errorText_;
    std::uint8_t loaded_ = 0;
};

}  // namespace tamborelle
