// The Firebird service's state as the system's service manager gives it, with a
// real service registered under the name the installation's service tool gives
// it: not there, stopped, running, stopped again. The service is the tests'
// "instsvc.exe" run as a service that only answers its controls.
#include "probes/FirebirdServiceState.h"
#include "probes/ServerWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <windows.h>

namespace {

using State = FirebirdServiceState::State;

class ServiceManager {
public:
    ServiceManager() : m_handle(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {}
    ~ServiceManager() {
        if (m_handle)
            ::CloseServiceHandle(m_handle);
    }
    SC_HANDLE get() const { return m_handle; }

private:
    SC_HANDLE m_handle;
};

bool settlesOn(State wanted) {
    return QTest::qWaitFor([wanted] { return FirebirdServiceState::query() == wanted; }, 20000);
}

} // namespace

class TestFirebirdServiceState : public QObject {
    Q_OBJECT

private slots:
    void statesOfARegisteredService();
};

void TestFirebirdServiceState::statesOfARegisteredService() {
    QCOMPARE(FirebirdServiceState::query(), State::Unknown);
    const ServiceManager manager;
    QVERIFY(manager.get());
    const std::wstring program =
        L"\"" +
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/instsvc.exe")
            .toStdWString() +
        L"\" servico";
    const SC_HANDLE service = ::CreateServiceW(
        manager.get(), FirebirdServiceState::serviceName.toStdWString().c_str(),
        L"Firebird (teste)", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, program.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    QVERIFY2(service, qPrintable(QString::number(::GetLastError())));
    const auto remove = qScopeGuard([service] {
        SERVICE_STATUS status{};
        ::ControlService(service, SERVICE_CONTROL_STOP, &status);
        ::DeleteService(service);
        ::CloseServiceHandle(service);
    });

    QCOMPARE(FirebirdServiceState::query(), State::Stopped);
    QVERIFY(::StartServiceW(service, 0, nullptr));
    QVERIFY(settlesOn(State::Running));
    // Running as its manager says, though nothing listens: the restart waits for
    // the port as well before it counts a server as started.
    QVERIFY(ServerWatch(QHostAddress(QHostAddress::LocalHost), 1).running());
    QVERIFY(!ServerWatch(QHostAddress(QHostAddress::LocalHost), 1).waitAnswering(300, [] {}));
    SERVICE_STATUS status{};
    QVERIFY(::ControlService(service, SERVICE_CONTROL_STOP, &status));
    QVERIFY(settlesOn(State::Stopped));
}

QTEST_GUILESS_MAIN(TestFirebirdServiceState)
#include "tst_firebirdservicestate_windows.moc"
