#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The identity an AT-compatible radio gives in programming mode, such as "ID878UV V100": the reply's bytes
// but the last two, a 00 byte taken as a blank and anything else outside printable ASCII dropped.
//
// A radio that sends without end is not waited for beyond maxReplyBytes or maxReplyMs, and what the question
// and the status bar show of an identity is cut to maxShownLength characters.
class AtCompatibleIdentity
{
public:
    // A real identity is a few dozen bytes, sent at once.
    static constexpr qsizetype maxReplyBytes = 256;
    static constexpr int maxReplyMs = 2000;
    // Room for a model and its version; more would push the question off the screen.
    static constexpr qsizetype maxShownLength = 32;

    // A reply cut short (without its closing acknowledge byte) is taken whole.
    static AtCompatibleIdentity fromReply(QByteArrayView reply);

    // The whole identity text.
    const QString &text() const { return m_text; }
    const QStringList &words() const { return m_words; }
    // The model word, "I" followed by the radio's name; empty when the reply held no word. Cut to
    // maxShownLength.
    QString model() const;
    // What the status bar shows: the model and the version, or the text as it is when it has fewer words;
    // cut to maxShownLength.
    QString shown() const;
    // Whether the radio is the one a profile of this name is for; letter case counts.
    bool matches(const QString &profileName) const { return m_words.value(0) == u'I' + profileName; }

private:
    QString m_text;
    QStringList m_words;
};
