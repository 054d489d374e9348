#pragma once

#include "cli/Command.h"

#include <QCommandLineOption>

// `velmora-cli diff`: what sets a newer radio CSV file apart from an older one, contact by contact, matched
// by ID: added, removed, changed field by field (a call sign of another under the same ID marked as possibly
// reassigned), and the count of those alike. As text to read, or as CSV or JSON for programs. The exit code
// is diff(1)'s: 0 alike, 1 different, 2 trouble.
class DiffCommand : public Command
{
public:
    static constexpr int Trouble = 2;

    DiffCommand(QTextStream &out, QTextStream &err, const CliTerminal &terminal = {});

    QString helpText() const override;

protected:
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(CommandContext &context, const QCommandLineParser &parser, const QStringList &files) override;

private:
    enum class Format
    {
        Text,
        Csv,
        Json
    };

    QCommandLineOption m_format;
    Format m_chosen = Format::Text;
};
