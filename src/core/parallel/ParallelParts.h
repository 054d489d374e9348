#pragma once

#include <exception>
#include <functional>
#include <thread>

// Runs the two halves of a piece of work at once: work(0) on the calling thread, work(1) on a helper. The
// halves must not write to the same memory. Small work, and a machine of one core, run both halves here in
// turn.
class ParallelParts
{
public:
    static constexpr int count = 2;

    // An exception thrown by either part comes out here, once both have ended.
    static void run(bool worthAThread, const std::function<void(int part)> &work)
    {
        if (!worthAThread || std::thread::hardware_concurrency() < 2) {
            work(0);
            work(1);
            return;
        }
        std::exception_ptr helperFailure;
        std::thread helper([&] {
            try {
                work(1);
            } catch (...) {
                helperFailure = std::current_exception();
            }
        });
        std::exception_ptr failure;
        try {
            work(0);
        } catch (...) {
            failure = std::current_exception();
        }
        helper.join();
        if (!failure)
            failure = helperFailure;
        if (failure)
            std::rethrow_exception(failure);
    }
};
