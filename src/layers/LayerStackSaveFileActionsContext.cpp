// Runs a page's collected image saves in order on the thread pool.
#include "layers/LayerStackSaveFileActionsContext.h"

#include "platform/threading/FireAndForget.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

LayerStackSaveFileActionsContext::LayerStackSaveFileActionsContext(
    std::vector<std::shared_ptr<CoroutineContextBase>> actions)
    : saveActions(std::move(actions)) {}

platform::Task<void> LayerStackSaveFileActionsContext::Run() {
    if (ran_ || saveActions.empty()) {
        co_return;
    }
    ran_ = true;
    // The frame keeps the actions alive, whatever becomes of this context.
    const std::vector<std::shared_ptr<CoroutineContextBase>> actions = saveActions;
    co_await platform::ResumeOnPool();
    for (const auto& action : actions) {
        try {
            if (action) {
                co_await action->Run();
            }
        } catch (...) {
            // One file that cannot be written must not stop the others; the image
            // has recorded the failure as its save error.
            platform::ReportUnhandledException("LayerStackSaveFileActionsContext", std::current_exception());
        }
    }
}

}  // namespace tamborelle
