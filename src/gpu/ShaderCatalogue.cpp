// Loading the shader catalogue: the basic shaders with the device and the deferred ones
// in one background pass, each group followed by its failure report.
#include "gpu/ShaderCatalogue.h"
#include "platform/threading/LeveledMutex.h"

#include <string>

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUVertexShader.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

// Every catalogue shader is checked (compiled and linked) at its load and built
// again at its first draw: on a software rasterizer each kept program costs about
// 1.5-2 MB, and most serve a frame, tool, blend mode or overlay that a session may
// never draw (the driver's cache makes the second build about a millisecond).
std::shared_ptr<GPUPixelShader> LoadPixelShader(const GPUResources& hub, std::string_view file,
                                                std::string_view name) {
    return GPUPixelShader::MakeFromFile(hub.Device(), hub.ShaderFileLoader(), std::string(file),
                                        std::string(name), GPUPixelShader::Build::AtFirstUse);
}

// The deferred loads run on the thread pool without the GPU mutex: each compile passes
// the device's work gate, and a released device ends the whole load.
std::shared_ptr<GPUPixelShader> LoadDeferredPixelShader(GPUResources& hub, std::string_view file,
                                                        std::string_view name) {
    // The pass is a local, so it is held until the shader has been made. It is taken per shader,
    // not once for the whole load, so a release can fall between two shaders. The throw then
    // leaves LoadDeferredShaders, whose try blocks cover only the reports, and the shaders stored
    // before it stay in their slots.
    const DeviceWorkGate::Pass pass(hub.Device().DeviceWork());
    if (!pass) {
        throw TamborelleException(kResultInvalidCall, "the GPU device was released during the shader load");
    }
    return LoadPixelShader(hub, file, name);
}

void AddEntry(std::vector<ShaderReportEntry>& to, const std::shared_ptr<GPUPixelShader>& shader,
              std::string_view name, ShaderReportSeparator separator) {
    // An empty slot reports false twice, and the null test comes first, so IsLoaded is not called
    // on a null pointer. The name comes from the caller's table, so a missing shader can still be
    // named.
    to.push_back({std::string(name), shader != nullptr, shader && shader->IsLoaded(), separator});
}

// Load order of the short-stack roles: shader model 4 loads normal-mode compositing second.
constexpr std::array<std::size_t, kShortStackRoles> kShortOrderModel5{0, 1, 2, 3, 4};
// A permutation of roles 0 to 4: it changes only when each program is loaded, as each one is still
// stored under its own role number.
constexpr std::array<std::size_t, kShortStackRoles> kShortOrderModel4{0, 3, 1, 2, 4};

}  // namespace

// Returns a copy of the pointer made under the lock, so a caller's shader stays alive even if
// Release empties the slot afterwards. An index past the end gives an empty pointer.
std::shared_ptr<GPUPixelShader> ShaderCatalogue::Basic(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return index < basic_.size() ? basic_[index] : nullptr;
}

// The table is constant, so the scan runs without the lock, and Basic takes it for the slot alone.
// A known file whose slot is still empty also gives an empty pointer.
std::shared_ptr<GPUPixelShader> ShaderCatalogue::BasicByFile(std::string_view file) const {
    for (std::size_t i = 0; i < kBasicPixelShaders.size(); ++i) {
        if (kBasicPixelShaders[i].file == file) {
            return Basic(i);
        }
    }
    return nullptr;
}

std::shared_ptr<GPUPixelShader> ShaderCatalogue::ByFile(std::string_view file) const {
    // This lookup must stay ahead of the lock below, because Basic locks the same mutex itself. A
    // basic file that is not loaded yet falls through to the other two groups.
    if (std::shared_ptr<GPUPixelShader> basic = BasicByFile(file)) {
        return basic;
    }
    std::lock_guard lock(mutex_);
    for (std::size_t role = 0; role < kCompositingShaderCount; ++role) {
        // The names compared here are the ones recorded by StoreCompositing, not the table's, so a
        // role that has not been stored does not match its file.
        if (compositingFiles_[role] == file) {
            return compositing_[role];
        }
    }
    for (std::size_t i = 0; i < kDeferredShaders.size(); ++i) {
        if (kDeferredShaders[i].file == file) {
            return deferred_[i];
        }
    }
    return nullptr;
}

std::shared_ptr<GPUPixelShader> ShaderCatalogue::Compositing(std::size_t role) const {
    std::lock_guard lock(mutex_);
    return role < compositing_.size() ? compositing_[role] : nullptr;
}

std::shared_ptr<GPUPixelShader> ShaderCatalogue::Deferred(std::uint16_t number) const {
    std::lock_guard lock(mutex_);
    // Number 19 gives index 0 and 184 gives 165. Anything below 19 is mapped to 166, one past the
    // last slot, so the bound check below turns it into an empty result, as it does for 185 and
    // above.
    const std::size_t index = number >= 19 ? number - 19u : kDeferredShaderCount;
    return index < deferred_.size() ? deferred_[index] : nullptr;
}

// Program and file name change under one lock, so ByFile cannot pair a new name with an old
// program. Only a view of the name is kept: its text must outlive the catalogue, as the constant
// table's does. The role is not checked and must be below kCompositingShaderCount.
void ShaderCatalogue::StoreCompositing(std::size_t role, std::string_view file,
                                       std::shared_ptr<GPUPixelShader> shader) {
    std::lock_guard lock(mutex_);
    compositing_[role] = std::move(shader);
    compositingFiles_[role] = file;
}

// The shader is built before the call, so the lock covers just the pointer swap and readers do not
// wait for a file to load. The slot must be a member guarded by mutex_.
void ShaderCatalogue::Store(std::shared_ptr<GPUPixelShader>& slot, std::shared_ptr<GPUPixelShader> shader) {
    std::lock_guard lock(mutex_);
    slot = std::move(shader);
}

void ShaderCatalogue::Release() {
    std::lock_guard lock(mutex_);
    basic_.fill(nullptr);
    compositing_.fill(nullptr);
    compositingFiles_.fill({});
    deferred_.fill(nullptr);
}

void ShaderCatalogue::LoadBasicShaders(GPUResources& hub) {
    if (hub.Capabilities().ShaderModel() >= 4) {
        auto affine = GPUVertexShader::Make();
        affine->Load(hub.Device(), hub.ShaderFileLoader(), std::string(kAffineVertexShaderFile),
                     std::string(kAffineVertexShaderName), true);
        // Handed to the device only after Load has returned, so the device does not receive a
        // shader that is still loading.
        hub.Device().SetAffineQuadVertexShader(std::move(affine));
        auto perspective = GPUVertexShader::Make();
        perspective->Load(hub.Device(), hub.ShaderFileLoader(), std::string(kPerspectiveVertexShaderFile),
                          std::string(kPerspectiveVertexShaderName), false);
        hub.Device().SetPerspectiveQuadVertexShader(std::move(perspective));
    }
    for (std::size_t i = 0; i < kBasicPixelShaders.size(); ++i) {
        Store(basic_[i], LoadPixelShader(hub, kBasicPixelShaders[i].file, kBasicPixelShaders[i].displayName));
    }
    // The report copies names and flags under the lock and returns, so the hub's reporting runs
    // without mutex_ held.
    const std::vector<ShaderReportEntry> report = BasicReport(hub);
    hub.ReportBasicShaderFailures(report);
}

void ShaderCatalogue::LoadDeferredShaders(GPUResources& hub) {
    const std::uint32_t model = hub.Capabilities().ShaderModel();
    if (model >= 4) {
        // Group A: layer-stack compositing, as many layers a pass as the device allows.
        if (hub.Capabilities().LayersPerCompositingPass() <= 8) {
            // A device with 8 layers a pass loses the flag and skips all nine compositing roles;
            // one with 9 keeps whatever value the hub already had, since nothing here sets it to
            // true.
            hub.Readiness().Set(GPUReadyFlag::MultiLayerCompositingEnabled, false);
        }
        // Both flags go down before any load and come up only once their whole group is stored, so
        // an exception midway leaves the unfinished group marked as not loaded.
        hub.Readiness().Set(GPUReadyFlag::ShortStackCompositingLoaded, false);
        hub.Readiness().Set(GPUReadyFlag::FullStackCompositingLoaded, false);
        auto file = [model](const CompositingShaderEntry& e) {
            return model >= 5 ? e.fileModel5 : e.fileModel4;
        };
        if (hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled)) {
            for (std::size_t role : model >= 5 ? kShortOrderModel5 : kShortOrderModel4) {
                const CompositingShaderEntry& e = kCompositingShaders[role];
                StoreCompositing(role, file(e), LoadDeferredPixelShader(hub, file(e), e.displayName));
            }
            hub.Readiness().Set(GPUReadyFlag::ShortStackCompositingLoaded, true);
            // With 9 to 16 layers only roles 0 to 4 are loaded. From 17 layers, roles 5 to 8
            // follow if the hub also reports a many-core CPU.
            if (hub.Capabilities().LayersPerCompositingPass() > 16 && hub.IsManyCoreCPU()) {
                for (std::size_t role = kShortStackRoles; role < kCompositingShaderCount; ++role) {
                    const CompositingShaderEntry& e = kCompositingShaders[role];
                    StoreCompositing(role, file(e), LoadDeferredPixelShader(hub, file(e), e.displayName));
                }
                hub.Readiness().Set(GPUReadyFlag::FullStackCompositingLoaded, true);
            }
        }
        // Group B: one shader per layer blend mode.
        for (std::size_t i = 0; i < kBlendModeShaderCount; ++i) {
            // Blend modes do not depend on the multi-layer flag, so they load even where
            // compositing was skipped.
            Store(deferred_[i],
                  LoadDeferredPixelShader(hub, kDeferredShaders[i].file, kDeferredShaders[i].displayName));
        }
        // A failed report must not stop the remaining loads, so its exception ends here. The
        // report flag is raised only on success, while the stage flag below is raised either way.
        try {
            const std::vector<ShaderReportEntry> report = CompositingReport(hub);
            hub.ReportCompositingShaderFailures(report);
            hub.Readiness().Exchange(GPUReadyFlag::CompositingReportDone, true);
        } catch (const std::exception& failure) {
            // The starter runs the report again.
            platform::DebugOutput::Printf("Compositing shader report failed: %s\n", failure.what());
        }
        hub.Readiness().Exchange(GPUReadyFlag::CompositingStageDone, true);
        // Groups C to E: antialiasing, overlays, masks and painting.
        for (std::size_t i = kBlendModeShaderCount; i < kDeferredShaderCount; ++i) {
            Store(deferred_[i],
                  LoadDeferredPixelShader(hub, kDeferredShaders[i].file, kDeferredShaders[i].displayName));
        }
    }
    // Below shader model 4 control comes straight here with nothing loaded, and the report that
    // follows still lists every later deferred entry.
    hub.Readiness().Exchange(GPUReadyFlag::DeferredShaderLoadRunning, false);
    try {
        const std::vector<ShaderReportEntry> report = DeferredReport();
        hub.ReportDeferredShaderFailures(report);
        hub.Readiness().Exchange(GPUReadyFlag::DeferredReportDone, true);
    } catch (const std::exception& failure) {
        // The starter runs the report again.
        platform::DebugOutput::Printf("Deferred shader report failed: %s\n", failure.what());
    }
}

std::vector<ShaderReportEntry> ShaderCatalogue::BasicReport(const GPUResources& hub) const {
    std::vector<ShaderReportEntry> entries;
    // The device holds these two, not the catalogue, so they are read before mutex_ is taken.
    // Their names come from the shader objects, so a missing one is reported with an empty name.
    for (const auto& vs :
         {hub.Device().AffineQuadVertexShader(), hub.Device().PerspectiveQuadVertexShader()}) {
        entries.push_back({vs ? vs->DisplayName() : std::string(), vs != nullptr, vs && vs->IsLoaded(),
                           ShaderReportSeparator::CommaLineBreak});
    }
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < basic_.size(); ++i) {
        AddEntry(entries, basic_[i], kBasicPixelShaders[i].displayName,
                 ShaderReportSeparator::CommaLineBreak);
    }
    return entries;
}

std::vector<ShaderReportEntry> ShaderCatalogue::CompositingReport(const GPUResources& hub) const {
    std::vector<ShaderReportEntry> entries;
    std::lock_guard lock(mutex_);
    if (hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled)) {
        // The flags decide which roles are listed, so roles the device was not meant to load are
        // not reported as missing. With the 36 blend modes this makes 45 entries for the full
        // stack, 41 for the short one and 36 without multi-layer compositing. The flags must
        // therefore be settled before this runs.
        const std::size_t roles = hub.Readiness().Is(GPUReadyFlag::FullStackCompositingLoaded)
                                      ? kCompositingShaderCount
                                      : kShortStackRoles;
        for (std::size_t role = 0; role < roles; ++role) {
            AddEntry(entries, compositing_[role], kCompositingShaders[role].displayName,
                     ShaderReportSeparator::CommaLineBreak);
        }
    }
    for (std::size_t i = 0; i < kBlendModeShaderCount; ++i) {
        AddEntry(entries, deferred_[i], kDeferredShaders[i].displayName, kDeferredShaders[i].separator);
    }
    return entries;
}

std::vector<ShaderReportEntry> ShaderCatalogue::DeferredReport() const {
    std::vector<ShaderReportEntry> entries;
    std::lock_guard lock(mutex_);
    // Starts at 36 because CompositingReport covers the entries before it, which leaves 130.
    for (std::size_t i = kBlendModeShaderCount; i < kDeferredShaderCount; ++i) {
        AddEntry(entries, deferred_[i], kDeferredShaders[i].displayName, kDeferredShaders[i].separator);
    }
    return entries;
}

ShaderCatalogue& CatalogueOf(GPUResources& hub) {
    // One mutex serves every hub, so two threads asking first at the same time get the same
    // catalogue. The hub owns it, and the returned reference is good only while the hub keeps it.
    static platform::LeafMutex creation;
    std::lock_guard lock(creation);
    if (!hub.Shaders()) {
        hub.SetShaders(std::make_shared<ShaderCatalogue>());
    }
    return *hub.Shaders();
}

}  // namespace tamborelle
