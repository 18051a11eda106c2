#include "firebird/FirebirdWorker.h"

#include "funcoes/Platform.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Calls given up on that are still inside the client library.
std::atomic<int> heldCalls = 0;

bool callsHeld() {
    return heldCalls > 0;
}

// What became of one call: the first to change it from Running decides.
enum class CallState { Running, Returned, GivenUp };

// Counted before the call can see it given up, so the count never drops below
// zero. The client library is loaded, or being loaded, by now: the exit hook
// goes in before its teardown.
bool giveUp(std::atomic<CallState>& state) {
    static std::once_flag hooked;
    std::call_once(hooked, [] { platform::exitWithoutTeardownWhile(callsHeld); });
    ++heldCalls;
    CallState running = CallState::Running;
    if (state.compare_exchange_strong(running, CallState::GivenUp))
        return true;
    --heldCalls; // returned just now after all
    return false;
}

} // namespace

// Shared by the caller and the thread: whichever lets go last frees it.
struct FirebirdWorker::Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> calls;
    bool closed = false;

    void serve() {
        for (;;) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [this] { return closed || !calls.empty(); });
                if (calls.empty())
                    return;
                call = std::move(calls.front());
                calls.pop_front();
            }
            call();
        }
    }
};

FirebirdWorker::FirebirdWorker() : m_queue(std::make_shared<Queue>()) {
    // Detached: nobody may have to wait for a call that a server holds.
    std::thread([queue = m_queue] { queue->serve(); }).detach();
}

FirebirdWorker::~FirebirdWorker() {
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->closed = true;
    }
    m_queue->ready.notify_one();
}

void FirebirdWorker::post(std::function<void()> call) {
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->calls.push_back(std::move(call));
    }
    m_queue->ready.notify_one();
}

// A call queued for a caller, and what became of it.
struct FirebirdWorker::Pending {
    QFuture<void> future;
    std::shared_ptr<std::atomic<CallState>> state;
};

FirebirdWorker::Pending FirebirdWorker::submit(std::function<void()> call) {
    auto promise = std::make_shared<QPromise<void>>();
    auto state = std::make_shared<std::atomic<CallState>>(CallState::Running);
    QFuture<void> future = promise->future();
    post([call = std::move(call), promise, state] {
        promise->start();
        call();
        if (state->exchange(CallState::Returned) == CallState::GivenUp)
            --heldCalls;
        promise->finish();
    });
    return {future, state};
}

QList<bool> FirebirdWorker::waitFor(const std::vector<Pending>& calls,
                                    const QDeadlineTimer& deadline) {
    const auto allReturned = [&calls] {
        return std::all_of(calls.begin(), calls.end(),
                           [](const Pending& call) { return call.future.isFinished(); });
    };
    QEventLoop loop;
    // The watchers let go of the futures when they go: a call that returns after
    // its caller gave up reaches nobody.
    std::vector<std::unique_ptr<QFutureWatcher<void>>> watchers;
    for (const Pending& call : calls) {
        auto& watcher = watchers.emplace_back(std::make_unique<QFutureWatcher<void>>());
        QObject::connect(watcher.get(), &QFutureWatcher<void>::finished, &loop, [&] {
            if (allReturned())
                loop.quit();
        });
        watcher->setFuture(call.future);
    }
    QTimer timeUp;
    timeUp.setSingleShot(true);
    timeUp.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timeUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!deadline.isForever())
        timeUp.start(std::max<qint64>(0, deadline.remainingTime()));
    if (!allReturned())
        loop.exec();
    QList<bool> returned;
    for (const Pending& call : calls)
        returned << (call.future.isFinished() || !giveUp(*call.state));
    return returned;
}

bool FirebirdWorker::run(std::function<void()> call, const QDeadlineTimer& deadline) {
    return waitFor({submit(std::move(call))}, deadline).constFirst();
}

QList<bool> FirebirdWorker::runAtOnce(QList<std::function<void()>> calls,
                                      const QDeadlineTimer& deadline) {
    std::vector<Pending> pending;
    for (std::function<void()>& call : calls) {
        // Let go at once: its thread ends when the call has returned.
        FirebirdWorker worker;
        pending.push_back(worker.submit(std::move(call)));
    }
    return waitFor(pending, deadline);
}
