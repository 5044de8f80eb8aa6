// A page's alert, confirm and prompt on the real engine: the program's own
// dialogs, titled with the page's host, whose answers reach the page; the
// checkbox offered from the second dialog on stops the page's dialogs until
// it loads again.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

#include "browser_window/handlers.h"
#include "support/local_server.h"
#include "support/test_support.h"

namespace {

// Asks twice, then three times more, and shows what the page was told.
const QString kScript = QStringLiteral(
    "function run() {"
    "  const r = [confirm('一'), prompt('二', '默认')];"
    "  r.push(confirm('三'), prompt('四', ''));"
    "  alert('五');"
    "  document.title = JSON.stringify(r);"
    "}");

struct Seen {
    QString title, message;
    bool offersToStop;
    bool operator==(const Seen&) const = default;
};

// Answers each page dialog as it shows: the nth dialog gets the nth action.
class Answerer {
public:
    using Action = std::function<void(QDialog&)>;
    explicit Answerer(std::vector<Action> actions) : actions_(std::move(actions))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(20);
    }
    std::vector<Seen> seen;

private:
    void answer()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog that has gone may leave its address to the next one.
        if (!dialog || dialog == current_ || seen.size() >= actions_.size())
            return;
        current_ = dialog;
        seen.push_back({dialog->windowTitle(), dialog->findChild<QLabel*>()->text(),
                        dialog->findChild<QCheckBox*>() != nullptr});
        actions_[seen.size() - 1](*dialog);
    }
    std::vector<Action> actions_;
    QPointer<QDialog> current_;
    QTimer timer_;
};

void ok(QDialog& dialog) { dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
void cancel(QDialog& dialog) { dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }

class PageDialogs : public WebWindowTest {
protected:
    void SetUp() override
    {
        WebWindowTest::SetUp();
        server_.addPage(QStringLiteral("/dialogs.html"),
                        htmlPage(QStringLiteral("对话框"), QStringLiteral("<script>%1</script>").arg(kScript)));
        startProgram();
        OpenInNewTab(server_.url(QStringLiteral("/dialogs.html")).toStdString());
        ASSERT_TRUE(waitUntilLoaded());
    }

    bool waitUntilLoaded()
    {
        QWebEngineView* view = currentView();
        return view && waitFor([view] { return !view->page()->isLoading() && view->title() == "对话框"; }, kSlow);
    }

    // Runs the page's questions; what the page was told, once it has it.
    QString run()
    {
        QWebEngineView* view = currentView();
        view->page()->runJavaScript(QStringLiteral("run()"));
        waitFor([view] { return view->title().startsWith(u'['); }, kSlow);
        return view->title();
    }

    LocalServer server_;
};

}  // namespace

TEST_F(PageDialogs, AnswersReachThePageAndTheCheckboxStopsTheRest)
{
    const QString host = QStringLiteral("127.0.0.1");
    {
        Answerer answerer({ok, [](QDialog& dialog) {
                               dialog.findChild<QLineEdit*>()->setText(QStringLiteral("答"));
                               dialog.findChild<QCheckBox*>()->setChecked(true);
                               ok(dialog);
                           }});
        EXPECT_EQ(run(), QStringLiteral("[true,\"答\",false,null]"));
        EXPECT_EQ(answerer.seen, (std::vector<Seen>{{host, "一", false}, {host, "二", true}}));
    }

    // Loaded again, the page asks again, the first time without the offer.
    currentView()->reload();
    ASSERT_TRUE(waitUntilLoaded());
    Answerer answerer({cancel, cancel, ok, cancel, ok});
    EXPECT_EQ(run(), QStringLiteral("[false,null,true,null]"));
    EXPECT_EQ(answerer.seen, (std::vector<Seen>{{host, "一", false},
                                                {host, "二", true},
                                                {host, "三", true},
                                                {host, "四", true},
                                                {host, "五", true}}));
}
