#include "DBEditGrid.h"

#include "GridText.h"
#include "platform/Guard.h"
#include "platform/db/ClientDataSet.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {
QString valueText(const DbValue& v)
{
    switch (v.kind) {
    case DbValue::Null:
        return QString();
    case DbValue::Text:
        return v.text();
    case DbValue::Integer:
        return QString::number(v.integer);
    case DbValue::Float:
        return QString::number(v.number, 'g', 15);
    case DbValue::DateTime:
        return v.text().isEmpty() ? kalyx::dateTimeToText(v.dateTime) : v.text();
    }
    return QString();
}
} // namespace

// Cell editors: a line edit, or an editable combo box for a column with a pick list. It remembers
// the open editor so that the grid can commit it on demand.
class TDBEditGridDelegate : public QStyledItemDelegate
{
public:
    explicit TDBEditGridDelegate(TDBEditGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* OpenEditor() const { return m_editor; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TGridColumn column = m_grid->Column(index.column());
        QWidget* editor = nullptr;
        if (!column.pickList.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(column.pickList);
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (m_editor == editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    TDBEditGrid* m_grid;
    mutable QPointer<QWidget> m_editor;
};

// ---- TClientDataSetModel ----

TClientDataSetModel::TClientDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TClientDataSetModel::~TClientDataSetModel()
{
    detach();
}

void TClientDataSetModel::detach()
{
    if (m_dataSet)
        m_dataSet->RemoveObserver(m_observer);
    m_dataSet = nullptr;
    m_observer = 0;
}

void TClientDataSetModel::SetDataSet(TClientDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    detach();
    m_dataSet = dataSet;
    if (m_dataSet)
        m_observer = m_dataSet->AddObserver([this](DataSetEvent e) { onEvent(e); });
    reset();
}

void TClientDataSetModel::SetColumns(const QVector<TGridColumn>& columns)
{
    m_columns = columns;
    reset();
}

void TClientDataSetModel::SetColumnReadOnly(int column, bool readOnly)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].readOnly = readOnly;
    if (m_rowCount > 0)
        emit dataChanged(index(0, column), index(m_rowCount - 1, column));
}

TGridColumn TClientDataSetModel::Column(int column) const
{
    if (!m_columns.isEmpty())
        return column >= 0 && column < m_columns.size() ? m_columns.at(column) : TGridColumn();
    TGridColumn c;
    if (m_dataSet && m_dataSet->Active() && column >= 0 && column < m_dataSet->Columns().size())
        c.fieldName = m_dataSet->Columns().at(column).name;
    return c;
}

void TClientDataSetModel::reset()
{
    beginResetModel();
    const bool open = m_dataSet && m_dataSet->Active();
    m_rowCount = open ? m_dataSet->DisplayRowCount() : 0;
    m_columnCount = !m_columns.isEmpty() ? int(m_columns.size()) : open ? int(m_dataSet->Columns().size()) : 0;
    endResetModel();
    if (open)
        emit currentRecordChanged(m_dataSet->CurrentIndex());
}

void TClientDataSetModel::followRowCount()
{
    const int rows = m_dataSet->DisplayRowCount();
    if (rows > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, rows - 1);
        m_rowCount = rows;
        endInsertRows();
    } else if (rows < m_rowCount) {
        beginRemoveRows(QModelIndex(), rows, m_rowCount - 1);
        m_rowCount = rows;
        endRemoveRows();
    }
    if (m_rowCount > 0 && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, m_columnCount - 1));
}

void TClientDataSetModel::onEvent(DataSetEvent e)
{
    switch (e) {
    case DataSetEvent::Opened:
    case DataSetEvent::Closed:
        reset();
        break;
    case DataSetEvent::DataChanged:
        // The rows a delete or an insert leaves are shifted in place, so the view keeps its
        // current cell and open editor rather than being reset.
        followRowCount();
        emit currentRecordChanged(m_dataSet->CurrentIndex());
        break;
    case DataSetEvent::Scrolled:
        emit currentRecordChanged(m_dataSet->CurrentIndex());
        break;
    case DataSetEvent::Destroyed:
        m_dataSet = nullptr;
        m_observer = 0;
        reset();
        break;
    }
}

int TClientDataSetModel::fieldIndex(int column) const
{
    if (!m_dataSet || !m_dataSet->Active())
        return -1;
    if (m_columns.isEmpty())
        return column < m_dataSet->Columns().size() ? column : -1;
    return column < m_columns.size() ? m_dataSet->ColumnIndex(m_columns.at(column).fieldName) : -1;
}

int TClientDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TClientDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant TClientDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columnCount)
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const int field = fieldIndex(index.column());
    if (field < 0)
        return QString();
    return valueText(m_dataSet->DisplayValue(index.row(), field));
}

QVariant TClientDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_rowCount ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columnCount)
        return QVariant();
    const TGridColumn c = Column(section);
    return c.title.isEmpty() ? c.fieldName : c.title;
}

Qt::ItemFlags TClientDataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (fieldIndex(index.column()) >= 0 && !Column(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TClientDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool written = false;
    RunGuarded([&] {
        const QString text = value.toString();
        if (text == data(index, Qt::EditRole).toString())
            return;
        if (m_dataSet->CurrentIndex() != index.row())
            m_dataSet->SetRecNo(index.row() + 1);
        if (m_dataSet->CurrentIndex() != index.row())
            return;
        m_dataSet->Edit();
        m_dataSet->Fields(fieldIndex(index.column())).SetAsString(text);
        written = true;
    });
    if (written)
        emit dataChanged(index, index);
    return written;
}

// ---- TDBEditGrid ----

TDBEditGrid::TDBEditGrid(QWidget* parent)
    : QTableView(parent), m_model(new TClientDataSetModel(this)), m_delegate(new TDBEditGridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab moves on to the next control; the arrows move from cell to cell.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    GridText::ShowCutTextAsToolTip(this);
    connect(m_model, &TClientDataSetModel::currentRecordChanged, this, &TDBEditGrid::followDataSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBEditGrid::applyWidths);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followView(current); });
}

void TDBEditGrid::SetDataSet(TClientDataSet* dataSet)
{
    m_model->SetDataSet(dataSet);
}

void TDBEditGrid::SetColumns(const QVector<TGridColumn>& columns)
{
    m_model->SetColumns(columns);
}

void TDBEditGrid::SetColumnReadOnly(int column, bool readOnly)
{
    if (readOnly && IsEditing() && currentIndex().column() == column)
        closeEditor(m_delegate->OpenEditor(), QAbstractItemDelegate::RevertModelCache);
    m_model->SetColumnReadOnly(column, readOnly);
}

void TDBEditGrid::applyWidths()
{
    // A column is never narrower than its caption or than the values it was filled with, at the
    // font in use: a default or value is shown whole, not cut short. The cell elides a text whose
    // exact width exceeds its room by a fraction of a pixel, so the width is rounded up.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    const QFontMetricsF fm(font());
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const int w = m_model->Column(i).width;
        if (w <= 0)
            continue;
        int need = horizontalHeader()->sectionSizeHint(i);
        for (int r = 0; r < m_model->rowCount(); ++r)
            need =
                std::max(need, int(std::ceil(fm.horizontalAdvance(m_model->index(r, i).data().toString()))) + margin);
        setColumnWidth(i, std::max(w, need));
    }
    // The grid asks for the room its columns take.
    updateGeometry();
}

QSize TDBEditGrid::minimumSizeHint() const
{
    // Every column on show at its width, with room for the vertical scroll bar that more rows bring:
    // a grid narrower than its columns scrolls them out of sight, header and all.
    int columns = 0;
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (!isColumnHidden(i))
            columns += columnWidth(i);
    const int width = columns + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() +
                      (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    return QTableView::minimumSizeHint().expandedTo(QSize(width, 0));
}

bool TDBEditGrid::IsEditing() const
{
    return m_delegate->OpenEditor() != nullptr;
}

QWidget* TDBEditGrid::CellEditor() const
{
    return m_delegate->OpenEditor();
}

void TDBEditGrid::CommitEdit()
{
    if (QWidget* editor = m_delegate->OpenEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    TClientDataSet* ds = DataSet();
    if (ds && ds->Active())
        ds->CheckBrowseMode();
}

// The dataset moved (or changed): the grid's current row follows. An editor left open on another
// row is closed without writing, since its row is no longer the dataset's current one.
void TDBEditGrid::followDataSet(int row)
{
    if (m_syncing || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    m_syncing = true;
    if (QWidget* editor = m_delegate->OpenEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    const int column = current.isValid() ? current.column() : 0;
    setCurrentIndex(m_model->index(row, qBound(0, column, qMax(0, m_model->columnCount() - 1))));
    m_syncing = false;
}

// The user moved to another row: the dataset follows, settling its pending row on the way. When it
// cannot (a refused post), the grid goes back to the dataset's row.
void TDBEditGrid::followView(const QModelIndex& current)
{
    TClientDataSet* ds = DataSet();
    if (m_syncing || !current.isValid() || !ds || !ds->Active())
        return;
    if (ds->CurrentIndex() == current.row())
        return;
    m_syncing = true;
    RunGuarded([&] { ds->SetRecNo(current.row() + 1); });
    m_syncing = false;
    followDataSet(ds->CurrentIndex());
}

bool TDBEditGrid::onLastRow() const
{
    return m_model->rowCount() == 0 || currentIndex().row() == m_model->rowCount() - 1;
}

void TDBEditGrid::keyPressEvent(QKeyEvent* event)
{
    RunGuarded([&] {
        TClientDataSet* ds = DataSet();
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (ds && ds->Active() && plain) {
            switch (event->key()) {
            case Qt::Key_Down:
                if (onLastRow()) {
                    ds->Append();
                    return;
                }
                break;
            case Qt::Key_Insert:
                ds->Insert();
                return;
            case Qt::Key_Up:
                if (ds->State() == dsInsert && !ds->Modified()) {
                    ds->Cancel();
                    return;
                }
                break;
            case Qt::Key_Escape:
                if (ds->State() == dsEdit || ds->State() == dsInsert) {
                    ds->Cancel();
                    return;
                }
                break;
            default:
                break;
            }
        }
        QTableView::keyPressEvent(event);
    });
}
