// The few threading pieces a batch run needs. Natively the standard ones; on
// Windows the system's own, as the standard ones would bring a threads library
// and the runtime's exception classes into a small static program.
#pragma once

#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

class CLock
{
public:
#ifdef _WIN32
    void Lock() { AcquireSRWLockExclusive(&m_lock); }
    void Unlock() { ReleaseSRWLockExclusive(&m_lock); }

private:
    friend class CCondition;
    SRWLOCK m_lock = SRWLOCK_INIT;
#else
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    friend class CCondition;
    std::mutex m_mutex;
#endif
};

class CLocked
{
public:
    explicit CLocked(CLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLocked() { m_lock.Unlock(); }
    CLocked(const CLocked&) = delete;
    CLocked& operator=(const CLocked&) = delete;

private:
    CLock& m_lock;
};

// Waits, with the lock held, until woken; the caller checks its condition again.
class CCondition
{
public:
#ifdef _WIN32
    void Wait(CLock& lock) { SleepConditionVariableSRW(&m_condition, &lock.m_lock, INFINITE, 0); }
    void WakeOne() { WakeConditionVariable(&m_condition); }
    void WakeAll() { WakeAllConditionVariable(&m_condition); }

private:
    CONDITION_VARIABLE m_condition = CONDITION_VARIABLE_INIT;
#else
    void Wait(CLock& lock)
    {
        std::unique_lock<std::mutex> held(lock.m_mutex, std::adopt_lock);
        m_condition.wait(held);
        held.release();
    }
    void WakeOne() { m_condition.notify_one(); }
    void WakeAll() { m_condition.notify_all(); }

private:
    std::condition_variable m_condition;
#endif
};

// Threads that each run pfnWork(pContext); Join waits for all of them.
class CThreadGroup
{
public:
    using Work = void (*)(void* pContext);

    ~CThreadGroup() { Join(); }

    void Start(int nCount, Work pfnWork, void* pContext)
    {
        m_pfnWork = pfnWork;
        m_pContext = pContext;
        for (int i = 0; i < nCount; ++i) {
#ifdef _WIN32
            const HANDLE hThread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
            if (hThread)
                m_threads.push_back(hThread);
#else
            m_threads.emplace_back(m_pfnWork, m_pContext);
#endif
        }
    }

    void Join()
    {
#ifdef _WIN32
        for (HANDLE hThread : m_threads) {
            WaitForSingleObject(hThread, INFINITE);
            CloseHandle(hThread);
        }
#else
        for (std::thread& thread : m_threads)
            thread.join();
#endif
        m_threads.clear();
    }

    // How many were started; a system short of threads may start fewer.
    size_t Count() const { return m_threads.size(); }

private:
#ifdef _WIN32
    static DWORD WINAPI Run(void* pGroup)
    {
        const CThreadGroup* pThis = static_cast<const CThreadGroup*>(pGroup);
        pThis->m_pfnWork(pThis->m_pContext);
        return 0;
    }
    std::vector<HANDLE> m_threads;
#else
    std::vector<std::thread> m_threads;
#endif
    Work m_pfnWork = nullptr;
    void* m_pContext = nullptr;
};
