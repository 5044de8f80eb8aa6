// The browser service: browser elements made from the template, each backed
// by an engine, raising their events into the template's handlers.
#include "platform/browser.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <malloc.h>
#include <vector>

#include "platform/qt/web/browser_engine.h"
#include "platform/qt/web/debug_addresses.h"
#include "platform/qt/widgets/elements.h"
#include "platform/qt/web/web_engine_browser.h"
#include "platform/testing.h"

namespace {

std::function<BrowserEngine*(QWidget*)> engineFactory;

void showOrHideWhenHandled(ElementId browser);

class BrowserElement : public Element {
public:
    BrowserElement(ElementId id, ElementId templateId, BrowserEngine* engine)
        : Element(id, templateId, engine->view()), engine_(engine)
    {
        QObject::connect(engine, &BrowserEngine::titleChanged, engine,
                         [id] { elements::raise(id, Event::TitleChanged); });
        QObject::connect(engine, &BrowserEngine::progressChanged, engine,
                         [id](int percent) { elements::raise(id, Event::ProgressChanged, percent); });
        QObject::connect(engine, &BrowserEngine::loadComplete, engine,
                         [id] { elements::raise(id, Event::LoadComplete); });
        QObject::connect(engine, &BrowserEngine::statusTextChanged, engine,
                         [id] { elements::raise(id, Event::StatusTextChanged); });
        QObject::connect(engine, &BrowserEngine::newWindowRequested, engine,
                         [id](int request) { elements::raise(id, Event::NewWindowRequested, request); });
    }

    ~BrowserElement() override { delete engine_; }

    BrowserEngine* engine() const { return engine_; }

    int number(Property property) const override
    {
        return property == Property::Visible ? (shown_ ? 1 : 0) : Element::number(property);
    }

    // A new tab hides every browser, shows its own and only then navigates it
    // and gives it its size. The engine keeps about 3 MiB more for every tab
    // whose view is on screen before its first page and its size are set
    // (measured with bench/compare.py). So a browser's view is shown or
    // hidden once the handler that asked for it is done, before the window's
    // next paint; the property reads back at once what was written.
    void setNumber(Property property, int value) override
    {
        if (property != Property::Visible) {
            Element::setNumber(property, value);
            return;
        }
        shown_ = value != 0;
        showOrHideWhenHandled(id());
    }

    void applyVisible() { widget()->setVisible(shown_); }

    QString text(Property property) const override
    {
        switch (property) {
        case Property::PageAddress: return engine_->address();
        case Property::StatusText: return engine_->statusText();
        case Property::PageTitle: return engine_->title();
        default: return {};
        }
    }

private:
    BrowserEngine* engine_;
    bool shown_ = false;
};

void showOrHideWhenHandled(ElementId browser)
{
    static std::vector<ElementId> waiting;
    if (waiting.empty())
        // Queued, so that it runs before the paint that the handler asked for.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                std::vector<ElementId> browsers;
                browsers.swap(waiting);
                for (ElementId id : browsers)
                    if (auto* element = elements::findAs<BrowserElement>(id))
                        element->applyVisible();
            },
            Qt::QueuedConnection);
    waiting.push_back(browser);
}

// A closed page leaves most of its memory with the allocator, which keeps it
// for the process. Once the engine has let go of the page (a moment after it
// closed), the free memory goes back to the system; closing several tabs in a
// row asks only once.
void giveMemoryBack()
{
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(2000);
        QObject::connect(t, &QTimer::timeout, t, [] { malloc_trim(0); });
        return t;
    }();
    timer->start();
}

BrowserEngine* engineOf(BrowserRef browser)
{
    const auto* element = elements::findAs<BrowserElement>(browser.element);
    return element ? element->engine() : nullptr;
}

template <typename Action>
void withEngine(BrowserRef browser, Action action)
{
    if (BrowserEngine* engine = engineOf(browser))
        action(engine);
    else
        qWarning("no browser %u", browser.element);
}

}  // namespace

void testing_hooks::setBrowserEngineFactory(std::function<BrowserEngine*(QWidget* parent)> factory)
{
    engineFactory = std::move(factory);
}

namespace browser_engines {

void prepare()
{
    if (!engineFactory)
        WebEngineBrowser::prepareFirstPage();
}

BrowserEngine* create(QWidget* parent)
{
    if (engineFactory)
        return engineFactory(parent);
    return new WebEngineBrowser(parent);
}

}  // namespace browser_engines

void CopyControl(ElementId browserTemplate, BrowserRef& copy)
{
    const Element* original = elements::find(browserTemplate);
    if (!original || !original->widget()) {
        qWarning("no browser template %u", browserTemplate);
        return;
    }
    QWidget* templateWidget = original->widget();
    BrowserEngine* engine = browser_engines::create(templateWidget->parentWidget());
    engine->view()->setGeometry(templateWidget->geometry());
    const ElementId id = elements::newId();
    Element* added = elements::add(std::make_unique<BrowserElement>(id, browserTemplate, engine));
    added->window = original->window;
    added->setNumber(Property::Visible, 1);  // a copy is shown, as the template is
    copy = BrowserRef{original->window, id};
}

AddressKind KindOfAddress(std::string_view text)
{
    const QUrl address = addressFromText(fromText(text));
    if (!address.isValid())
        return AddressKind::NoAddress;
    return debug_addresses::isDebugAddress(address) ? AddressKind::Refused : AddressKind::Page;
}

void Navigate(BrowserRef browser, std::string_view address)
{
    withEngine(browser, [&](BrowserEngine* e) { e->navigate(fromText(address)); });
}

void GoBack(BrowserRef browser)
{
    withEngine(browser, [](BrowserEngine* e) { e->back(); });
}
void GoForward(BrowserRef browser)
{
    withEngine(browser, [](BrowserEngine* e) { e->forward(); });
}
void StopLoading(BrowserRef browser)
{
    withEngine(browser, [](BrowserEngine* e) { e->stop(); });
}
void Reload(BrowserRef browser)
{
    withEngine(browser, [](BrowserEngine* e) { e->reload(); });
}
void GoHome(BrowserRef browser)
{
    withEngine(browser, [](BrowserEngine* e) { e->home(); });
}

void ExecBrowserCommand(BrowserRef browser, int command)
{
    withEngine(browser, [command](BrowserEngine* e) { e->execCommand(command); });
}

void BrowserMethod2(BrowserRef browser, int request)
{
    withEngine(browser, [request](BrowserEngine* e) { e->adoptNewWindowRequest(request); });
}

void DestroyBrowser(BrowserRef browser)
{
    elements::remove(browser.element);
    giveMemoryBack();
}
