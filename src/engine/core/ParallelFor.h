#pragma once
// Splits the range [0, count) into contiguous chunks run on several threads (this thread takes
// the first), for work whose items are independent: the result is the same as running
// fn(0, count) on one thread. Small ranges stay on this thread.

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace Engine {

/// Calls fn(begin, end) for chunks of at least `minChunk` items, on up to `maxThreads` threads
/// (0: the machine's cores, at most 8).
template <class F>
void ParallelFor(int count, int minChunk, F&& fn, int maxThreads = 0) {
    int threads = maxThreads > 0
                      ? maxThreads
                      : std::min(8, static_cast<int>(std::thread::hardware_concurrency()));
    threads = std::clamp(std::min(threads, count / std::max(1, minChunk)), 1, 64);
    if (threads <= 1) {
        if (count > 0) fn(0, count);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    // The threads are joined however this call is left (fn throwing included).
    struct Joiner {
        std::vector<std::thread>& threads;
        ~Joiner() {
            for (auto& t : threads)
                t.join();
        }
    } joiner{pool};
    const int chunk = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int begin = t * chunk, end = std::min(count, begin + chunk);
        if (begin >= end) continue;
        try {
            pool.emplace_back([&fn, begin, end] { fn(begin, end); });
        } catch (const std::system_error&) {
            fn(begin, end);  // no thread to be had: this one does the chunk
        }
    }
    fn(0, std::min(count, chunk));
}

}  // namespace Engine
