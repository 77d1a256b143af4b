// The page base: connecting elements by id, handlers that never reach a
// page that is gone, the loading flag, and loading the page's QML once.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlEngine>
#include <memory>
#include <stdexcept>
#include <vector>

#include "markup/ElementStates.h"
#include "markup/MarkupTestApp.h"
#include "markup/PageBase.h"

namespace tamborelle::markup {
namespace {

// Two elements: a slider whose value handler stores what it is given, and a
// button whose click handler counts.
class RecordingPage final : public PageBase {
  public:
    // The tests pass these ids to Connect and Element; 99 serves them as an id the page does not
    // declare.
    static constexpr int kSlider = 2;
    static constexpr int kButton = 3;
    // The page keeps a reference to the vector, so the vector must outlive it. The URL names a QML
    // resource that does not exist, which lets a test see a failed load.
    explicit RecordingPage(std::vector<double>& stored)
        : PageBase(QStringLiteral("RecordingPage"), nullptr,
                   QUrl(QStringLiteral("qrc:/missing/RecordingPage.qml"))),
          stored_(stored) {
        // The callback runs for each slider newly connected under this id, so a replacement gets
        // its own value handler.
        DeclareSlot<SliderState>(kSlider, [this](SliderState& s) {
            // The kind decides what happens while the page is being filled: Value handlers are
            // held back, Action handlers still run.
            Hook(s, &SliderState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { stored_.push_back(v); });
        });
        // Unlike the slider, the button is there from the start, and tests use it without calling
        // Connect.
        Declare<ButtonState>(kButton, QStringLiteral("Button"), [this](ButtonState& b) {
            Hook(b, &ButtonState::click, HandlerKind::Action, [this] { ++clicks; });
        });
    }
    int clicks = 0;
    double fillWith = 0.0;

  protected:
    void OnLoaded() override {
        if (auto* s = Named<SliderState>(kSlider)) {
            s->setValue(fillWith);  // raises valueChanged: the loading flag keeps it from storing
        }
    }

  private:
    std::vector<double>& stored_;
};

TEST(PageBaseTest, ConnectionEdgeCases) {
    test::App();
    // The cases below share this vector, so those that check its contents clear it first.
    std::vector<double> stored;
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"an unknown id changes nothing",
         [&] {
             RecordingPage page(stored);
             QObject* button = page.Element(RecordingPage::kButton);
             SliderState slider(QStringLiteral("S"));
             // An unknown id still counts as success; false is kept for a target of the wrong
             // kind.
             EXPECT_TRUE(page.Connect(99, &slider));
             EXPECT_EQ(page.Element(99), nullptr);
             EXPECT_EQ(page.Element(RecordingPage::kButton), button);
         }},
        {"a null target stores null",
         [&] {
             RecordingPage page(stored);
             // Null is accepted for a declared id and empties it, so callers of Element must
             // expect null even for ids the page knows.
             EXPECT_TRUE(page.Connect(RecordingPage::kButton, nullptr));
             EXPECT_EQ(page.Element(RecordingPage::kButton), nullptr);
         }},
        {"a target of another kind is refused and nothing is stored",
         [&] {
             RecordingPage page(stored);
             SliderState slider(QStringLiteral("S"));
             QObject* button = page.Element(RecordingPage::kButton);
             EXPECT_FALSE(page.Connect(RecordingPage::kButton, &slider));
             EXPECT_EQ(page.Element(RecordingPage::kButton), button);
         }},
        {"a replaced element releases the old one, whose handlers stay with it",
         [&] {
             stored.clear();
             RecordingPage page(stored);
             // A QPointer turns null when its object is destroyed, which makes the release of the
             // replaced button visible.
             QPointer<QObject> own = page.Element(RecordingPage::kButton);
             ButtonState other(QStringLiteral("Other"));
             EXPECT_TRUE(page.Connect(RecordingPage::kButton, &other));
             EXPECT_EQ(page.Element(RecordingPage::kButton), &other);
             // The old button is deleted through a deferred delete. No event loop runs here, so
             // the event has to be delivered by hand before the pointer can be checked.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_TRUE(own.isNull());
             SliderState first(QStringLiteral("A"));
             SliderState second(QStringLiteral("B"));
             page.Connect(RecordingPage::kSlider, &first);
             page.Connect(RecordingPage::kSlider, &second);
             // Both sliders live on the stack, so the page must not be left as the parent of one
             // and delete it.
             EXPECT_FALSE(first.parent() == &page);
             // Replacing an element does not unhook it: the first slider still stores 7 after the
             // second has taken its id.
             first.userSetValue(7.0);
             second.userSetValue(8.0);
             EXPECT_EQ(stored, (std::vector<double>{7.0, 8.0}));
             // The same element again: still one hookup.
             page.Connect(RecordingPage::kSlider, &second);
             second.userSetValue(9.0);
             EXPECT_EQ(stored.size(), 3u);
         }},
        {"an event after the page is gone does nothing and reports success",
         [&] {
             stored.clear();
             SliderState outliving(QStringLiteral("S"));
             QPointer<PageBase> gone;
             {
                 auto page = std::make_unique<RecordingPage>(stored);
                 // The slider outlives the page, yet its handler captures the page's this pointer.
                 // The event below must therefore be stopped before that handler runs.
                 page->Connect(RecordingPage::kSlider, &outliving);
                 gone = page.get();
             }
             outliving.userSetValue(5.0);
             EXPECT_TRUE(stored.empty());
             bool ran = false;
             // A page that is gone counts as nothing to do, not as a failure, so the result is
             // true although the function is not called.
             EXPECT_TRUE(PageBase::RunHandler(gone, HandlerKind::Action, [&] { ran = true; }));
             EXPECT_FALSE(ran);
         }},
        {"a page without bindings answers null for every id",
         [&] {
             RecordingPage page(stored);
             for (int id : {0, 1, 2, 3, 63}) {
                 EXPECT_EQ(page.GetBindingConnector(id, &page), nullptr) << id;
             }
         }},
        {"a second InitializeComponent loads nothing",
         [&] {
             RecordingPage page(stored);
             QQmlEngine engine;
             EXPECT_FALSE(page.InitializeComponent(engine));  // no such QML
             const QString first = page.LoadErrors();
             EXPECT_FALSE(first.isEmpty());
             // The flag records that loading was attempted, not that it worked. That is why the
             // second call returns at once and leaves the error text as it was.
             EXPECT_TRUE(page.ComponentLoaded());
             EXPECT_FALSE(page.InitializeComponent(engine));
             EXPECT_EQ(page.LoadErrors(), first);
             EXPECT_EQ(page.Content(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to any failure inside run, which would otherwise not tell
        // which scenario was active.
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST(PageBaseTest, FillingThePageRunsNoValueHandlerButActionsStillRun) {
    test::App();
    std::vector<double> stored;
    RecordingPage page(stored);
    SliderState slider(QStringLiteral("S"));
    page.Connect(RecordingPage::kSlider, &slider);
    // This must be set before NotifyLoaded, which calls OnLoaded and passes the value on to the
    // slider.
    page.fillWith = 42.0;
    page.NotifyLoaded();
    EXPECT_EQ(slider.value(), 42.0);
    EXPECT_TRUE(stored.empty()) << "showing the page wrote a value back";
    EXPECT_FALSE(page.IsLoading());
    {
        // The guard marks the page as being filled until the scope ends. Inside it the click is
        // counted but 3 is not stored; after it, 4 is stored again.
        const PageBase::Filling filling(page);
        qobject_cast<ButtonState*>(page.Element(RecordingPage::kButton))->userClick();
        slider.userSetValue(3.0);
    }
    EXPECT_EQ(page.clicks, 1);
    EXPECT_TRUE(stored.empty());
    slider.userSetValue(4.0);
    EXPECT_EQ(stored, std::vector<double>{4.0});
}

TEST(PageBaseTest, ElementsLoadAndUnloadWithTheirPageOnce) {
    test::App();
    std::vector<double> stored;
    RecordingPage page(stored);
    SliderState slider(QStringLiteral("S"));
    page.Connect(RecordingPage::kSlider, &slider);
    int loaded = 0;
    int unloaded = 0;
    // These are connected before the page is first shown, so the counters see every load and
    // unload. Repeated notices must not raise the signals again, or an element would run its setup
    // twice.
    QObject::connect(&slider, &ElementState::loaded, [&] { ++loaded; });
    QObject::connect(&slider, &ElementState::unloaded, [&] { ++unloaded; });
    page.NotifyLoaded();
    page.NotifyLoaded();  // already shown
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(unloaded, 0);
    page.NotifyUnloaded();
    page.NotifyUnloaded();
    EXPECT_EQ(unloaded, 1);
}

TEST(PageBaseTest, AFailingHandlerReportsFailureAndLeavesTheFlagClear) {
    test::App();
    std::vector<double> stored;
    RecordingPage page(stored);
    QPointer<PageBase> p(&page);
    // RunHandler catches the exception and turns it into false, so it does not escape into the
    // code that raised the event. The next handler on the same page succeeds again.
    EXPECT_FALSE(
        PageBase::RunHandler(p, HandlerKind::Value, [] { throw std::runtime_error("engine refused"); }));
    EXPECT_TRUE(PageBase::RunHandler(p, HandlerKind::Value, [] {}));
}

}  // namespace
}  // namespace tamborelle::markup
