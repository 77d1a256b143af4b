// The two save steps' runs: each hands over to the image's save coroutine.
#include "layers/InnerSaveToFileAsyncContext.h"
#include "layers/VirtualCPUGPUImage.h"
#include "layers/WriteRawImageAsyncContext.h"

namespace tamborelle {

namespace {
platform::Task<void> NothingToDo() {
    co_return;
}
}  // namespace

// The blank-fill choice is not kept: every save prepares the CPU copy by the blank fill.
InnerSaveToFileAsyncContext::InnerSaveToFileAsyncContext(std::shared_ptr<VirtualCPUGPUImage> target,
                                                         std::shared_ptr<GPUContext> gpuContext,
                                                         bool cpuAlreadyReady, bool, bool writeInPlace)
    : image(std::move(target)),
      context(std::move(gpuContext)),
      cpuReady(cpuAlreadyReady),
      inPlace(writeInPlace) {}

InnerSaveToFileAsyncContext::~InnerSaveToFileAsyncContext() {
    // A planned save marks its image busy; when the pass never runs it, the
    // image must not stay busy.
    if (!ran_ && image) {
        image->AbandonPlannedSave();
    }
}

platform::Task<void> InnerSaveToFileAsyncContext::Run() {
    if (!image) {
        return NothingToDo();
    }
    ran_ = true;
    return image->InnerSaveToFileAsync(context, cpuReady, blankFillOnly, inPlace);
}

platform::Task<void> WriteRawImageAsyncContext::Run() {
    if (!image) {
        return NothingToDo();
    }
    return image->WriteRawImageAsync(count, inPlace);
}

}  // namespace tamborelle
