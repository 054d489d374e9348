#include "core/transfer/TransferTraceFile.h"

#include "core/transfer/TransferTrace.h"

#include <QMutex>

namespace {

// A message may come from any thread, and the handler and the filter are plain functions: the trace they
// serve is found here.
QBasicMutex activeLock;
TransferTraceFile *activeTrace = nullptr;
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

bool isTraceCategory(const char *category)
{
    return category && qstrcmp(category, TransferTrace::categoryName) == 0;
}

} // namespace

TransferTraceFile::~TransferTraceFile()
{
    stop();
}

bool TransferTraceFile::start(const QString &path)
{
    stop();
    m_errorText.clear();
    m_file.setFileName(path);
    // Unbuffered: each line reaches the system in one write, so a crash loses none of them.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_errorText = path + QLatin1String(": ") + m_file.errorString();
        return false;
    }
    {
        const QMutexLocker locker(&activeLock);
        Q_ASSERT(!activeTrace);
        activeTrace = this;
    }
    previousHandler = qInstallMessageHandler(handleMessage);
    previousFilter = QLoggingCategory::installFilter(filterCategory);
    return true;
}

void TransferTraceFile::stop()
{
    if (!m_file.isOpen())
        return;
    // The category falls back to what the logging rules say.
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
    {
        const QMutexLocker locker(&activeLock);
        activeTrace = nullptr;
    }
    m_file.close();
}

void TransferTraceFile::filterCategory(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (isTraceCategory(category->categoryName()))
        category->setEnabled(QtDebugMsg, true);
}

void TransferTraceFile::handleMessage(QtMsgType type, const QMessageLogContext &context,
                                      const QString &message)
{
    QtMessageHandler passOn = nullptr;
    {
        const QMutexLocker locker(&activeLock);
        if (activeTrace && isTraceCategory(context.category)) {
            activeTrace->writeLine(message);
            return;
        }
        passOn = previousHandler;
    }
    if (passOn)
        passOn(type, context, message);
}

void TransferTraceFile::writeLine(const QString &message)
{
    m_file.write(message.toUtf8() + '\n');
}
