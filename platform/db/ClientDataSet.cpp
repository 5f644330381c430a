#include "ClientDataSet.h"

namespace {
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
} // namespace

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TClientDataSet::DropPending()
{
    m_state = dsBrowse;
    m_buffer.clear();
    m_modified = false;
}

void TClientDataSet::Open()
{
    DropPending();
    TSimpleDataSet::Open();
}

void TClientDataSet::Edit()
{
    CheckActive();
    if (Pending())
        return;
    if (RecordCount() == 0)
        throw EDatabaseError(kEmpty);
    m_buffer = Rows().at(CurrentIndex());
    m_buffer.resize(Columns().size());
    m_state = dsEdit;
    m_modified = false;
}

void TClientDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    m_buffer = QVector<DbValue>(Columns().size());
    m_state = dsInsert;
    m_modified = false;
    SetCurrentIndex(RecordCount());
    Notify(DataSetEvent::DataChanged);
}

void TClientDataSet::Insert()
{
    Append();
}

void TClientDataSet::Post()
{
    if (!Pending())
        throw EDatabaseError(kNotEditing);
    if (BeforePost)
        BeforePost(*this);
    if (!Pending()) // the hook settled the row itself
        return;
    auto& rows = MutableRows();
    if (m_state == dsEdit) {
        rows[CurrentIndex()] = m_buffer;
    } else {
        rows.append(m_buffer);
        SetCurrentIndex(int(rows.size()) - 1);
    }
    DropPending();
    Notify(DataSetEvent::DataChanged);
}

void TClientDataSet::Cancel()
{
    if (!Pending())
        return;
    const bool inserting = m_state == dsInsert;
    DropPending();
    if (inserting)
        SetCurrentIndex(qMax(0, RecordCount() - 1));
    Notify(DataSetEvent::DataChanged);
}

void TClientDataSet::Delete()
{
    CheckActive();
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw EDatabaseError(kEmpty);
    if (BeforeDelete)
        BeforeDelete(*this);
    DropPending();
    auto& rows = MutableRows();
    const int index = CurrentIndex();
    rows.removeAt(index);
    SetCurrentIndex(qMax(0, qMin(index, int(rows.size()) - 1)));
    Notify(DataSetEvent::DataChanged);
}

void TClientDataSet::CheckBrowseMode()
{
    if (!Pending())
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void TClientDataSet::DisableControls()
{
    ++m_disableCount;
}

void TClientDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && Active())
        Notify(DataSetEvent::DataChanged);
}

int TClientDataSet::DisplayRowCount() const
{
    if (!Active())
        return 0;
    return RecordCount() + (m_state == dsInsert ? 1 : 0);
}

const DbValue& TClientDataSet::DisplayValue(int row, int column) const
{
    static const DbValue nullValue;
    if (!Active() || column < 0 || column >= Columns().size())
        return nullValue;
    if (Pending() && row == CurrentIndex())
        return m_buffer.at(column);
    if (row < 0 || row >= Rows().size())
        return nullValue;
    const auto& values = Rows().at(row);
    return column < values.size() ? values.at(column) : nullValue;
}

const DbValue& TClientDataSet::ValueAt(int column) const
{
    if (Pending() && column >= 0 && column < m_buffer.size())
        return m_buffer.at(column);
    return TSimpleDataSet::ValueAt(column);
}

void TClientDataSet::SetValueAt(int column, const DbValue& value)
{
    if (!Pending())
        throw EDatabaseError(kNotEditing);
    if (column < 0 || column >= m_buffer.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(column));
    m_buffer[column] = value;
    m_modified = true;
    Notify(DataSetEvent::DataChanged);
}

void TClientDataSet::Notify(DataSetEvent e)
{
    if (m_disableCount > 0 && (e == DataSetEvent::DataChanged || e == DataSetEvent::Scrolled))
        return;
    TSimpleDataSet::Notify(e);
}

void TClientDataSet::DoBeforeScroll()
{
    CheckBrowseMode();
}

void TClientDataSet::DoBeforeClose()
{
    DropPending();
}
