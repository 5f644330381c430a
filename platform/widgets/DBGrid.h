#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QTableView>

#include <functional>

class TDataSet;

// A grid model over an in-memory dataset: one column per field, one row per record. It follows the
// dataset's opening, closing and re-reading with model resets.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // An image drawn at the left of a cell (the state icon column).
    std::function<QIcon(int row, int column)> CellImage;
    void SetColumnTitle(int column, const QString& title);

signals:
    void currentRecordChanged(int row);

private:
    void attach(TDataSet* dataSet);
    void detach();

    TDataSet* m_dataSet = nullptr;
    int m_observer = 0;
    QMap<int, QString> m_titles;
};

// The data grid: whole-row selection, read-only, user-resizable columns; it reports every column
// the user resized, and moves the dataset's current record with the selection.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return m_model->DataSet(); }
    TDataSetModel* Model() const { return m_model; }

    int Tag = 0;
    int ColumnCount() const;
    QString ColumnFieldName(int column) const;
    int ColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
    void SetColumnTitle(int column, const QString& title) { m_model->SetColumnTitle(column, title); }
    int DefaultColumnWidth() const;
    // The width the column's shown cells need for their icon and whole text.
    int ContentWidth(int column) const { return sizeHintForColumn(column); }

signals:
    void ColumnResized(int column, int width);

private:
    TDataSetModel* m_model;
    bool m_syncing = false;
};
