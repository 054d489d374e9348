#pragma once

#include <QFile>
#include <QLoggingCategory>
#include <QString>

// The trace of the transfers into a file the user named, for as long as this object lives: the category
// velmora.transfer is switched on whatever the logging rules say, and its lines go to the file alone.
// Other messages go where they went before.
//
// The file is opened once, for appending, and created readable by its owner only, since it holds the
// contacts' texts. Each line is written through to the system as it comes, so a crash keeps every line
// before it. One trace file at a time.
class TransferTraceFile
{
public:
    TransferTraceFile() = default;
    ~TransferTraceFile();
    TransferTraceFile(const TransferTraceFile &) = delete;
    TransferTraceFile &operator=(const TransferTraceFile &) = delete;

    // False, with errorText(), when the file cannot be opened for writing; no trace then.
    bool start(const QString &path);
    void stop();
    bool isActive() const { return m_file.isOpen(); }
    // Why start() failed: the path and the system's words.
    const QString &errorText() const { return m_errorText; }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void filterCategory(QLoggingCategory *category);
    void writeLine(const QString &message);

    QFile m_file;
    QString m_errorText;
};
