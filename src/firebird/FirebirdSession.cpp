/*
 * Runs each step of a connection test against the client library on the session's worker thread,
 * and bounds each step by the call bound, the caller's deadline and the session's total bound. The
 * library, service manager and database live in one shared Objects, held by the session and by
 * each queued step, so a step given up on still finds them. Steps go through run(), which turns a
 * time-out or a caught exception into FirebirdError. serversAnswer instead attaches to every
 * service at once, each on a thread of its own.
 */
#include "firebird/FirebirdSession.h"

#include "firebird/FirebirdDatabase.h"
#include "firebird/FirebirdError.h"
#include "firebird/FirebirdLibrary.h"
#include "firebird/FirebirdServiceManager.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

// What the calls work on. Only the workers touch it; a call that outlives its
// caller keeps it alive. The library goes last: the others call into it.
struct FirebirdSession::Objects {
    std::unique_ptr<FirebirdLibrary> library;
    // Set between attachService and detachService; the steps that use it dereference it without a
    // check.
    std::unique_ptr<FirebirdServiceManager> service;
    std::unique_ptr<FirebirdDatabase> database;
};

namespace {

// Rounds up for the time-out texts: 4001 ms plus 999 is 5000 ms, which gives 5; 4000 ms plus 999
// is 4999 ms, which the cast truncates to 4.
qint64 wholeSeconds(std::chrono::milliseconds time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time + std::chrono::milliseconds(999))
        .count();
}

} // namespace

// m_end starts counting here, so the total bound runs from the session's construction.
FirebirdSession::FirebirdSession(const QString& libraryFile, std::chrono::milliseconds callBound,
                                 std::chrono::milliseconds totalBound)
    : m_libraryFile(libraryFile), m_callBound(callBound), m_totalBound(totalBound),
      m_end(totalBound, Qt::PreciseTimer), m_objects(std::make_shared<Objects>()) {}

// Queued behind any step still running or given up on. The worker's thread drains its queue before
// ending, so the reset still runs after m_worker is destroyed, and the objects go only once no
// given-up step holds them.
FirebirdSession::~FirebirdSession() {
    // Detaching may block as long as any call: the worker does it, unwatched.
    m_worker.post([objects = std::move(m_objects)]() mutable { objects.reset(); });
}

void FirebirdSession::run(const QString& what, Step step, const QDeadlineTimer& deadline) {
    const QDeadlineTimer callEnd =
        std::min(QDeadlineTimer(m_callBound, Qt::PreciseTimer), deadline);
    // Example: with a 30 s total bound, 28 s already spent and a 5 s call bound, m_end is 2 s
    // away, so the wait ends there and the text names the whole test.
    const bool wholeTestFirst = m_end < callEnd;
    // Shared so that a step given up on can still write its error after run() has returned.
    auto error = std::make_shared<std::optional<FirebirdError>>();
    const bool returned = m_worker.run(
        [objects = m_objects, step = std::move(step), error] {
            try {
                step(*objects);
            } catch (const FirebirdError& failure) {
                *error = failure;
            } catch (const std::exception& failure) {
                *error = FirebirdError(QString::fromLocal8Bit(failure.what()));
            }
        },
        wholeTestFirst ? m_end : callEnd);
    // A step given up on goes on running on the worker, and the steps queued after it wait behind
    // it.
    if (!returned && wholeTestFirst)
        throw FirebirdError(QStringLiteral("Tempo esgotado: o teste de conexão passou de %1 "
                                           "segundos durante %2.")
                                .arg(wholeSeconds(m_totalBound))
                                .arg(what));
    if (!returned)
        throw FirebirdError(QStringLiteral("Tempo esgotado: %1 não terminou em %2 segundos.")
                                .arg(what)
                                .arg(wholeSeconds(m_callBound)));
    if (*error)
        throw **error;
}

void FirebirdSession::loadLibrary() {
    if (m_libraryLoaded)
        return;
    run(QStringLiteral("a carga da biblioteca de conexão \"%1\"").arg(m_libraryFile),
        [file = m_libraryFile](Objects& objects) {
            objects.library = std::make_unique<FirebirdLibrary>(file);
        });
    // Set only once the load has succeeded: after a failed or timed-out load, the next call queues
    // another load.
    m_libraryLoaded = true;
}

void FirebirdSession::attachService(const QString& serviceName, const FirebirdLogin& login) {
    loadLibrary();
    run(QStringLiteral("a conexão ao gerenciador de serviços \"%1\"").arg(serviceName),
        [serviceName, login](Objects& objects) {
            // Replaces any service attached before, whose destructor then detaches it.
            objects.service =
                std::make_unique<FirebirdServiceManager>(*objects.library, serviceName, login);
        });
}

void FirebirdSession::detachService() {
    run(QStringLiteral("o encerramento da conexão ao gerenciador de serviços"),
        [](Objects& objects) {
            // If detach() throws, the reset is skipped and the service stays set until the next
            // attachService replaces it.
            objects.service->detach();
            objects.service.reset();
        });
}

QStringList FirebirdSession::users(const QString& serviceName, const FirebirdLogin& login) {
    attachService(serviceName, login);
    // Shared so that the step can still write into it after a time-out has ended run().
    auto names = std::make_shared<QStringList>();
    run(QStringLiteral("a leitura da lista de usuários"),
        [names](Objects& objects) { *names = objects.service->users(); });
    // A throw from the attach or the listing skips this; the attachment then lasts until it is
    // replaced or the objects are destroyed.
    detachService();
    return *names;
}

void FirebirdSession::addUser(const QString& serviceName, const FirebirdLogin& login,
                              const QString& name, const QString& password) {
    attachService(serviceName, login);
    run(QStringLiteral("a inclusão do usuário \"%1\"").arg(name),
        [name, password](Objects& objects) { objects.service->addUser(name, password); });
    detachService();
}

FirebirdServiceManager::Use FirebirdSession::serverUse(const QString& serviceName,
                                                       const FirebirdLogin& login) {
    attachService(serviceName, login);
    auto use = std::make_shared<FirebirdServiceManager::Use>();
    run(QStringLiteral("a leitura das conexões do servidor"),
        [use](Objects& objects) { *use = objects.service->use(); });
    detachService();
    return *use;
}

QList<bool> FirebirdSession::serversAnswer(const QStringList& serviceNames,
                                           const FirebirdLogin& login,
                                           const QDeadlineTimer& deadline) {
    // Every entry starts as false, so a library that fails to load proves no server.
    QList<bool> answers(serviceNames.size(), false);
    try {
        loadLibrary();
    } catch (const FirebirdError&) {
        return answers;
    }
    auto answered = std::make_shared<std::vector<std::atomic<bool>>>(serviceNames.size());
    QList<std::function<void()>> calls;
    for (qsizetype i = 0; i < serviceNames.size(); ++i) {
        // Each call builds its own FirebirdServiceManager rather than using objects.service, so
        // the threads share only the library.
        calls << [objects = m_objects, name = serviceNames[i], login, answered, i] {
            try {
                FirebirdServiceManager(*objects->library, name, login).detach();
                (*answered)[size_t(i)] = true;
            } catch (const FirebirdError& error) {
                (*answered)[size_t(i)] = error.serverAnswered();
            } catch (const std::exception&) {
                // Proves nothing.
            }
        };
    }
    const QList<bool> returned = FirebirdWorker::runAtOnce(
        calls, std::min({deadline, m_end, QDeadlineTimer(m_callBound, Qt::PreciseTimer)}));
    for (qsizetype i = 0; i < answers.size(); ++i)
        answers[i] = returned[i] && (*answered)[size_t(i)];
    return answers;
}

void FirebirdSession::openDatabase(const QString& connectionString, const FirebirdLogin& login) {
    loadLibrary();
    run(QStringLiteral("a conexão a \"%1\"").arg(connectionString),
        [connectionString, login](Objects& objects) {
            objects.database =
                std::make_unique<FirebirdDatabase>(*objects.library, connectionString, login);
        });
    // Recorded only after the open succeeded, so closeDatabase does nothing after a failed open.
    m_databaseName = connectionString;
}

void FirebirdSession::closeDatabase() {
    if (m_databaseName.isEmpty())
        return;
    // Cleared before the step runs, so a close that fails or times out still leaves no database
    // recorded as open.
    const QString name = std::exchange(m_databaseName, QString());
    run(QStringLiteral("o encerramento da conexão a \"%1\"").arg(name), [](Objects& objects) {
        // If close() throws, the reset is skipped and the next openDatabase replaces the object.
        objects.database->close();
        objects.database.reset();
    });
}
