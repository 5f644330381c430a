#include "DBGrid.h"

#include "GridText.h"
#include "platform/db/DataSet.h"

#include <QHeaderView>

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel()
{
    detach();
}

void TDataSetModel::attach(TDataSet* dataSet)
{
    m_dataSet = dataSet;
    if (!m_dataSet)
        return;
    m_observer = m_dataSet->AddObserver([this](DataSetEvent e) {
        switch (e) {
        case DataSetEvent::Opened:
        case DataSetEvent::Closed:
        case DataSetEvent::DataChanged:
            beginResetModel();
            endResetModel();
            emit currentRecordChanged(m_dataSet->Active() ? m_dataSet->CurrentIndex() : -1);
            break;
        case DataSetEvent::Scrolled:
            emit currentRecordChanged(m_dataSet->CurrentIndex());
            break;
        case DataSetEvent::Destroyed:
            // The dataset's owner went first (a folder freed with its tree node).
            beginResetModel();
            m_dataSet = nullptr;
            m_observer = 0;
            endResetModel();
            break;
        }
    });
}

void TDataSetModel::detach()
{
    if (m_dataSet)
        m_dataSet->RemoveObserver(m_observer);
    m_dataSet = nullptr;
    m_observer = 0;
}

void TDataSetModel::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    beginResetModel();
    detach();
    attach(dataSet);
    m_titles.clear();
    endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active())
        return 0;
    return int(m_dataSet->Rows().size());
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active())
        return 0;
    return int(m_dataSet->Columns().size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataSet || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        static const DbValue none;
        const auto& row = m_dataSet->Rows().at(index.row());
        const DbValue& v = index.column() < row.size() ? row.at(index.column()) : none;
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
    }
    if (role == Qt::DecorationRole && CellImage) {
        const QIcon icon = CellImage(index.row(), index.column());
        if (!icon.isNull())
            return icon;
    }
    return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataSet || !m_dataSet->Active())
        return QVariant();
    if (orientation == Qt::Vertical)
        return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columnCount())
        return QVariant();
    if (m_titles.contains(section))
        return m_titles.value(section);
    return m_dataSet->Columns().at(section).name;
}

void TDataSetModel::SetColumnTitle(int column, const QString& title)
{
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new TDataSetModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control; the arrows move within the grid.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(8); // the icon column is 20 pixels wide
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    GridText::ShowCutTextAsToolTip(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { emit ColumnResized(column, width); });
    connect(m_model, &TDataSetModel::currentRecordChanged, this, [this](int row) {
        if (m_syncing || row < 0 || row >= m_model->rowCount())
            return;
        m_syncing = true;
        selectRow(row);
        m_syncing = false;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (DataSet() && DataSet()->Active() && !DataSet()->IsEmpty()) {
            m_syncing = true;
            selectRow(DataSet()->CurrentIndex());
            m_syncing = false;
        }
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !current.isValid() || !DataSet())
            return;
        m_syncing = true;
        DataSet()->SetRecNo(current.row() + 1);
        m_syncing = false;
    });
}

void TDBGrid::SetDataSet(TDataSet* dataSet)
{
    m_model->SetDataSet(dataSet);
}

int TDBGrid::ColumnCount() const
{
    return m_model->columnCount();
}

QString TDBGrid::ColumnFieldName(int column) const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || column < 0 || column >= ds->Columns().size())
        return QString();
    return ds->Columns().at(column).name;
}

int TDBGrid::DefaultColumnWidth() const
{
    return horizontalHeader()->defaultSectionSize();
}
