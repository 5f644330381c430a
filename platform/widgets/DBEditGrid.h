#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

class TClientDataSet;
enum class DataSetEvent;
class TDBEditGridDelegate;

// One column of an editable grid: the field it shows, its title (the field name when empty), its
// width in pixels (0 keeps the default), whether it refuses editing, and the texts its editor
// offers (a combo box that still takes any typed text).
struct TGridColumn
{
    TGridColumn(QString field = QString(), QString caption = QString(), int pixels = 0, bool locked = false,
                QStringList items = QStringList())
        : fieldName(std::move(field)), title(std::move(caption)), width(pixels), readOnly(locked),
          pickList(std::move(items))
    {}

    QString fieldName;
    QString title;
    int width = 0;
    bool readOnly = false;
    QStringList pickList;
};

// A grid model over an editable dataset: the listed columns in their order (every field when none
// is listed), the stored rows and the row being inserted. It follows the dataset with row inserts,
// removals and data changes, and resets when the dataset opens, closes or goes away.
class TClientDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TClientDataSetModel(QObject* parent = nullptr);
    ~TClientDataSetModel() override;

    void SetDataSet(TClientDataSet* dataSet);
    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetColumns(const QVector<TGridColumn>& columns);
    void SetColumnReadOnly(int column, bool readOnly);
    // The listed column, or one made from the field at that index when none is listed.
    TGridColumn Column(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the dataset to the row, puts it into edit state and writes the field; a text equal to
    // the shown one changes nothing. Errors are reported by the house guard and give false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRecordChanged(int row);

private:
    void onEvent(DataSetEvent e);
    void reset();
    void followRowCount();
    int fieldIndex(int column) const;
    void detach();

    TClientDataSet* m_dataSet = nullptr;
    int m_observer = 0;
    QVector<TGridColumn> m_columns;
    int m_rowCount = 0;
    int m_columnCount = 0;
};

// The editable data grid over a TClientDataSet. Editing a cell puts the current row into edit state
// and writes the field when the cell editor is committed; moving to another row posts it (an
// untouched row is cancelled). Down on the last row and the Insert key append a row (a refusing
// BeforeInsert leaves the grid as it was, without a message); Esc outside a cell editor cancels the
// pending row, Up on an untouched appended row drops it. The current row follows the dataset's
// current record both ways. Disable the widget to make the whole grid read-only.
class TDBEditGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBEditGrid(QWidget* parent = nullptr);

    void SetDataSet(TClientDataSet* dataSet);
    TClientDataSet* DataSet() const { return m_model->DataSet(); }
    TClientDataSetModel* Model() const { return m_model; }

    void SetColumns(const QVector<TGridColumn>& columns);
    void SetColumnReadOnly(int column, bool readOnly);
    TGridColumn Column(int column) const { return m_model->Column(column); }
    int ColumnCount() const { return m_model->columnCount(); }

    // True while a cell editor is open.
    bool IsEditing() const;
    // The open cell editor (a line edit, or a combo box for a pick list), or null.
    QWidget* CellEditor() const;
    // Commits a cell editor that is still open (the text typed so far), then settles the pending
    // row: posted when a field was written, cancelled when untouched. For hosts whose buttons take
    // no focus; exceptions of the post (a refusing BeforePost) reach the caller.
    void CommitEdit();

    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followDataSet(int row);
    void followView(const QModelIndex& current);
    void applyWidths();
    bool onLastRow() const;

    TClientDataSetModel* m_model;
    TDBEditGridDelegate* m_delegate;
    bool m_syncing = false;
};
