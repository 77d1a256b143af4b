// A paper texture as presets and the texture palette hold it: its parameters
// and the identifier of its image. The forty built-in papers are known by
// fixed identifiers; the process-wide built-in list says which identifiers
// count as built in (empty until the start-up work fills it).
//
// The identifier is resolved to the paper's image, its equalized copy and its
// lookup row through the process-wide paper registry (TextureRegistry.h) once
// the start-up load has filled it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "brushes/PaperParams.h"
#include "brushes/TextureRegistry.h"
#include "core/system/Uuid.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class GPUCPUTexture1D;
class GPUCPUTexture2D;
class GPUResources;

// The sixteen floats the paper shaders read.
using PaperShaderConstants = std::array<float, 16>;

class PaperTexture : public std::enable_shared_from_this<PaperTexture> {
    struct Passkey {};

  public:
    explicit PaperTexture(Passkey) { PaperParams::InitDefault(params_); }

    // A texture with the default parameters (built-in paper 2).
    static std::shared_ptr<PaperTexture> Create();
    static std::shared_ptr<PaperTexture> CreateWithParams(const PaperParams& params);

    // Copies the other texture's parameters and image reference.
    void CopyFrom(const std::shared_ptr<PaperTexture>& other);
    void SetParams(const PaperParams& params);
    // Changes the parameters in place through SetParams, so that a changed
    // identifier drops the references as it does there.
    void UpdateParams(const std::function<void(PaperParams&)>& change);
    // A nil paper identifier paints with (and lists as) this built-in paper.
    static constexpr int kPaperOfNilIdentifier = 15;

    // Stores the identifier and, once the registry is loaded, the image it
    // names (for a nil identifier built-in paper kPaperOfNilIdentifier's); an
    // identifier that is not registered leaves no image.
    void SetPaperId(const Uuid& id);
    const Uuid& GetPaperId() const { return params_.PaperId; }
    const PaperParams& GetPaperParams() const { return params_; }

    // The registered image of the identifier (looked up again on every call
    // once the registry is loaded); empty when there is none.
    std::shared_ptr<GPUCPUTexture2D> GetImage();
    std::shared_ptr<GPUCPUTexture2D> GetEqualizedImage();
    std::shared_ptr<GPUCPUTexture1D> GetLookup();
    // The held image's size, 1 without one; nothing is resolved.
    std::int32_t GetImageWidth() const;
    std::int32_t GetImageHeight() const;
    // Fills the shader constants and the rotation (cos, sin, -sin, cos, 0, 0).
    void GetShaderParams(PaperShaderConstants& constants, std::array<double, 6>& rotation, float scaleFactor,
                         float firstExtra, std::uint32_t mode, float secondExtra, float thirdExtra);

    // Built-in number 1..40; any other number gives number 1.
    static void GetBuiltInPaperId(int number, Uuid& id);
    // Built-in index 0..39; any other index gives index 0.
    static void GetBuiltInPaperIdByIndex(int index, Uuid& id);
    // Whether the identifier is in the built-in list.
    static bool IsBuiltInPaper(const Uuid& id);
    // Fills the built-in list with the forty identifiers when it is empty.
    static void FillBuiltInPaperList();

    // Every registered paper in identifier order with its inverted preview; a
    // null selectedId selects built-in paper 15.
    static void GetPaperChoices(TextureChoiceList& choices, const Uuid& selectedId);
    // Removes a user paper from the registry and deletes its file.
    static void DeletePaper(const Uuid& id);
    static void ReleaseAllPaperGPUTextures();

    // Paper files, runs and archives (TextureFiles.h on the paper registry).
    static bool WritePaperImageFile(const std::shared_ptr<GPUCPUTexture2D>& paper, std::uint64_t freeBytes);
    static bool ReadPaperImageFile(const std::filesystem::path& path, bool builtIn);
    static std::size_t LoadPaperTexturesFromFolder(const std::filesystem::path& folder, bool builtIn);
    // The package's built-in papers, then the user's, then the loaded flag.
    static void LoadPaperTexturesAtStartup();
    static platform::AsyncAction LoadPaperTexturesAtStartupAsync(std::shared_ptr<GPUResources> hub);
    static void WritePaperRecords(const std::vector<Uuid>& ids, DataWriter& writer);
    static void ReadPaperRecords(std::int32_t count, DataReader& reader, std::uint64_t freeBytes);
    static bool ReadPaperArchive(const std::filesystem::path& path, bool deleteAfterReading);
    static std::uint32_t ExportPapersToArchive(const std::filesystem::path& path);

  private:
    void DropReferencesIfChanged(const Uuid& before, bool image);

    PaperParams params_;
    std::shared_ptr<GPUCPUTexture2D> image_;
    std::shared_ptr<GPUCPUTexture2D> equalized_;
    std::shared_ptr<GPUCPUTexture1D> lookup_;
};

}  // namespace tamborelle
