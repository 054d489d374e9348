#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The identity an AT-compatible radio gives in programming mode, such as "ID878UV V100": the reply's bytes
// but the last two, a 00 byte taken as a blank and anything else outside printable ASCII dropped.
class AtCompatibleIdentity
{
public:
    static AtCompatibleIdentity fromReply(QByteArrayView reply);

    // The whole identity text.
    const QString &text() const { return m_text; }
    const QStringList &words() const { return m_words; }
    // The model word, "I" followed by the radio's name; empty when the reply held no word.
    QString model() const { return m_words.value(0); }
    // What the status bar shows: the model and the version, or the text as it is when it has fewer words.
    QString shown() const;
    // Whether the radio is the one a profile of this name is for; letter case counts.
    bool matches(const QString &profileName) const { return model() == u'I' + profileName; }

private:
    QString m_text;
    QStringList m_words;
};
