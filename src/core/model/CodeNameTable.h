#pragma once

#include <QList>
#include <QString>

// A small code-to-name table: the call types and call alerts that the contact list refers to by number.
class CodeNameTable
{
public:
    struct Row
    {
        qint32 id;
        QString name;
    };

    static constexpr int NameWidth = 15;

    void clear() { m_rows.clear(); }
    void append(qint32 id, const QString &name);
    int count() const { return int(m_rows.size()); }
    const Row &row(int index) const { return m_rows.at(index); }
    // The name of the first row with this code; empty when there is none.
    QString nameOf(qint32 id) const;
    // The code of the first row with exactly this name.
    std::optional<qint32> idOf(const QString &name) const;

private:
    QList<Row> m_rows;
};
