// A page raster surface held whole in up to three places (a CPU image, a GPU
// texture, a raw backing file) or known to be blank, moving its pixels to where
// the next use needs them and saving them in the background.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/color/TARGBColor.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "core/image/LongPoint.h"
#include "core/image/PixelBuffer.h"
#include "core/image/TContiguousWriteableImage.h"
#include "gpu/MatteDrawInputs.h"
#include "layers/ImageMutex.h"
#include "layers/ImageResidency.h"
#include "layers/ImageWork.h"
#include "layers/VirtualImage.h"
#include "platform/storage/StorageItem.h"
#include "platform/threading/LeveledMutex.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class DataWriter;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class SelectionMask;
class SpareCPUImages;
struct FrisketParams;
struct StencilParams;
class TAlpha8Image;

class VirtualCPUGPUImage final : public VirtualImage {
    struct Passkey {};
    // First, so that the state fields below can wake its waiters.
    mutable ImageMutex m_mutex;

  public:
    // The wait of the refusing operations.
    static constexpr double kBusyWaitSeconds = 0.4;
    // Reads and writes move whole rows, at most this many bytes at once.
    static constexpr std::uint64_t kChunkLimit = 262144;

    using ContextList = std::vector<std::shared_ptr<CoroutineContextBase>>;
    using ImageList = std::vector<std::shared_ptr<VirtualCPUGPUImage>>;

    static std::shared_ptr<VirtualCPUGPUImage> Create(std::int32_t width, std::int32_t height,
                                                      bool startBlank, bool useMipmaps, bool uploadFlag,
                                                      GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                                      const TARGBColor& fillColor,
                                                      platform::StorageFolder folder, std::u16string fileName,
                                                      std::shared_ptr<GPUResources> gpuResources);
    // The page composite: mip-mapped, uploaded as it is, never started blank.
    static std::shared_ptr<VirtualCPUGPUImage> CreateForComposite(
        std::int32_t width, std::int32_t height, bool startBlank, bool useMipmaps, bool uploadFlag,
        GPUPixelFormat format, const RGBColorSpace& colorSpace, const TARGBColor& fillColor,
        platform::StorageFolder folder, std::u16string fileName, std::shared_ptr<GPUResources> gpuResources);

    VirtualCPUGPUImage(Passkey, std::int32_t width, std::int32_t height, bool useMipmaps, bool uploadFlag,
                       GPUPixelFormat format, const RGBColorSpace& colorSpace, const TARGBColor& fillColor,
                       platform::StorageFolder folder, std::u16string fileName,
                       std::shared_ptr<GPUResources> gpuResources);
    ~VirtualCPUGPUImage() override;
    VirtualCPUGPUImage(const VirtualCPUGPUImage&) = delete;
    VirtualCPUGPUImage& operator=(const VirtualCPUGPUImage&) = delete;

    // ---- Residency ----
    bool IsResidentOnGPU() const override { return Holds(Residency::GPU) && m_gpuTexture != nullptr; }
    bool IsResidentOnCPU() const override { return Holds(Residency::CPU) && m_cpuTexture != nullptr; }
    // Where the picture is current (read without locking).
    Residency ResidencyState() const { return residency_.load(); }
    bool Holds(Residency bits) const { return Has(residency_.load(), bits); }
    // The one place the residency changes: makes the move in one step when it is
    // legal from the present state and wakes every waiter of the image mutex;
    // a move that is not legal changes nothing, is reported to the debug output
    // and gives false. The image's own operations move under the image mutex
    // (a save's end under the counter mutex, with the modification count); an
    // owner that keeps its own account of the picture (a stroke's blank mark)
    // moves holding the image mutex too.
    bool Move(const ResidencyMove& move);
    // Waits until every one of bits is held or the deadline has passed; true when
    // held. Lets go of the image mutex while it sleeps, as WaitUntilIdle does.
    bool WaitUntilHolds(Residency bits, ImageMutex::Clock::time_point deadline);
    bool IsBusy() const { return work_.load().Busy(); }
    // The work in flight (read without locking) and its parts.
    ImageWork Work() const { return work_.load(); }
    ImageIO IOState() const { return work_.load().io; }
    ImageTransfer TransferState() const { return work_.load().transfer; }
    CPUCopyUse CPUUse() const { return work_.load().cpu; }
    // The one place the work state changes: sets the parts the change gives in one
    // step and wakes every waiter of the image mutex. The image's own operations
    // make their transitions through it, under the image mutex.
    void Transition(const ImageWorkChange& change) {
        work_.Update([&change](ImageWork work) { return change.AppliedTo(work); });
    }
    bool IsBackingFileCurrent() const { return Holds(Residency::File); }
    bool HasBackingFile() const { return Holds(Residency::HasFile); }
    // Every pixel is the fill colour (whatever copies exist).
    bool IsBlank() const { return Holds(Residency::Blank); }
    bool CanLoadFromBackingFile() const {
        return IsBackingFileCurrent() && (m_blankOnLoadFailure || m_loadError == 0);
    }
    std::shared_ptr<platform::GLTexture> GetShaderResourceView() const override;

    // Makes the GPU copy current (waits at most 0.4 s for a busy image, then refuses).
    bool BlockingWillWriteOnGPU(const std::shared_ptr<GPUContext>& context);
    // The GPU copy to draw into; null when the write was refused or no GPU copy could be made.
    std::shared_ptr<GPUTexture2D> GetGPUTextureForWriting(const std::shared_ptr<GPUContext>& context);
    void AdviseWillWriteOnGPUAsync();
    void AdviseWillWriteOnGPUAsync(const std::shared_ptr<GPUContext>& context);
    void MakeResidentOnGPUAsync(const std::shared_ptr<GPUContext>& context) override;
    void AdviseWillReadOnCPUAsync();
    void AdviseWillReadOnCPUAsync(const std::shared_ptr<GPUContext>& context);
    bool BlockingMakeCPUResidentFromGPUResidency(const std::shared_ptr<GPUContext>& context);
    void BlockingReadBackFromGPUToCPU(const std::shared_ptr<GPUContext>& context, CPUCopyUse after);

    // ---- Undoable edits: the CPU copy is the picture before the edit ----
    // A stroke opens an edit before its first GPU write; the undo capture at its
    // end closes it. While an edit is open nothing reads the GPU back into the CPU
    // copy (saves and pixel reads find it not current and try again later), so the
    // tiles a capture keeps never hold part of the edit. Opening first makes the
    // CPU copy current (read-back, file or blank fill) when no edit is open; false,
    // with nothing opened, when it cannot be made so (busy for 0.4 s, no pixels).
    bool OpenEdit(const std::shared_ptr<GPUContext>& context);
    bool EditIsOpen() const { return Holds(Residency::EditOpen); }
    // The capture's end: the edit is closed, and the CPU copy counts as current
    // only when the edit began from a current copy and every tile it changed was
    // refreshed (cpuMatchesGPU) or the copy was current anyway.
    void CloseEdit(bool cpuMatchesGPU);
    // An open edit given up before its capture (an undo that replaces the tiles):
    // the CPU copy, still the picture before the edit, becomes the master again.
    void AbandonEdit();

    // ---- Write marks: every change of the pixels ends with one ----
    void DidWriteOnGPU(bool isBlank);
    void DidWriteOnCPU(bool isBlank);
    void DidWriteOnCPUAndGPU(bool isBlank);

    // ---- Fills and freeing ----
    void InternalFillWithColor(const TRGBColor& color, float alpha,
                               const std::shared_ptr<GPUContext>& context);
    void FillWithColor(const TRGBColor& color, float alpha, const std::shared_ptr<GPUContext>& context);
    void FillGPUWithColor(const TRGBColor& color, float alpha, const std::shared_ptr<GPUContext>& context);
    // Fills with the colour and alpha inside the selection and the mask shape (when
    // useShape) on the GPU copy; alpha 0 erases there. preserveTransparency paints
    // on the pixels' own alpha (nothing when the GPU copy is not current). With
    // neither a selection nor a shape, or without a current GPU copy, the whole
    // image is filled. The caller holds the image mutex and has waited for it to be
    // idle. False when nothing was filled. (VirtualCPUGPUImageFill.cpp)
    bool FillWithColorMasked(const TRGBColor& color, float alpha, bool useShape, bool preserveTransparency,
                             const std::shared_ptr<SelectionMask>& selectionMask,
                             const FrisketParams& frisketParams, const StencilParams& stencilParams,
                             const std::shared_ptr<GPUContext>& context);
    void MakeBlank();
    // With spares, the freed CPU image is kept there.
    void FreeFileBackedGPUCPUResources(SpareCPUImages* spares = nullptr);
    void FreeStagingTexture() { m_stagingTexture.reset(); }
    // Whether a CPU or a GPU copy of the pixels takes memory (current or not).
    bool HoldsPixelCopies() const;
    void ResetToBlankAfterLoadFailure();
    bool HandleGPUDeviceLost() override;
    // Waits at most seconds for the image to become idle; the caller holds the
    // image mutex. See WaitUntilIdle.
    void InternalSpinTilNotBusy(double seconds);
    // Waits until the image is idle or the deadline has passed; true when idle.
    // Every hold the calling thread has on the image mutex is let go while it
    // sleeps (the awaited load or save needs the mutex to finish), and it wakes
    // on every change of state. The caller must not hold another lock that the
    // awaited work takes (a layer's, the stack's).
    bool WaitUntilIdle(ImageMutex::Clock::time_point deadline);
    static ImageMutex::Clock::time_point BusyWaitDeadline() {
        return ImageMutex::Clock::now() + std::chrono::duration_cast<ImageMutex::Clock::duration>(
                                              std::chrono::duration<double>(kBusyWaitSeconds));
    }
    static constexpr ImageMutex::Clock::time_point kNoDeadline = ImageMutex::Clock::time_point::max();

    // ---- Pixel operations (wait at most 0.4 s for a busy image, then do nothing) ----
    bool GetColorAt(double x, double y, TARGBColor& out, const std::shared_ptr<GPUContext>& context);
    bool CopyPixelsFrom(const TContiguousImage& source, LongPoint sourcePoint, const LongRect& destination,
                        const std::shared_ptr<GPUContext>& context);
    // Whole-image copy from an image of the same size and format.
    void CopyPixelsFrom(const std::shared_ptr<VirtualCPUGPUImage>& source,
                        const std::shared_ptr<GPUContext>& context);
    bool ReplacePixelsWith(const std::shared_ptr<GPUTexture2D>& source,
                           const std::shared_ptr<GPUContext>& context);
    // Without a CPU image, one of spares of the source's stride is taken
    // before a new one is made.
    bool CopyPixels(const std::uint8_t* source, std::uint32_t sourceRowBytes, bool opaque,
                    SpareCPUImages* spares = nullptr);
    bool CopyChannel(std::int32_t channel, std::uint8_t* out, const std::shared_ptr<GPUContext>& context);
    bool SwapPixelsFrom(TContiguousWriteableImage& other, LongPoint point, const LongRect& rect,
                        const std::shared_ptr<GPUContext>& context);
    // Erases (or intersects) an 8-bit target by this image's bytes; true when any result byte is not 0.
    bool ErasePixelsTo(TContiguousWriteableImage& target, LongPoint point, const LongRect& rect, bool erase,
                       const std::shared_ptr<GPUContext>& context);
    bool CopyPixelsToCPUAndMarkCPUResident(const TContiguousImage& source, LongPoint sourcePoint,
                                           const LongRect& destination);
    // Leaves out unchanged when busy or when the CPU copy is not current (an open
    // edit); {0, 0, 0, 0} when nothing is visible.
    void CalculateVisibleBounds(LongRect& out, const std::shared_ptr<GPUContext>& context);
    // Writes a texture of this image's size and format into the CPU copy, leaving
    // the GPU copy as it is and the CPU copy marked stale: an edit shown only on
    // the GPU keeps its picture from before in the CPU copy (the base of its undo
    // step) even when a read-back replaced it meanwhile. False when busy or when
    // the texture does not match.
    bool RestoreCPUCopyFrom(const std::shared_ptr<GPUTexture2D>& texture,
                            const std::shared_ptr<GPUContext>& context);
    // A private copy of the pixels on the GPU; null when the GPU copy cannot be made current.
    std::shared_ptr<GPUTexture2D> GetCloneOfGPUTexture(const std::shared_ptr<GPUContext>& context);

    // ---- Drawing the GPU copy into the bound render target ----
    // Each takes the image mutex, needs the GPU copy current (a blank image gets a
    // cleared one) and returns false, drawing nothing, when it is not; the context
    // is the caller's (the immediate one when null).
    using TargetSize = std::array<double, 2>;
    bool DrawWholeToRect(const DoubleRect& destination, const TargetSize& targetSize,
                         const std::shared_ptr<GPUContext>& context, bool dimmed, bool filter) override;
    bool DrawToRect(const DoubleRect& source, const DoubleRect& destination, const TargetSize& targetSize,
                    const std::shared_ptr<GPUContext>& context, bool dimmed, bool filter) override;
    bool DrawPerspective(const DoublePoint& sourceTopLeft, const DoublePoint& sourceBottomRight,
                         const DoubleQuad& destination, const TargetSize& targetSize,
                         const std::shared_ptr<GPUContext>& context, bool filter) override;
    bool DrawWholeToRectBlended(const DoubleRect& destination, const TargetSize& targetSize,
                                const std::shared_ptr<GPUContext>& context, bool dimmed,
                                bool filter) override;
    bool DrawToRectBlended(const DoubleRect& source, const DoubleRect& destination,
                           const TargetSize& targetSize, const std::shared_ptr<GPUContext>& context,
                           bool dimmed, bool filter) override;
    bool DrawPerspectiveBlended(const DoublePoint& sourceTopLeft, const DoublePoint& sourceBottomRight,
                                const DoubleQuad& destination, const TargetSize& targetSize,
                                const std::shared_ptr<GPUContext>& context, bool dimmed,
                                bool filter) override;
    // Over a colour or checkerboard: whole or part of the image, into a rectangle or
    // quadrilateral, with the shape constants and/or the x-ray texture.
    bool DrawWholeOverBackground(const MatteDrawInputs& inputs, const DoubleRect& destination,
                                 const TargetSize& targetSize, const std::shared_ptr<GPUContext>& context);
    bool DrawOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                            const DoubleRect& destination, const TargetSize& targetSize,
                            const std::shared_ptr<GPUContext>& context);
    bool DrawQuadOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                                const DoubleQuad& destination, const TargetSize& targetSize,
                                const std::shared_ptr<GPUContext>& context);
    // The source rectangle through four points, with perspective.
    bool DrawRectToPoints(const DoubleRect& source, const DoubleQuad& destination,
                          const TargetSize& targetSize, const std::shared_ptr<GPUContext>& context,
                          const MatteBackground& background);
    bool DrawWholeOverBackgroundWithConstants(const MatteDrawInputs& inputs, const DoubleRect& destination,
                                              const TargetSize& targetSize,
                                              const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                              const std::shared_ptr<GPUContext>& context);
    bool DrawQuadOverBackgroundWithConstants(const MatteDrawInputs& inputs, const DoubleRect& source,
                                             const DoubleQuad& destination, const TargetSize& targetSize,
                                             const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                             const std::shared_ptr<GPUContext>& context);
    bool DrawOverBackgroundWithTexture(const MatteDrawInputs& inputs, const DoubleRect& source,
                                       const DoubleRect& destination, const TargetSize& targetSize,
                                       const MatteXRay& xray,
                                       const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                       const std::shared_ptr<GPUContext>& context);
    bool DrawQuadOverBackgroundWithTexture(const MatteDrawInputs& inputs, const DoubleRect& source,
                                           const DoubleQuad& destination, const TargetSize& targetSize,
                                           const MatteXRay& xray,
                                           const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                           const std::shared_ptr<GPUContext>& context);
    bool DrawOverBackgroundWithConstantsAndTexture(
        const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleRect& destination,
        const TargetSize& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
        const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture,
        const std::shared_ptr<GPUContext>& context);
    bool DrawQuadOverBackgroundWithConstantsAndTexture(
        const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleQuad& destination,
        const TargetSize& targetSize, const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
        const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture,
        const std::shared_ptr<GPUContext>& context);

    // ---- Row export, CPU moves, GPU compositing and clones ----
    // Writes the CPU copy's rows (RowBytes() x height bytes) to the writer, loading
    // them first; with zerosWhenNoCPUCopy an image whose copy cannot be made writes
    // that many zero bytes. False, with nothing written, when the image stayed busy
    // or had no rows to write: a stream reader relies on the full count.
    bool WriteRGBAPixels(DataWriter& writer, const std::shared_ptr<GPUContext>& context,
                         bool zerosWhenNoCPUCopy);
    // Copies the block of this image at point into target's rect (a blank image
    // fills it with the fill colour). With useCPUCopyAsIs the CPU copy is read as it
    // stands, never loaded. False when refused (busy) or nothing could be read.
    // Streamed stores suit a target that is not read again soon (an undo slot).
    bool MemMovePixelsTo(TContiguousWriteableImage& target, LongPoint point, const LongRect& targetRect,
                         const std::shared_ptr<GPUContext>& context, bool useCPUCopyAsIs,
                         BlitStores stores = BlitStores::Cached);
    // The same, turned a quarter clockwise (90) or anticlockwise (270): target's rect
    // receives the rect.Height() x rect.Width() block at point.
    bool MemMovePixels90To(TContiguousWriteableImage& target, LongPoint point, const LongRect& targetRect,
                           const std::shared_ptr<GPUContext>& context);
    bool MemMovePixels270To(TContiguousWriteableImage& target, LongPoint point, const LongRect& targetRect,
                            const std::shared_ptr<GPUContext>& context);
    // Reads a GPU-only image back so that both copies are current. Nothing when a
    // CPU copy or the file is current, the image is blank, or it stays busy.
    void EnsureCPUCopyFromGPUMaster(const std::shared_ptr<GPUContext>& context);
    // Draws the whole source premultiplied-over into the destination of the GPU copy.
    bool CompositeImage(const std::shared_ptr<GPUTexture2D>& source,
                        const std::shared_ptr<GPUContext>& context, const DoubleRect& destination);
    // Draws the source rectangle through the four corners into the GPU copy.
    bool CopyAffineImage(const std::shared_ptr<GPUTexture2D>& source, const DoubleRect& sourceRect,
                         const DoubleQuad& corners, const std::shared_ptr<GPUContext>& context,
                         bool flipHorizontally, bool flipVertically, std::int32_t filterCode,
                         bool removePremultiplication);
    // The premultiplied source through the corners over the straight pixels of below.
    bool CompositeAffineImage(const std::shared_ptr<GPUTexture2D>& source,
                              const std::shared_ptr<GPUTexture2D>& below, const DoubleRect& sourceRect,
                              const DoubleQuad& corners, const std::shared_ptr<GPUContext>& context,
                              bool flipHorizontally, bool flipVertically, std::int32_t filterCode);
    // Private textures of rect (straight, masked by the mask image's GPU copy when
    // one is given; maskInverted keeps the outside), premultiplied, or both. Null
    // when the GPU copy cannot be made current.
    std::shared_ptr<GPUTexture2D> GetMaskedCloneOfGPUTexture(const std::shared_ptr<VirtualCPUGPUImage>& mask,
                                                             bool maskInverted, const LongRect& rect,
                                                             const std::shared_ptr<GPUContext>& context);
    std::shared_ptr<GPUTexture2D> GetPremultipliedCloneOfGPUTexture(
        bool mipMapped, bool allow16BitTexels, const LongRect& rect, const RGBColorSpace& colorSpace,
        const std::shared_ptr<GPUContext>& context);
    std::shared_ptr<GPUTexture2D> GetMaskedPremultipliedCloneOfGPUTexture(
        const std::shared_ptr<VirtualCPUGPUImage>& mask, bool maskInverted, bool mipMapped,
        bool allow16BitTexels, const RGBColorSpace& colorSpace, const LongRect& rect,
        const std::shared_ptr<GPUContext>& context);

    // ---- Seed fill and mask operations ----
    // One-channel formats 10, 11, 13, 14 and 15; the mask writers below refuse any other
    // image with their "did not execute due ! IsAMatte() == true" text and false.
    static bool IsAMatteFormat(GPUPixelFormat format);
    bool IsAMatte() const { return IsAMatteFormat(m_format); }
    // Replaces mask with a cleared mask of the image's size and sets 255 in the region
    // connected to seed (inside limit) whose pixels resemble the seed's; true when the
    // region is not empty.
    bool CreateMaskFromSeedFill(std::unique_ptr<TAlpha8Image>& mask, LongPoint seed, const LongRect& limit,
                                LongRect& bounds, bool& seedWasTransparent, float colorTolerance,
                                float alphaTolerance, bool refuseTransparentSeed,
                                const std::shared_ptr<GPUContext>& context);
    // Paints the fill colour through the mask (behind existing paint when the seed was
    // transparent, atop it, or erasing it); bounds grow by the anti-alias margin and spread.
    bool CompositeSeedFillMask(const TAlpha8Image& mask, const TARGBColor& fillColor, LongRect& bounds,
                               float weight, std::int32_t spread, bool antiAlias, bool paintAtop,
                               bool seedWasTransparent, bool erase,
                               const std::shared_ptr<GPUContext>& context);
    // Merges a mask of the image's size into this matte by the mode (0 replace, 1 combine,
    // 2 intersect, 3 subtract, 4 outside, 5 exclusive or, others replace). Flag B: the
    // matte is stored inverted; flag C: the result is stored inverted.
    bool MergeCPUMask(const TAlpha8Image& mask, float value, bool flagB, bool flagC, std::int32_t mode,
                      const std::shared_ptr<GPUContext>& context);
    bool MergeGPUMask(const std::shared_ptr<GPUTexture2D>& mask, float value, bool flagB, bool flagC,
                      std::int32_t mode, const std::shared_ptr<GPUContext>& context);
    // Shapes: 0 rectangle, 1 square, 2 ellipse, 3 circle. The render forms replace the
    // matte's pixels; the merge forms combine the shape with previousMask by the mode and
    // write the shape's own coverage into secondTarget (flag A inverts that coverage).
    bool RenderShapeToGPUMask(std::int32_t shapeKind, const LongRect& shapeRect, float value, float edgeValue,
                              bool flagC, bool rectangleFlag, const std::shared_ptr<GPUContext>& context);
    bool MergeShapeToGPUMask(const std::shared_ptr<GPUTexture2D>& previousMask,
                             const std::shared_ptr<GPUTexture2D>& secondTarget, std::int32_t shapeKind,
                             const LongRect& shapeRect, float value, float edgeValue, bool flagA, bool flagB,
                             bool flagC, bool rectangleFlag, std::int32_t mode,
                             const std::shared_ptr<GPUContext>& context);
    // Lasso paths: curve kind 4 joins the points with straight lines, every other kind
    // with a smooth closed curve; filled by the non-zero rule. rect receives the pixels
    // the fill touched.
    bool RenderShapeToGPUMask(std::int32_t curveKind, const std::vector<DoublePoint>& points, LongRect& rect,
                              float value, bool flagC, const std::shared_ptr<GPUContext>& context);
    bool MergeShapeToGPUMask(const std::shared_ptr<GPUTexture2D>& previousMask,
                             const std::shared_ptr<GPUTexture2D>& secondTarget, std::int32_t curveKind,
                             const std::vector<DoublePoint>& points, LongRect& rect, float value, bool flagA,
                             bool flagB, bool flagC, std::int32_t mode,
                             const std::shared_ptr<GPUContext>& context);

    // ---- Backing file and saves ----
    bool NeedsBackingstoreSave(bool fresh);
    void ScheduleBackingstoreSave(ContextList& contexts, ImageList& deferred,
                                  const std::shared_ptr<GPUContext>& context, bool fresh,
                                  bool inPlace) override;
    void SaveToFileAsync(ContextList& contexts, bool inPlace, const std::shared_ptr<GPUContext>& context);
    void AppendWriteRawImageContext(ContextList& contexts, bool inPlace);
    void AppendNecessaryGPUReadBacksForSaves(std::vector<std::function<void()>>& actions,
                                             const std::shared_ptr<GPUContext>& context, bool wait);
    void SaveToFileWithoutGPUReadback();
    platform::Task<void> InnerSaveToFileAsync(std::shared_ptr<GPUContext> context, bool cpuReady,
                                              bool blankFillOnly, bool inPlace);
    platform::Task<void> WriteRawImageAsync(std::int64_t count, bool inPlace);
    // Writes height rows of RowBytes from data to "temp"+name and renames it over
    // the name; throws on failure. No folder: nothing is written.
    static void WriteRawImageToBackingFile(const std::shared_ptr<VirtualCPUGPUImage>& image, bool inPlace,
                                           const std::uint8_t* data);
    // Caller holds the image mutex; throws on failure after recording m_loadError.
    void ReadRawImageFromBackingFile();
    void BlockingResolveBackingFile();
    bool HasResolvedBackingFile() const;
    platform::Task<void> DeleteBackingFileAsync();
    // Returns the states a planned save set when its action ends without running.
    void AbandonPlannedSave();
    // The file this image's last save wrote was not put in place: while a copy
    // holds the picture, the file is no longer current and the next save writes it.
    void ForgetSaveNotKept();

    // Row stride of the CPU copy (and of the file's rows) for this size and format.
    std::uint32_t RowBytes() const;
    // The file path and its temporary twin; empty without a folder.
    std::filesystem::path BackingFilePath() const;
    TContiguousWriteableImage* CPUImage() const { return m_cpuTexture.get(); }
    std::shared_ptr<GPUTexture2D> GPUTexture() const { return m_gpuTexture; }
    ImageMutex& Mutex() { return m_mutex; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    GPUPixelFormat Format() const { return m_format; }
    const RGBColorSpace& ColorSpace() const { return m_colorSpace; }
    std::int64_t ModificationCount() const { return m_modificationCount; }
    std::int64_t SavedModificationCount() const { return m_savedModificationCount; }

    // The last load's and save's result codes (0: none failed) and whether every
    // pixel is opaque: atomics, read without the mutex.
    std::int32_t LoadError() const { return m_loadError.load(); }
    void SetLoadError(std::int32_t code) { m_loadError.store(code); }
    std::int32_t SaveError() const { return m_saveError.load(); }
    void SetSaveError(std::int32_t code) { m_saveError.store(code); }
    bool IsOpaque() const { return m_isOpaque.load(); }
    void SetIsOpaque(bool opaque) { m_isOpaque.store(opaque); }
    // Set by the owner before the first load, read under the mutex afterwards.
    bool Verbose() const { return m_verbose; }
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    bool BlankOnLoadFailure() const { return m_blankOnLoadFailure; }
    // A backing file known to be shorter than the image (found so when the
    // journal was read): a load takes the rows it holds and leaves the rest
    // transparent instead of failing.
    void AcceptShortBackingFile() { m_acceptShortFile = true; }
    void SetBlankOnLoadFailure(bool blank) { m_blankOnLoadFailure = blank; }
    // A failed load gave blank pixels instead (with BlankOnLoadFailure).
    bool PixelsWereReset() const { return m_pixelsWereReset; }
    void SetPixelsWereReset(bool reset) { m_pixelsWereReset = reset; }

  private:
    std::atomic<std::int32_t> m_loadError{0};
    std::atomic<std::int32_t> m_saveError{0};
    std::atomic<bool> m_isOpaque{false};
    bool m_verbose = false;
    bool m_blankOnLoadFailure = false;
    bool m_acceptShortFile = false;
    bool m_pixelsWereReset = false;
    ImageStateField<ImageWork> work_{m_mutex, ImageWork{}};
    ImageStateField<Residency> residency_{m_mutex, residency::kStartsFromFile};

    std::shared_ptr<VirtualCPUGPUImage> Self();
    void Print(const char* text) const;
    // Waits without holding the image mutex until the image is idle, then returns holding it.
    std::unique_lock<ImageMutex> LockWhenIdle();
    void CreateCPUTexture();
    void FillCPUCopy();
    void MakeBlankGPUCopy();
    void ClearGPUCopy(GPUContext& context);
    GPUContext& ContextOrImmediate(const std::shared_ptr<GPUContext>& context) const;
    void Upload(const std::shared_ptr<GPUContext>& context);
    bool EnsureGPUReadable(const std::shared_ptr<GPUContext>& context);
    void InternalBlockingMakeResidentOnGPUWithStatusSetting(const std::shared_ptr<GPUContext>& context);
    void InternalBlockingMakeResidentOnGPU(const std::shared_ptr<GPUContext>& context);
    void InternalBlockingMakeResidentOnGPUWithoutContext();
    void LoadFromBackingFileInBackground();
    void MakeCPUBlankInBackground(CPUCopyUse after);
    void InternalBlockingMakeResidentOnCPU();
    void InternalMakeCPUBlank(CPUCopyUse after);
    void InternalBlockingMakeResidentOnCPUWithStatusSetting(const std::shared_ptr<GPUContext>& context);
    void InternalBlockingMakeResidentOnCPUWithNoContextRefAndCriticalSectionLock(
        const std::shared_ptr<GPUContext>& context, CPUCopyUse after);
    void InternalBlockingMakeResidentOnCPUFromFile();
    // Waits, with the image mutex let go, until no file work is in flight or the
    // image has no folder any more.
    void WaitForNoFileWork();
    // Reads the backing file into the CPU copy; a failure is left in m_loadError.
    void LoadBackingFile();
    // Writes a caught failure to the debugger output.
    void ReportFailure(const char* where, const std::exception& failure) const;
    void MarkWrite(bool cpuCurrent, bool gpuCurrent, bool isBlank);
    // Fixes what a save writes from: the CPU copy, or a snapshot of it. Caller holds
    // the image mutex. Null when no current CPU copy exists.
    const std::uint8_t* PrepareSaveSource(bool inPlace, std::int64_t& count, PixelBuffer& snapshot);
    // Writes the file and records the outcome against the count the save began with.
    void WriteAndFinish(bool inPlace, const std::uint8_t* data, std::int64_t count);
    void SaveTail(std::int64_t count, std::exception_ptr failure);
    // Runs work under the image mutex unless the image stays busy for 0.4 s. The
    // diagnostics name the operation (the entry text entryName when given).
    template <typename Job>
    bool Guarded(const char* name, Job&& work, const char* entryName = nullptr);
    // The rotated block moves: the CPU copy made current, then copy(source) into target.
    template <typename Copy>
    bool MemMoveRotated(const char* name, TContiguousWriteableImage& target, const LongRect& targetRect,
                        const std::shared_ptr<GPUContext>& context, Copy&& copy);
    // Waits for the image to become idle without holding its mutex, then returns
    // holding it with the GPU copy current; null lock when it could not be made so.
    std::unique_lock<ImageMutex> LockForClone(const std::shared_ptr<GPUContext>& context);
    // A new texture of rect's size cleared to the premultiplied fill colour.
    std::shared_ptr<GPUTexture2D> MakeClearedCloneOfRect(const LongRect& rect, GPUPixelFormat format,
                                                         bool mipMapped, const RGBColorSpace& colorSpace,
                                                         const std::shared_ptr<GPUContext>& context);
    // Binds the GPU copy as the only render target for draw and puts the caller's
    // target back after.
    template <typename Draw>
    void DrawIntoGPUCopy(const std::shared_ptr<GPUContext>& context, Draw&& draw);
    // Runs draw on the GPU copy when the drawing gate lets it.
    template <typename Draw>
    bool DrawGated(const std::shared_ptr<GPUContext>& context, Draw&& draw);
    bool BlankFillMatches(const TRGBColor& color, float alpha) const;
    // Seed fill and mask operations: the matte test's refusal text, and the shared tail of
    // the shape and path forms.
    bool RefuseUnlessMatte(const char* name) const;
    bool DrawMaskShape(const std::shared_ptr<GPUTexture2D>& previousMask,
                       const std::shared_ptr<GPUTexture2D>& secondTarget, std::int32_t shapeKind,
                       const LongRect& shapeRect, float value, float edgeValue, bool flagA, bool flagB,
                       bool flagC, bool rectangleFlag, std::int32_t mode, bool merge,
                       const std::shared_ptr<GPUContext>& context);
    bool DrawMaskPath(const std::shared_ptr<GPUTexture2D>& previousMask,
                      const std::shared_ptr<GPUTexture2D>& secondTarget, std::int32_t curveKind,
                      const std::vector<DoublePoint>& points, LongRect& rect, float value, bool flagA,
                      bool flagB, bool flagC, std::int32_t mode, bool merge,
                      const std::shared_ptr<GPUContext>& context);

    const std::int32_t m_width;
    const std::int32_t m_height;
    std::shared_ptr<GPUTexture2D> m_gpuTexture;
    std::shared_ptr<GPUTexture2D> m_stagingTexture;
    std::shared_ptr<GPUResources> m_gpuResources;
    std::unique_ptr<TContiguousWriteableImage> m_cpuTexture;
    platform::StorageFile m_backingStorageFile;
    platform::StorageFolder m_folder;
    std::u16string m_fileName;
    const bool m_uploadFlag;
    const bool m_useMipmaps;
    std::atomic<std::int64_t> m_modificationCount{1};
    std::atomic<std::int64_t> m_savedModificationCount{0};
    TARGBColor m_fillColor;
    const GPUPixelFormat m_format;
    RGBColorSpace m_colorSpace;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::ImageCounter> m_counterMutex;
};

// Makes the CPU image class of a pixel format code (the colour and one-channel
// formats the images use), of width x height; null for other codes.
template <typename Job>
bool VirtualCPUGPUImage::Guarded(const char* name, Job&& work, const char* entryName) {
    std::unique_lock lock(m_mutex);
    if (m_verbose) {
        Print(("VirtualCPUGPUImage::" + std::string(entryName ? entryName : name) + " \n").c_str());
    }
    InternalSpinTilNotBusy(kBusyWaitSeconds);
    if (IsBusy()) {
        if (m_verbose) {
            Print(("VirtualCPUGPUImage::" + std::string(name) + " did not execute due to IsBusy == true\n")
                      .c_str());
        }
        return false;
    }
    return work();
}

std::unique_ptr<TContiguousWriteableImage> CreateImageForFormat(GPUPixelFormat format, std::int32_t width,
                                                                std::int32_t height);

// CPU images freed by images written to their files, kept for images of the
// same size and format to take in place of new ones: memory already touched
// is much quicker to fill than fresh pages. Used by one thread at a time.
class SpareCPUImages {
  public:
    void Give(GPUPixelFormat format, std::int32_t width, std::int32_t height,
              std::unique_ptr<TContiguousWriteableImage> image);
    // A kept image of that size and format, or null.
    std::unique_ptr<TContiguousWriteableImage> Take(GPUPixelFormat format, std::int32_t width,
                                                    std::int32_t height);

  private:
    struct Spare {
        GPUPixelFormat format;
        std::int32_t width;
        std::int32_t height;
        std::unique_ptr<TContiguousWriteableImage> image;
    };
    std::vector<Spare> spares_;
};

}  // namespace tamborelle
