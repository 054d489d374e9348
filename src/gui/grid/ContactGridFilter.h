#pragma once

#include "core/grid/ContactFilter.h"
#include "core/grid/QuickFilter.h"
#include "gui/grid/ColumnFilterPopup.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class ContactGrid;

// The filters of one grid, which a row must all pass: the header filters of some columns (with the user
// list's region, a ContactFilter) and the quick filter of a filter box. It marks the filtered headers,
// opens a header's filter pop-up from its button and hands the grid's model one predicate for them all.
// Typing on at the end of the quick filter's text tests only the rows that show, so a keystroke on a long
// list costs a pass over what is left of it; taking letters off again puts back the rows each shorter text
// showed, as long as the model still keeps them.
class ContactGridFilter : public QObject
{
    Q_OBJECT

public:
    // The filter buttons show on these columns' headers; the pop-ups open over `popupParent`.
    ContactGridFilter(ContactGrid *grid, const QList<ContactField> &filterableColumns, QWidget *popupParent);

    const QList<ContactField> &filterableColumns() const { return m_filterable; }
    void setPopupTexts(const ColumnFilterPopup::Texts &texts) { m_popupTexts = texts; }

    const ContactFilter &headerFilter() const { return m_headers; }
    // Replaces the header filters (and the region) as a whole.
    void setHeaderFilter(const ContactFilter &filter);
    // An inactive filter removes the column's header filter.
    void setColumnFilter(ContactField field, const ColumnFilter &filter);

    const QuickFilter &quickFilter() const { return m_quick; }
    void setQuickFilter(const QuickFilter &filter);

    // Opens the header filter of a column under its header button; nothing while the table does bulk work.
    void openColumnFilter(ContactField field);
    // The header filter's pop-up while it is open.
    ColumnFilterPopup *popup() const { return m_popup; }

Q_SIGNALS:
    // The grid shows the rows of new filters.
    void applied();

private:
    // `narrowedFrom`: the quick filter before this one, which lets through every contact this one does.
    void apply(const std::optional<QuickFilter> &narrowedFrom = std::nullopt);
    // Puts back what the model showed for a quick filter typed before, without filtering again.
    bool widenTo(const QuickFilter &filter);
    void markFilteredHeaders();

    ContactGrid *m_grid;
    QWidget *m_popupParent;
    QList<ContactField> m_filterable;
    ContactFilter m_headers;
    QuickFilter m_quick;
    // The quick filters each narrowing of the model started from, the oldest first.
    QList<QuickFilter> m_wider;
    ColumnFilterPopup::Texts m_popupTexts;
    QPointer<ColumnFilterPopup> m_popup;
};
