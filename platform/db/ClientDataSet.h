#pragma once

#include "DataSet.h"

#include <functional>

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};

// A query result opened from the server (Open runs the command text) and then edited only in
// memory: rows are edited, appended and deleted without touching the database.
//
// Edit and Append keep the changed row in a buffer of its own; reading the fields of the current
// row gives the pending values, Post stores them and Cancel drops them. A row being appended sits
// after the last stored row and is not counted by RecordCount until it is posted.
//
// Moving the current row (First, Next, Prior, Last, SetRecNo, Locate) settles a pending row first,
// as CheckBrowseMode does: a row with a field written is posted, an untouched one is cancelled.
// Closing or reopening drops a pending row.
//
// The hooks run before their operation. A hook that raises the silent abort (EAbort) refuses it:
// Append, Delete or Post then change nothing (state, rows and current row stay) and the EAbort
// travels on to the caller, where the house guard drops it without a message. Any other exception
// of a hook refuses the operation in the same way and is reported by the caller's guard.
class TClientDataSet : public TSimpleDataSet
{
public:
    TDataSetState State() const { return Active() ? m_state : dsInactive; }
    // True once a field of the pending row has been written.
    bool Modified() const { return m_modified; }

    void Open() override;

    // The current row into edit state; a row already in edit or insert state stays so. Raises
    // EDatabaseError on a closed or empty dataset.
    void Edit();
    // A new row of null fields after the last row, in insert state and current. A pending row is
    // settled first (CheckBrowseMode), then BeforeInsert runs.
    void Append();
    // The same as Append: new rows always go to the end.
    void Insert();
    // BeforePost runs, then the pending row is stored and the state is dsBrowse. Raises
    // EDatabaseError outside edit and insert state.
    void Post();
    // Drops the pending edit, or the row being inserted (the last row becomes current). Nothing
    // happens in browse state.
    void Cancel();
    // BeforeDelete runs, then the current row is removed (a pending edit of it is dropped) and the
    // next row, or the last one, becomes current. A row being inserted is cancelled instead, without
    // BeforeDelete. Raises EDatabaseError on an empty dataset.
    void Delete();
    // Posts a pending row that has a field written, cancels an untouched one.
    void CheckBrowseMode();

    // Suspend the DataChanged and Scrolled notifications; calls nest. The last EnableControls
    // sends one DataChanged while the dataset is open.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    std::function<void(TClientDataSet&)> BeforeInsert;
    std::function<void(TClientDataSet&)> BeforeDelete;
    std::function<void(TClientDataSet&)> BeforePost;

    // What a grid shows: the stored rows and, while inserting, the pending row after them; the
    // current row with its pending values.
    int DisplayRowCount() const;
    const DbValue& DisplayValue(int row, int column) const;

    const DbValue& ValueAt(int column) const override;
    void SetValueAt(int column, const DbValue& value) override;

protected:
    void Notify(DataSetEvent e) override;
    void DoBeforeScroll() override;
    void DoBeforeClose() override;

private:
    void CheckActive() const;
    bool Pending() const { return Active() && (m_state == dsEdit || m_state == dsInsert); }
    void DropPending();

    TDataSetState m_state = dsBrowse;
    QVector<DbValue> m_buffer;
    bool m_modified = false;
    int m_disableCount = 0;
};
