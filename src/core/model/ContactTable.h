#pragma once

#include "core/memory/LargeAllocator.h"
#include "core/model/Contact.h"
#include "core/model/ContactField.h"
#include "core/model/ContactView.h"
#include "core/model/IdBitmap.h"
#include "core/model/TextArena.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class CodeNameTable;
class ContactChange;
class ContactStep;
class ContactTableListener;

// The contact list in memory: contacts held in ascending ID order under a unique ID index, with a record
// cursor and an edit buffer in the manner of a dataset (edit, post, cancel), and direct access by row for the
// grid. A contact without an ID sorts first; like any other key it may appear only once.
//
// Bulk loads run between suspendListeners() and resumeListeners(): appends then go to a pending area that is
// put in order once, so loading 300,000 contacts in any order costs one sort instead of 300,000 inserts.
class ContactTable
{
    struct Packed;
    using Rows = std::vector<Packed, LargeAllocator<Packed>>;

public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    explicit ContactTable(const CodeNameTable *callTypes = nullptr,
                          const CodeNameTable *callAlerts = nullptr);
    ~ContactTable();
    ContactTable(const ContactTable &) = delete;
    ContactTable &operator=(const ContactTable &) = delete;

    void setLookups(const CodeNameTable *callTypes, const CodeNameTable *callAlerts);

    // Opening gives an empty table; closing drops every contact.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Close and reopen: the way every load starts.
    void clear();

    int count() const;
    bool isEmpty() const { return count() == 0; }
    // Grows with every change of the stored contacts (a store, an edit, a write, a removal, emptying a table
    // that held any), so a caller can tell whether the list changed since it last looked.
    quint64 changeCount() const { return m_changes; }
    Contact record(int row) const;
    // The same contact without copying its texts; valid until the table changes.
    ContactView view(int row) const;
    // A field of a stored contact, derived names included; a null QVariant for a number without a value.
    QVariant value(int row, ContactField field) const;
    std::optional<qint32> idAt(int row) const;
    // One stored text of a contact without copying it (empty for a field that is no text); valid until the
    // table changes.
    QStringView textAt(int row, ContactField field) const;
    // One stored number of a contact (nullopt for a field that is no number, or without a value).
    std::optional<qint32> numberAt(int row, ContactField field) const;
    // Whether the contact was stored by the record buffer (post) or written by setFieldForIds, rather than
    // loaded: every load and append stores contacts unmarked.
    bool isByHand(int row) const;
    // Row of the contact with exactly this ID (nullopt finds the contact without an ID); no value when
    // absent.
    std::optional<int> locate(ContactId id) const;
    // Row of the first contact whose ID is at or after `id`; count() when there is none.
    int findNearest(qint32 id) const;
    // The rows of the given IDs that are present, ascending.
    QList<int> rowsOf(const ContactIds &ids) const;

    // Record cursor.
    State state() const { return m_state; }
    int currentRow() const; // -1 when the table is empty
    bool setCurrentRow(int row);
    void first();
    void next();
    bool atEnd() const;
    // Moves the cursor to the contact with this ID; false and no move when there is none.
    bool moveTo(qint32 id);

    // Editing through the buffer: append() starts a new contact with no values, edit() the current one.
    // post() stores the buffer; it refuses an ID that another contact has, leaving the table unchanged and
    // the buffer in place (cancel() discards it).
    void append();
    void edit();
    void setField(ContactField field, const QVariant &value);
    QVariant field(ContactField field) const;
    // The current contact, or the buffer while editing.
    Contact current() const;
    [[nodiscard]] bool post();
    void cancel();
    void deleteCurrent();

    // Stores one contact in its place and makes it current; false (and nothing stored) for a taken ID.
    [[nodiscard]] bool appendRecord(const Contact &contact);
    // The same from texts that lie elsewhere (a line being read, say); they are copied in.
    [[nodiscard]] bool appendRecord(const ContactView &contact);
    // The same for a contact of another table, taken over as it is stored there (its texts are shared, not
    // copied); false for a taken ID.
    [[nodiscard]] bool appendCopyOf(const ContactTable &source, int row);

    // Contacts packed apart from any table, on any thread, to be stored later in one go by appendBatch():
    // a large file is parsed on several cores while only one thread touches the table.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(Batch &&other) noexcept;
        Batch &operator=(Batch &&other) noexcept;

        // Empties the batch, with room for `contacts` contacts.
        void clear(int contacts = 0);
        // Copies the contact in, its texts cut to their widths as the table cuts them.
        void append(const ContactView &contact);
        int count() const;
        std::optional<qint32> idAt(int index) const;
        // Roughly what the batch holds in memory, in bytes.
        qsizetype memoryBytes() const;

    private:
        friend class ContactTable;
        Rows m_rows;
        TextArena m_texts;
    };
    // How a batch was stored: all of it, or the contacts before `refused`, whose ID was taken.
    struct BatchResult
    {
        int refused = -1;
        std::optional<qint32> refusedId;
    };
    // Stores the contacts of the batch in their order, as appendRecord() would one by one, taking over their
    // texts; stops at the first whose ID is taken. The batch is empty afterwards.
    BatchResult appendBatch(Batch &&batch);

    // Replaces this table's contacts with all of `other`'s, which is left empty. Nothing is copied: the rows
    // and the texts change hands, so a list loaded apart (while the user may still cancel) is put in place
    // at no cost. Listeners see a reset; the first contact is current afterwards.
    void takeContactsOf(ContactTable &other);
    // Removes the contacts with these IDs; IDs not present are ignored. Returns how many went.
    int removeIds(const ContactIds &ids);
    // Writes one stored field of the contacts with these IDs (not the ID itself). Returns how many changed.
    int setFieldForIds(const ContactIds &ids, ContactField field, const QVariant &value);

    // Room for this many contacts in all, so that a bulk load of a known size does not regrow its storage.
    void reserve(int contacts);

    // Suspends the listeners during bulk work; calls nest. Views get one reset when the last one resumes.
    void suspendListeners();
    void resumeListeners();
    bool listenersSuspended() const { return m_disableDepth > 0; }
    // The bulk work now suspended replaces or extends the list from elsewhere (a file, a radio, a site),
    // after which the first contact is current; a view asks while it is told of the reset.
    void markLoad() { m_resetIsLoad = true; }
    bool resetIsLoad() const { return m_resetIsLoad; }

    void addListener(ContactTableListener *listener);
    void removeListener(ContactTableListener *listener);

    // While recording, every change of the stored contacts also keeps what it replaced, so that it can be
    // undone: one place for every kind of change, whichever command makes it. Applying a change does not
    // record it.
    void setRecording(bool on);
    bool isRecording() const { return m_recording; }
    bool hasRecordedChanges() const;
    // The changes recorded since the last call, as one step; recording goes on.
    ContactStep takeRecordedStep();
    // Puts a change in place and leaves its reverse in it. Listeners see a reset for many contacts, single
    // inserts and removals for a few; the current contact is the first one put in, else the nearest one.
    void apply(ContactChange &change);

    // The reason the last post or append was refused.
    QString lastError() const { return m_lastError; }
    static QString duplicateIdText(std::optional<qint32> id);

private:
    static constexpr qint64 NullKey = std::numeric_limits<qint64>::min();

    // Stores the contact's texts, each cut to its width, in the arena.
    Packed pack(const ContactView &contact);
    static Packed pack(const ContactView &contact, TextArena &texts);
    static Contact unpack(const Packed &packed);
    static ContactView viewOf(const Packed &packed);
    static QVariant packedValue(const Packed &packed, ContactField field);
    static qint64 keyOf(std::optional<qint32> id) { return id ? qint64(*id) : NullKey; }
    static std::optional<qint32> idOfKey(qint64 key)
    {
        return key == NullKey ? std::nullopt : std::optional<qint32>(qint32(key));
    }
    // The texts of a contact that goes or is replaced are no longer used.
    void release(const Packed &packed);
    // Writes one text of a stored contact: over the old one when it is no longer, else into a new run of the
    // arena with the others copied along.
    void replaceText(Packed &packed, int index, QStringView text);
    static void setNumber(Packed &packed, ContactField field, std::optional<qint32> number);
    static std::optional<qint32> numberOf(const Packed &packed, ContactField field);
    // Rebuilds the arena once most of it holds texts no longer used.
    void compactTextsIfWorthwhile();

    void ensureOrdered() const;
    // Moves the pending contacts into their places among the stored ones and empties the pending area.
    void mergePending() const;
    bool keyTaken(qint64 key) const;
    int lowerBound(qint64 key) const;
    void storeOrdered(Packed &&packed);
    void setCursor(int row);

    template <typename Notify>
    void notify(Notify &&notifyOne) const;

    // The change new records go into, of that ContactChange::Kind (a new one when `fresh`); null while
    // nothing is recorded, or once the step has set the whole table aside (which puts back everything after
    // it too).
    ContactChange *recordInto(int kind, bool fresh);
    void recordRemoved(const Packed &packed);
    void recordAdded(qint64 key);
    static void copyInto(Batch &batch, const Packed &packed);
    void applyTable(ContactChange &change);
    void applyRows(ContactChange &change);
    void applyField(ContactChange &change);
    // Adds the field's value of a stored contact to a Field change.
    static void captureValue(ContactChange &into, const Packed &packed, ContactField field);

    const CodeNameTable *m_callTypes = nullptr;
    const CodeNameTable *m_callAlerts = nullptr;
    TextArena m_texts;   // the texts of every stored and pending contact
    mutable Rows m_rows; // ascending by key
    // Appended while listeners are suspended; put in order on the next read.
    mutable Rows m_pending;
    mutable IdBitmap m_pendingKeys; // filled once the pending keys stop arriving in order
    mutable bool m_pendingInOrder = true;
    mutable std::optional<qint64> m_cursorKey; // the cursor's contact while it is still pending
    mutable int m_cursor = -1;
    bool m_eof = true;
    State m_state = State::Inactive;
    Contact m_buffer;
    int m_editRow = -1;
    int m_disableDepth = 0;
    quint64 m_changes = 0;
    bool m_resetIsLoad = false;
    QString m_lastError;
    QList<ContactTableListener *> m_listeners;
    bool m_recording = false;
    bool m_applying = false;
    bool m_recordedTable = false; // the step being recorded set the whole table aside
    quint64 m_changesAtTake = 0;
    std::unique_ptr<ContactStep> m_recorded;
};
