/*
 * Issues process-wide event tokens, starting at 1 because 0 means none.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace Engine::detail {

std::uint64_t NextEventToken() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Engine::detail
