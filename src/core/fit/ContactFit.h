#pragma once

#include "core/fit/FitPriority.h"
#include "core/model/Contact.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class ContactTable;
class InterfaceTexts;

// Which contacts of a list a radio of a given capacity keeps, by a priority: each item takes, of the
// contacts no earlier item claimed, as many as still fit, lowest ID first (nearest: smallest distance to the
// user's ID first, the lower ID on a tie). What no item claims is left out.
//
// The contacts' keys (group, made by hand) are read once, into buckets of equal keys, so counting a new
// order of the items costs a pass over the buckets, not over the list.
class ContactFit
{
public:
    // Reads the keys of every contact; the table must not change while this is used. Without `myId` the
    // nearest item claims nothing.
    ContactFit(const ContactTable &table, std::optional<qint32> myId);

    struct Counts
    {
        int total = 0;
        int kept = 0;
        QList<int> itemKept; // per item, in the order given
        QList<int> itemLeft; // per item: the contacts it claimed that did not fit
        int unclaimed = 0;   // claimed by no item, so left out
        int leftOut() const { return total - kept; }
    };
    Counts count(const FitPriority::Items &items, int capacity) const;

    // Per row of the table, whether it is kept.
    std::vector<bool> keptRows(const FitPriority::Items &items, int capacity) const;
    // The IDs of the contacts left out, ascending.
    ContactIds leftOutIds(const FitPriority::Items &items, int capacity) const;

    // Removes from `table` what a fit leaves out, as one removal (one undo step while recording); what the
    // fit counted.
    static Counts fitTable(ContactTable &table, const FitPriority::Items &items, int capacity,
                           std::optional<qint32> myId);

    // Copies into the empty `into` what a fit of `table` keeps; the table is left as it is.
    static void copyKept(const ContactTable &table, const FitPriority::Items &items, int capacity,
                         std::optional<qint32> myId, ContactTable &into);

    // "213,401 of 312,988 fit; 99,587 left out: 41,002 of Europe, …" in the current language.
    static QString summaryText(const Counts &counts, const FitPriority::Items &items,
                               const InterfaceTexts &texts);

private:
    struct Bucket
    {
        std::optional<qint32> group;
        bool byHand = false;
        int count = 0;
    };
    bool claims(const FitPriority::Item &item, const Bucket &bucket) const;
    // Per bucket, the index of the first item that claims it, or -1.
    std::vector<int> firstClaims(const FitPriority::Items &items) const;
    Counts countFrom(const std::vector<int> &claims, const FitPriority::Items &items, int capacity) const;

    const ContactTable &m_table;
    std::optional<qint32> m_myId;
    std::vector<Bucket> m_buckets;
    std::vector<int> m_rowBucket;
};
