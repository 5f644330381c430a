#pragma once

#include "DbTypes.h"

#include <QStringList>

#include <functional>
#include <map>

class TSQLConnection;
class TDataSet;

// The :NAME markers of a statement text, in order of first appearance; markers inside string
// literals, quoted identifiers and comments, "::" and ":=" are not markers.
QStringList FindBindNames(const QString& text);

// A field of the current row of an open dataset.
class TField
{
public:
    TField(TDataSet* owner, int index) : m_owner(owner), m_index(index) {}
    QString FieldName() const;
    TFieldType DataType() const;
    int Index() const { return m_index; }
    bool IsNull() const;
    QString AsString() const;
    qint64 AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    const DbValue& Value() const;

    // Write the current row of a dataset in edit or insert state; any other dataset raises
    // EDatabaseError "Dataset not in edit or insert mode".
    void SetValue(const DbValue& value);
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void Clear();

private:
    TDataSet* m_owner;
    int m_index;
};

class TParam
{
public:
    explicit TParam(QString name = QString()) : m_name(std::move(name)) {}
    QString Name() const { return m_name; }
    void SetAsString(const QString& v);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetAsDateTime(TDateTime v);
    void Clear();
    QString AsString() const;
    bool IsNull() const { return m_value.isNull(); }
    const DbValue& Value() const { return m_value; }
    TFieldType DataType() const { return m_type; }

private:
    QString m_name;
    DbValue m_value;
    TFieldType m_type = ftString;
};

class TParams
{
public:
    int Count() const { return int(m_items.size()); }
    TParam& Items(int i) { return m_items[i]; }
    const TParam& Items(int i) const { return m_items.at(i); }
    TParam* FindParam(const QString& name);
    // Throws EDatabaseError when there is no such parameter.
    TParam& ParamByName(const QString& name);
    void Clear() { m_items.clear(); }
    // Keeps the values of parameters whose names stay.
    void SetNames(const QStringList& names);

private:
    QVector<TParam> m_items;
};

// Destroyed is the last event: observers drop their pointer to the dataset.
enum class DataSetEvent
{
    Opened,
    Closed,
    Scrolled,
    DataChanged,
    Destroyed
};

// A result held wholly in memory with a current row.
class TDataSet
{
public:
    virtual ~TDataSet();

    bool Active() const { return m_active; }
    void Close();
    virtual void Open() = 0;

    bool Eof() const { return !m_active || m_rows.isEmpty() || m_eof; }
    bool Bof() const { return !m_active || m_bof; }
    bool IsEmpty() const { return !m_active || m_rows.isEmpty(); }
    void First();
    void Next();
    void Prior();
    void Last();
    int RecordCount() const { return m_active ? int(m_rows.size()) : 0; }
    int RecNo() const { return m_active && !m_rows.isEmpty() ? m_current + 1 : 0; }
    void SetRecNo(int recNo);

    int FieldCount() const { return m_active ? int(m_columns.size()) : 0; }
    // Throws EDatabaseError when the dataset is closed or has no field of that name.
    TField FieldByName(const QString& name);
    bool HasField(const QString& name) const;
    TField Fields(int index);
    QStringList FieldNames() const;

    // Moves to the first row whose field equals the value; returns false (and stays) when none. A
    // number also matches its decimal text with blanks or a fraction ("2" and " 2.0" find 2).
    bool Locate(const QString& fieldName, const QString& value, bool caseInsensitive = false, bool partialKey = false);

    // Direct access for grid models.
    const QVector<DbColumn>& Columns() const { return m_columns; }
    const QVector<QVector<DbValue>>& Rows() const { return m_rows; }
    int CurrentIndex() const { return m_current; }

    int AddObserver(std::function<void(DataSetEvent)> observer);
    void RemoveObserver(int id);

    // Used by TField.
    virtual const DbValue& ValueAt(int column) const;
    virtual void SetValueAt(int column, const DbValue& value);
    int ColumnIndex(const QString& name) const;

protected:
    void SetResult(DbResult result);
    virtual void Notify(DataSetEvent e);
    // Called before the current row moves (First, Next, Prior, Last, SetRecNo, Locate) and before an
    // open dataset closes; an editable dataset settles its pending row there.
    virtual void DoBeforeScroll() {}
    virtual void DoBeforeClose() {}
    QVector<QVector<DbValue>>& MutableRows() { return m_rows; }
    // index may be one past the last row (a row being appended).
    void SetCurrentIndex(int index);

private:
    bool m_active = false;
    bool m_eof = false;
    bool m_bof = true;
    int m_current = 0;
    QVector<DbColumn> m_columns;
    QVector<QVector<DbValue>> m_rows;
    std::map<int, std::function<void(DataSetEvent)>> m_observers;
    int m_nextObserver = 0;
};

// A statement on a connection. SQL holds its lines; the text sent is every line followed by CR LF.
class TSQLQuery : public TDataSet
{
public:
    TSQLQuery() = default;

    QStringList SQL;
    // On (the default), :NAME markers of the text are parameters bound by name; off, the text is sent
    // raw and nothing in it is a marker.
    bool ParamCheck = true;

    TSQLConnection* SQLConnection() const { return m_connection; }
    void SetSQLConnection(TSQLConnection* connection) { m_connection = connection; }

    QString Text() const;
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }

    void Open() override;
    void ExecSQL();
    qint64 RowsAffected() const { return m_rowsAffected; }

protected:
    DbRequest BuildRequest(bool wantRows);

private:
    void SyncParams();

    TSQLConnection* m_connection = nullptr;
    TParams m_params;
    QString m_paramsText;
    qint64 m_rowsAffected = 0;
};

// The cached client-side dataset: a query whose statement is its command text.
class TSimpleDataSet : public TSQLQuery
{
public:
    void SetConnection(TSQLConnection* c) { SetSQLConnection(c); }
    TSQLConnection* Connection() const { return SQLConnection(); }
    void SetCommandText(const QString& text);
    QString CommandText() const { return m_commandText; }

private:
    QString m_commandText;
};
