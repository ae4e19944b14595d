// Records the priorities that threads ask the platform for, instead of setting them, with
// the answer the test chooses; installed for the recorder's lifetime.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread_priority.h"

class CThreadPriorityRecorder {
public:
    explicit CThreadPriorityRecorder(bool granted = true) : m_Granted(granted) {
        platform::SetThreadPriorityHook([this](platform::ThreadPriority priority) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Asked.push_back({priority, std::this_thread::get_id()});
            return m_Granted;
        });
    }
    ~CThreadPriorityRecorder() { platform::SetThreadPriorityHook({}); }
    CThreadPriorityRecorder(const CThreadPriorityRecorder&) = delete;
    CThreadPriorityRecorder& operator=(const CThreadPriorityRecorder&) = delete;

    struct Request {
        platform::ThreadPriority priority;
        std::thread::id thread;
    };
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Asked;
    }
    // Waits (in real time, at most 10 s) until count requests came.
    bool WaitForRequests(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Requests().size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::mutex m_Mutex;
    std::vector<Request> m_Asked;
    bool m_Granted;
};
