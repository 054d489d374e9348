#pragma once

// Told of every change of a ContactRowLayout, in display rows, so that a Qt model can pass it on to its
// views. Each "about to" call comes while the layout still shows the rows as they were, and its partner
// once they are as they will be; nothing else changes in between. A table row's own values may already have
// changed at the "about to" call: the layout learns of a change after the table made it.
class ContactRowLayoutObserver
{
public:
    virtual ~ContactRowLayoutObserver() = default;

    virtual void aboutToInsertRows(int first, int last) = 0;
    virtual void insertedRows() = 0;
    virtual void aboutToRemoveRows(int first, int last) = 0;
    virtual void removedRows() = 0;
    // `destination` is the row before which the row goes, counted before the move (so never `row` itself or
    // the row after it).
    virtual void aboutToMoveRow(int row, int destination) = 0;
    virtual void movedRow() = 0;
    // The cells of these rows show other values.
    virtual void changedRows(int first, int last) = 0;
    // A group row's count or its open state changed.
    virtual void changedGroupRow(int row) = 0;
    // Many rows change places at once (a sort, groups opening or closing): between the two calls the layout
    // keeps its old rows, so whoever keeps row numbers takes anchors of them (ContactRowLayout::anchorsAt)
    // and finds them again afterwards (rowsOf).
    virtual void aboutToChangeLayout() = 0;
    virtual void changedLayout() = 0;
    // Every row may be new; between the two calls nobody asks the layout for rows.
    virtual void aboutToReset() = 0;
    virtual void finishedReset() = 0;
};
