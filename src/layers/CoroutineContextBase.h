// One unit of work of a save or delete pass: the pass collects these and then
// runs them one after another, each run giving an asynchronous action. Actions
// are made with make_shared and may hand their running work a reference to
// themselves.
#pragma once

#include <memory>

#include "platform/threading/Task.h"

namespace tamborelle {

class CoroutineContextBase : public std::enable_shared_from_this<CoroutineContextBase> {
  public:
    virtual ~CoroutineContextBase() = default;
    virtual platform::Task<void> Run() = 0;
};

}  // namespace tamborelle
