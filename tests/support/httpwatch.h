// What the sync tests do to its requests, through its one request seam: count them, answer
// them in place of the server, or act just before one of them is sent.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "recport/carddav_http.h"

namespace httpwatch {

struct Watched {
  int sent = 0;
  int actionAt = 0;
  std::function<void()> action;
  std::function<recport::http::Response(const recport::http::Request&)> answer;
};

inline Watched& State() {
  static Watched state;
  return state;
}

// From the test's start to its end.
inline void Install() {
  State() = {};
  recport::http::WatchRequests([](const recport::http::Request& request) -> std::optional<recport::http::Response> {
    Watched& state = State();
    ++state.sent;
    if (state.actionAt > 0 && --state.actionAt == 0) std::exchange(state.action, nullptr)();
    if (state.answer) return state.answer(request);
    return std::nullopt;
  });
}

inline void Remove() {
  recport::http::WatchRequests(nullptr);
  State() = {};
}

// Requests sent since Install.
inline int RequestsSent() { return State().sent; }

// Every request is answered by `answer` instead of the server (nullptr: by the server again).
inline void AnswerInstead(std::function<recport::http::Response(const recport::http::Request&)> answer) {
  State().answer = std::move(answer);
}

// `action` runs once, just before the n-th request from now is sent; 0 turns this off.
inline void BeforeRequest(int n, std::function<void()> action) {
  State().actionAt = n;
  State().action = std::move(action);
}

}  // namespace httpwatch
