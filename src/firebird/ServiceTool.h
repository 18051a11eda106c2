#pragma once

#include <QString>
#include <functional>

// The installation's service tool, "instsvc.exe" beside the client library, run
// with no window. Each command is waited for within its bound; past it the
// operator is told, and the command is waited out for a second bound before
// anything else is sent: a command still running could take effect behind a
// later one.
class ServiceTool {
public:
    using Notice = std::function<void(const QString&)>;

    struct Result {
        bool succeeded = false;    // ended with status 0
        bool stillRunning = false; // past both bounds: what it will do is not known
        QString reason;            // why it did not succeed, in Portuguese
    };

    static QString fileIn(const QString& pastaDll);

    ServiceTool(const QString& pastaDll, int boundMs, int waitOutMs, Notice notice)
        : m_file(fileIn(pastaDll)), m_boundMs(boundMs), m_waitOutMs(waitOutMs),
          m_notice(std::move(notice)) {}

    const QString& file() const { return m_file; }
    // "stop" or "start".
    Result run(const QString& command) const;

private:
    QString m_file;
    int m_boundMs;
    int m_waitOutMs;
    Notice m_notice;
};
