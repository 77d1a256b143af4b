// One unit of work of a save or delete pass: the pass collects these and then
// runs them one after another, each run giving an asynchronous action.
#pragma once

#include "platform/threading/Task.h"

namespace tamborelle {

class CoroutineContextBase {
  public:
    virtual ~CoroutineContextBase() = default;
    virtual platform::Task<void> Run() = 0;
};

}  // namespace tamborelle
