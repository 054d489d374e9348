#include "core/online/BrowserEngineCheck.h"

#include "core/lang/InterfaceTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_WIN
constexpr QLatin1StringView helperName("QtWebEngineProcess.exe");
#else
constexpr QLatin1StringView helperName("QtWebEngineProcess");
#endif

// A number in a file of /proc/sys; no value when the file is not there.
std::optional<int> systemSetting(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = file.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

BrowserEngineCheck::Facts BrowserEngineCheck::ofThisSystem()
{
    Facts facts;
#ifdef Q_OS_UNIX
    facts.runningAsRoot = geteuid() == 0;
#endif
    // The engine reads the same two variables: the first switches the sandbox off whatever its value.
    facts.sandboxSwitchedOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                               qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
                                   .split(u' ')
                                   .contains(QStringLiteral("--no-sandbox"));
#ifdef Q_OS_LINUX
    // Debian's switch for unprivileged user namespaces, and the kernel's limit of them.
    facts.userNamespacesAllowed =
        systemSetting(QStringLiteral("/proc/sys/kernel/unprivileged_userns_clone")).value_or(1) != 0 &&
        systemSetting(QStringLiteral("/proc/sys/user/max_user_namespaces")).value_or(1) != 0;
#endif

    // The engine's own search: the path in QTWEBENGINEPROCESS_PATH alone when it is set, else Qt's folder of
    // helper programs, then the program's folder.
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty()) {
        candidates << fromEnvironment;
    } else {
        candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + helperName;
        candidates << QCoreApplication::applicationDirPath() + u'/' + helperName;
    }
    facts.helperSearchedAt = candidates.first();
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isExecutable()) {
            facts.helperProgram = candidate;
            break;
        }
    }
    return facts;
}

std::optional<QString> BrowserEngineCheck::problem(const Facts &facts, const InterfaceTexts &texts)
{
    if (facts.helperProgram.isEmpty())
        return texts.browserCannotStartMessage + texts.browserHelperMissingMessage + facts.helperSearchedAt;
    if (facts.sandboxSwitchedOff)
        return std::nullopt;
    if (facts.runningAsRoot)
        return texts.browserCannotStartMessage + texts.browserAsRootMessage;
    if (!facts.userNamespacesAllowed)
        return texts.browserCannotStartMessage + texts.browserSandboxMessage;
    return std::nullopt;
}
