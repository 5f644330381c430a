#include "mainwindow/QVXSplash.h"

#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The label the running build must show: the pointer size of this very build decides it.
QString buildLabel()
{
    return sizeof(void*) == 8 ? QStringLiteral(" (x64)") : QStringLiteral(" (x86)");
}

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override { m_savedLocale = QLocale(); }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    TFormSplash m_form;

private:
    QLocale m_savedLocale;
};
} // namespace

TEST(SplashVersion, TextByLocaleAndPointerSize)
{
    struct Case
    {
        QLocale locale;
        int wordSize;
        QString text;
    };
    const std::vector<Case> cases = {
        {QLocale::c(), 64, QStringLiteral("Ver 1.00 (x64)")},
        {QLocale::c(), 32, QStringLiteral("Ver 1.00 (x86)")},
        {QLocale(QLocale::German, QLocale::Germany), 32, QStringLiteral("Ver 1.00 (x86)")},
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), 64, QStringLiteral("Ver 1.00 (x64)")},
        {QLocale(QLocale::English, QLocale::UnitedStates), 64, QStringLiteral("Ver 1.00 (x64)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashVersionText(c.locale, c.wordSize), c.text) << c.locale.name().toStdString();
}

TEST_F(SplashTest, LabelFollowsThePointerSizeOfTheBuildUnderACommaLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().toString(1.0, 'f', 2), QStringLiteral("1,00"));
    m_form.DoSplash(false);
    EXPECT_EQ(m_form.LBVer()->text(), QStringLiteral("Ver 1.00") + buildLabel());
    EXPECT_TRUE(m_form.isVisible());
    EXPECT_TRUE(m_form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(m_form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(m_form.Image1()->pixmap().isNull());
    EXPECT_EQ(m_form.Image1()->pixmap().size(), QSize(500, 300));
}

TEST_F(SplashTest, EscAndClicksCloseOnlyTheAboutBox)
{
    enum Action
    {
        EscOnForm,
        EscOnCloseButton,
        ClickOnPicture,
        RightClickOnPicture
    };
    struct Case
    {
        const char* name;
        bool allowClose;
        Action action;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"Esc at start-up", false, EscOnForm, false},
        {"click on the picture at start-up", false, ClickOnPicture, false},
        {"Esc in the about box", true, EscOnForm, true},
        {"Esc while the Close button has the focus", true, EscOnCloseButton, true},
        {"click on the picture in the about box", true, ClickOnPicture, true},
        {"right click on the picture in the about box", true, RightClickOnPicture, false},
    };
    for (const Case& c : cases) {
        m_form.DoSplash(c.allowClose);
        ASSERT_TRUE(m_form.isVisible()) << c.name;
        EXPECT_EQ(m_form.AllowClose(), c.allowClose) << c.name;
        EXPECT_EQ(!m_form.SBClose()->isHidden(), c.allowClose) << c.name;
        switch (c.action) {
        case EscOnForm:
            QTest::keyClick(&m_form, Qt::Key_Escape);
            break;
        case EscOnCloseButton:
            QTest::keyClick(m_form.SBClose(), Qt::Key_Escape);
            break;
        case ClickOnPicture:
            QTest::mouseClick(m_form.Image1(), Qt::LeftButton, {}, QPoint(250, 150));
            break;
        case RightClickOnPicture:
            QTest::mouseClick(m_form.Image1(), Qt::RightButton, {}, QPoint(250, 150));
            break;
        }
        EXPECT_EQ(m_form.isHidden(), c.closes) << c.name;
        m_form.hide();
    }
}

TEST_F(SplashTest, CloseButtonClosesAndTheWindowKeepsItsState)
{
    m_form.DoSplash(true);
    QTest::mouseClick(m_form.SBClose(), Qt::LeftButton);
    EXPECT_TRUE(m_form.isHidden());
    // Closing only hides: the version text and the permission stay until the next DoSplash.
    EXPECT_TRUE(m_form.AllowClose());
    EXPECT_EQ(m_form.LBVer()->text(), QStringLiteral("Ver 1.00") + buildLabel());
    m_form.DoSplash(false);
    EXPECT_TRUE(m_form.SBClose()->isHidden());
    QTest::keyClick(&m_form, Qt::Key_Escape);
    EXPECT_TRUE(m_form.isVisible());
}

TEST_F(SplashTest, AutocloseClosesOnceAfterTenSeconds)
{
    m_form.DoSplash(false);
    m_form.RunAutoclose();
    EXPECT_TRUE(m_form.TimerClose()->isActive());
    EXPECT_EQ(m_form.TimerClose()->interval(), 10000);
    m_form.TimerClose()->setInterval(1); // not wait ten seconds in a test
    m_form.TimerClose()->start();
    for (int i = 0; i < 200 && m_form.isVisible(); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(m_form.isHidden());
    EXPECT_FALSE(m_form.TimerClose()->isActive());
}
