#pragma once

#include <QCommandLineOption>
#include <QString>

#include <optional>

class DataModule;
class Interaction;
class QCommandLineParser;

// The output settings a command may override: --diacritics/--no-diacritics and --limit N/--no-limit. What
// is not given on the command line stays as Config.xml has it, as in the desktop program.
class OutputFlags
{
public:
    OutputFlags();

    void addTo(QCommandLineParser &parser) const;
    // What is wrong with the flags as parsed, for a usage error; empty when they can be used.
    QString check(const QCommandLineParser &parser);
    // Reads the output settings of Config.xml into `data` and lays the flags over them. A stored limit out of
    // range is reported only when this run would use it.
    void apply(const QCommandLineParser &parser, DataModule &data, Interaction &ui) const;

    // The lines of the options for a command's help text.
    static QString helpLines();

private:
    QCommandLineOption m_diacritics;
    QCommandLineOption m_noDiacritics;
    QCommandLineOption m_limit;
    QCommandLineOption m_noLimit;
    std::optional<qint32> m_limitValue;
};
