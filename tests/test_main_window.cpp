// The main window as its definition makes it, the start-up sequence's visible
// results, and the two ways in which the program ends.
#include <QAction>
#include <QComboBox>
#include <QGlyphRun>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTextLayout>
#include <QToolButton>

#include "app/globals.h"
#include "app/start.h"
#include "browser_window/handlers.h"
#include "platform/qt/widgets/controls.h"
#include "platform/qt/widgets/elements.h"
#include "platform/status_bar.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/main_window.h"
#include "support/test_support.h"

namespace {

QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QStringList captionsOf(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// The captions the definition gives the items of a menu (0: the menu bar), in order.
QStringList definedCaptions(ElementId menu)
{
    QStringList captions;
    for (const MenuItemDef& item : kMainWindowDefinition.menus)
        if (item.menu == menu && !item.popupOnly)
            captions << qtText(item.caption);
    return captions;
}

const ControlDef& definedControl(std::string_view name)
{
    for (const ControlDef& control : kMainWindowDefinition.controls)
        if (control.name == name)
            return control;
    ADD_FAILURE() << "no control " << name;
    return kMainWindowDefinition.controls.front();
}

QRect definedRect(std::string_view name)
{
    const Geometry& g = definedControl(name).geometry;
    return QRect(g.left, g.top, g.width, g.height);
}

void writeStartPage(const QString& configDir, const QString& page)
{
    QDir().mkpath(configDir + QStringLiteral("/morvane"));
    QFile file(configDir + QStringLiteral("/morvane/HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main]\n"
        "\"Start Page\"=\"" +
        page.toUtf8() + "\"\n\n");
}

}  // namespace

using MainWindowDefinition = MainWindowTest;

TEST_F(MainWindowDefinition, MenusHoldTheDefinedItemsInOrder)
{
    startProgram();
    auto* bar = window_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (const QAction* action : bar->actions())
        menus << action->text();
    EXPECT_EQ(menus, definedCaptions(0));
    for (const MenuItemDef& item : kMainWindowDefinition.menus) {
        if (definedCaptions(item.id).isEmpty())
            continue;  // an item, not a menu
        const auto* menu = control<QMenu>(item.name.data());
        ASSERT_NE(menu, nullptr) << item.name;
        EXPECT_EQ(captionsOf(menu), definedCaptions(item.id)) << item.name;
    }

    // The texts as given, and the pop-up menu kept out of the bar.
    EXPECT_EQ(menus, (QStringList{"文件", "查看", "收藏夹", "工具", "帮助"}));
    EXPECT_EQ(captionsOf(control<QMenu>("ToolsMenu")), (QStringList{"设置为默认浏览器", "-", "Internet选项"}));
    EXPECT_EQ(captionsOf(control<QMenu>("TabContextMenu")), (QStringList{"关闭当前页", "-", "新建标签页"}));
    EXPECT_EQ(captionsOf(control<QMenu>("CloseMenu")), (QStringList{"当前页", "所有页"}));
    for (const QAction* action : control<QMenu>("FileMenu")->actions())
        EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_FALSE(control<QAction>("SetDefaultBrowserItem")->isChecked());

    // The button that offers the menus a narrow window cannot show has a picture.
    const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(more, nullptr);
    const QImage picture = more->icon().pixmap(16, 16).toImage();
    bool drawn = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn = drawn || qAlpha(picture.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn);
}

TEST_F(MainWindowDefinition, ControlsStandWhereTheDefinitionPutsThem)
{
    startProgram();
    // The controls that the window's layout leaves where they are defined.
    for (const char* name : {"地址", "超级按钮2", "工具条1", "图片框1"})
        EXPECT_EQ(control(name)->geometry(), definedRect(name)) << name;
    EXPECT_EQ(control("高级选择夹1")->pos(), definedRect("高级选择夹1").topLeft());
    EXPECT_EQ(control("源浏览框")->size(), definedRect("源浏览框").size());
    EXPECT_TRUE(control<QComboBox>("地址")->isEditable());

    EXPECT_EQ(control<QPushButton>("超级按钮2")->text(), "转 到");
    EXPECT_EQ(control("超级按钮2")->toolTip(), "左击：访问\n右击：新建标签页访问");
    QStringList captions;
    for (const char* name : {"BackButton", "ForwardButton", "StopButton", "RefreshButton", "HomeButton"}) {
        auto* button = control<QToolButton>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        captions << button->text();
    }
    EXPECT_EQ(captions, (QStringList{"后退", "前进", "停止", "刷新", "首页"}));
}

TEST_F(MainWindowDefinition, StatusBarHasTheDefinedPanesAtTheBottom)
{
    startProgram();
    auto* bar = control<StatusBar>("状态条1");
    ASSERT_NE(bar, nullptr);
    const auto panes = definedControl("状态条1").panes;
    ASSERT_EQ(bar->paneCount(), int(panes.size()));
    for (int pane = 0; pane < bar->paneCount(); ++pane) {
        EXPECT_EQ(bar->paneText(pane), qtText(panes[pane].text)) << pane;
        if (pane > 0) {  // the first pane takes the room the others leave
            EXPECT_EQ(bar->paneWidth(pane), panes[pane].width) << pane;
        }
    }
    EXPECT_EQ(bar->paneText(0), "载入中……");
    EXPECT_EQ(bar->paneText(3), "Internet");
    const QWidget* client = bar->parentWidget();
    EXPECT_EQ(bar->geometry().bottom(), client->height() - 1);
    window_->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->geometry().bottom(), client->height() - 1);
}

namespace {

// The family that draws each of the text's characters in the font.
QStringList familiesDrawing(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (int i = 0; i < text.size(); ++i)
        families << layout.glyphRuns(i, 1).value(0).rawFont().familyName();
    return families;
}

// The character as the font draws it, black on white.
QImage drawn(QChar character, const QFont& font)
{
    const int size = font.pixelSize();
    QImage image(2 * size, 2 * size, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(size / 2, 3 * size / 2, QString(character));
    return image;
}

// How many whole pixels of ink two drawings differ by.
double inkApart(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / 255;
}

}  // namespace

TEST_F(MainWindowDefinition, ChineseInTheSongFontAndLettersAndDigitsThatDiffer)
{
    startProgram();
    EXPECT_EQ(control("地址")->font().pixelSize(), definedControl("地址").font.pixelHeight);
    for (const char* name : {"地址", "高级选择夹1"}) {
        const QStringList families = familiesDrawing(QStringLiteral("转到 l1"), control(name)->font());
        EXPECT_TRUE(families[0].startsWith(QStringLiteral("AR PL UMing"))) << name << " " << families[0].toStdString();
        EXPECT_EQ(families[1], families[0]) << name;
        EXPECT_FALSE(families[3].startsWith(QStringLiteral("AR PL UMing"))) << name << " draws l in the Song font";
    }
    // l, 1, I, 0 and O are five shapes: any two differ by eight pixels of ink
    // or more. In the Song font's own letters l, 1 and I differ by under three,
    // 0 and O by six; in the clear face the closest pair, l and I, by eleven.
    const QString characters = QStringLiteral("l1I0O");
    const QFont font = control("地址")->font();
    for (int i = 0; i < characters.size(); ++i)
        for (int j = i + 1; j < characters.size(); ++j)
            EXPECT_GE(inkApart(drawn(characters[i], font), drawn(characters[j], font)), 8)
                << QString(characters[i]).toStdString() << " and " << QString(characters[j]).toStdString();
}

using StartUp = MainWindowTest;

TEST_F(StartUp, FirstTabOpensTheRegistryHomePage)
{
    writeStartPage(configDir(), QStringLiteral("http://127.0.0.1:9/首页.html"));
    startProgram();
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(tabBar()->count(), 1);
    EXPECT_EQ(tabBar()->currentIndex(), 0);
    EXPECT_EQ(tabBar()->tabText(0), "");
    EXPECT_EQ(control<QComboBox>("地址")->currentText(), "http://127.0.0.1:9/首页.html");
    EXPECT_EQ(engine(0)->calls, QStringList{"navigate:http://127.0.0.1:9/首页.html"});
    EXPECT_TRUE(engine(0)->view()->isVisibleTo(control("高级选择夹1")));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->windowTitle(), "");
    EXPECT_EQ(control<QComboBox>("地址")->count(), 0);
}

TEST_F(StartUp, MissingOrDamagedRegistryGivesABlankFirstTab)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("\x00\xff garbage [[[\n\"", 16)}) {
        QDir().mkpath(configDir() + QStringLiteral("/morvane"));
        QFile file(configDir() + QStringLiteral("/morvane/HKEY_CURRENT_USER.reg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        startProgram();
        EXPECT_EQ(control<QComboBox>("地址")->currentText(), "");
        EXPECT_EQ(engine(0)->calls, QStringList{"navigate:"});
        testing_hooks::resetWindows();
    }
}

TEST_F(StartUp, FirstLayoutComesWithTheFirstResize)
{
    startProgram();
    // The defined size is the window's outer size, frame included.
    EXPECT_EQ(window_->frameGeometry().size(), QSize(1024, 750));
    EXPECT_EQ(engine(0)->view()->geometry(), QRect(0, 24, 1014, 638 - 24));
}

using Ending = MainWindowTest;

TEST_F(Ending, ExitMenuEndsAtOnceWithCodeZeroAndReleasesGlobals)
{
    startProgram();
    OpenInNewTab("about:blank");
    homePageAddress = "x";
    try {
        control<QAction>("ExitItem")->trigger();
        FAIL() << "the program did not end";
    } catch (const testing_hooks::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 0);
    }
    EXPECT_TRUE(browsers.empty());
    EXPECT_EQ(homePageAddress, "");
}

TEST_F(Ending, ClosingTheWindowEndsTheProgramWithCodeZero)
{
    startProgram();  // only for its settings file: no question is asked below
    testing_hooks::resetWindows();
    // Once the message loop runs, the user closes the window.
    QTimer::singleShot(0, [] { elements::find(MainWindow)->widget()->close(); });
    std::optional<int> exitCode;
    try {
        StartProgram();
    } catch (const testing_hooks::ProgramEnded& ended) {
        exitCode = ended.exitCode;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(browsers.empty());
}
