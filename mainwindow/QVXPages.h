#pragma once

#include <QWidget>

#include <memory>

// The object pages of the main window, each a widget with its own form. The main window fills
// them; the pages hold no behaviour of their own.
namespace Ui {
class TJobsPage;
}
class TJobsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TJobsPage(QWidget* parent = nullptr);
    ~TJobsPage() override;
    Ui::TJobsPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TJobsPage> m_ui;
};

namespace Ui {
class TSchedulesPage;
}
class TSchedulesPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSchedulesPage(QWidget* parent = nullptr);
    ~TSchedulesPage() override;
    Ui::TSchedulesPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TSchedulesPage> m_ui;
};

namespace Ui {
class TProgramsPage;
}
class TProgramsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TProgramsPage(QWidget* parent = nullptr);
    ~TProgramsPage() override;
    Ui::TProgramsPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TProgramsPage> m_ui;
};

namespace Ui {
class TJobDetailPage;
}
class TJobDetailPage : public QWidget
{
    Q_OBJECT
public:
    explicit TJobDetailPage(QWidget* parent = nullptr);
    ~TJobDetailPage() override;
    Ui::TJobDetailPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TJobDetailPage> m_ui;
};

namespace Ui {
class TScheduleDetailPage;
}
class TScheduleDetailPage : public QWidget
{
    Q_OBJECT
public:
    explicit TScheduleDetailPage(QWidget* parent = nullptr);
    ~TScheduleDetailPage() override;
    Ui::TScheduleDetailPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TScheduleDetailPage> m_ui;
};

namespace Ui {
class TProgramDetailPage;
}
class TProgramDetailPage : public QWidget
{
    Q_OBJECT
public:
    explicit TProgramDetailPage(QWidget* parent = nullptr);
    ~TProgramDetailPage() override;
    Ui::TProgramDetailPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TProgramDetailPage> m_ui;
};
namespace Ui {
class TConnectionInfoPage;
}
class TConnectionInfoPage : public QWidget
{
    Q_OBJECT
public:
    explicit TConnectionInfoPage(QWidget* parent = nullptr);
    ~TConnectionInfoPage() override;
    Ui::TConnectionInfoPage* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TConnectionInfoPage> m_ui;
};
