// Awaiting a web request inside a task:
//   auto req = platform.Web().Get(url);
//   co_await WaitForRequest(req);          // resumes at the Update timing of the frame it finished in
//   if (!req->Succeeded()) ...
#pragma once

#include <memory>

#include "engine/net/WebClient.h"
#include "engine/tasks/Awaitables.h"

namespace engine {

inline detail::PredicateWait WaitForRequest(std::shared_ptr<WebRequest> request, CancellationToken token = {}) {
    return WaitUntil([request] { return !request || request->IsDone(); }, FrameTiming::Update, std::move(token));
}

}  // namespace engine
