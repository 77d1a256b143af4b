// The bindings of elements to a model: when each mode evaluates, what a null
// on the path does, following a vector, write-back and deferred loading.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "markup/ElementStates.h"
#include "markup/MarkupTestApp.h"
#include "markup/ObservableVector.h"
#include "markup/PageBindings.h"

namespace tamborelle::markup {
namespace {

// Stands in for a view model. Being a QObject lets Root hand it out through its QObject* property;
// the bindings follow the address of its vector, so two Items always mean two different vectors,
// even when both are empty.
class Items final : public QObject {
    Q_OBJECT
  public:
    ObservableVector<QString> vector;
};

// A data root: a title, a flag, a view model holding a vector (may be null),
// and a value written back from its element.
class Root final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY titleChanged)
    Q_PROPERTY(bool showIcon READ showIcon NOTIFY showIconChanged)
    Q_PROPERTY(QObject* viewModel READ viewModel NOTIFY viewModelChanged)
    Q_PROPERTY(double size READ size NOTIFY sizeChanged)
  public:
    QString title() const { return title_; }
    // Shares titleChanged with title, so one signal announces two properties and cannot tell a
    // listener which of them was meant.
    QString subtitle() const { return title_ + QStringLiteral("!"); }
    // Emits even when the text is unchanged. Cases that need a change nobody is told about write
    // title_ directly instead.
    void SetTitle(const QString& t) {
        title_ = t;
        emit titleChanged();
    }
    bool showIcon() const { return showIcon_; }
    void SetShowIcon(bool on) {
        showIcon_ = on;
        emit showIconChanged();
    }
    QObject* viewModel() const { return viewModel_; }
    // Takes Items* although the property is a plain QObject*. This setter and the cases' direct
    // writes store nothing else, and the static_cast in the fixture's vector getter relies on
    // that.
    void SetViewModel(Items* m) {
        viewModel_ = m;
        emit viewModelChanged();
    }
    double size() const { return size_; }
    // Counts calls, not changed values, and counts before emitting, so a write that came back
    // round through sizeChanged would show up as a second count.
    void SetSize(double s) {
        size_ = s;
        ++sizeWrites;
        emit sizeChanged();
    }
    QString title_ = QStringLiteral("first");
    bool showIcon_ = false;
    // Not owned: the Items live in the body of the case that sets them. Null is a valid state and
    // the initial one.
    Items* viewModel_ = nullptr;
    double size_ = 10.0;
    // Raised only by SetSize. An assignment to size_ leaves it alone, which is how the two-way
    // case tells a write-back from its own change.
    int sizeWrites = 0;
  signals:
    void titleChanged();
    void showIconChanged();
    void viewModelChanged();
    void sizeChanged();
};

// The elements of one page and the bindings that fill them, counting evaluations.
struct Fixture {
    Root root;
    TextState title{QStringLiteral("Title")};
    TextState once{QStringLiteral("Once")};
    ListState list{QStringLiteral("List")};
    ContainerState icon{QStringLiteral("AddIcon")};
    SliderState sizeSlider{QStringLiteral("Size")};
    int titleEvaluations = 0;
    int onceEvaluations = 0;
    // Must stay the last member: members are destroyed in reverse order, so the bindings go before
    // the root and the elements that their lambdas reach through this.
    std::unique_ptr<PageBindings> bindings;

    Fixture() {
        test::App();
        // Starts unloaded so that a true from showIcon is a visible change and the first false is
        // not.
        icon.setIsLoaded(false);
        bindings = std::make_unique<PageBindings>(&root);
        // Takes no property name, so there is nothing for a notification to match; only a Loading
        // that really initializes runs it.
        bindings->OneTime([this](QObject& r) {
            ++onceEvaluations;
            once.setText(static_cast<Root&>(r).title());
            return true;
        });
        // The name is what a notification is matched against. The cast to Root& holds because the
        // bindings were built on this fixture's root.
        bindings->OneWay("title", [this](QObject& r) {
            ++titleEvaluations;
            title.setText(static_cast<Root&>(r).title());
            return true;
        });
        // The getter walks the path and the second lambda applies the result. Keeping them apart
        // lets a broken path end the evaluation before the list is touched.
        bindings->Vector(
            "viewModel",
            [](QObject& r, QAbstractItemModel*& vector) {
                auto* model = static_cast<Items*>(static_cast<Root&>(r).viewModel());
                if (model == nullptr) {
                    // False reports that the path ended at a null. The vector argument is then
                    // left unset and the list keeps the model it had.
                    return false;
                }
                vector = &model->vector;
                return true;
            },
            [this](QAbstractItemModel* v) { list.setModel(v); });
        bindings->Load(
            "showIcon",
            [](QObject& r, bool& load) {
                load = static_cast<Root&>(r).showIcon();
                return true;
            },
            [this](bool load) { icon.setIsLoaded(load); });
        // Three parts: the forward evaluation, the element with the signal that reports its
        // changes, and the write-back. The write-back goes through SetSize, whose sizeChanged
        // leads to the forward part again, so the loop has to end there.
        bindings->TwoWay(
            "size",
            [this](QObject& r) {
                sizeSlider.setValue(static_cast<Root&>(r).size());
                return true;
            },
            &sizeSlider, &SliderState::valueChanged,
            [this](QObject& r) { static_cast<Root&>(r).SetSize(sizeSlider.value()); });
    }
};

TEST(PageBindingsTest, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> run;
    };
    const Case cases[] = {
        {"a second Loading evaluates nothing; after StopTracking the next evaluates all",
         [](Fixture& f) {
             f.bindings->Loading();
             f.bindings->Loading();
             EXPECT_EQ(f.titleEvaluations, 1);
             EXPECT_EQ(f.onceEvaluations, 1);
             // Tracking is dropped along with the initialized state, so the following Loading
             // counts as a first one and runs even the one-time binding again: both counters go
             // from 1 to 2.
             f.bindings->StopTracking();
             EXPECT_FALSE(f.bindings->IsInitialized());
             f.bindings->Loading();
             EXPECT_EQ(f.titleEvaluations, 2);
             EXPECT_EQ(f.onceEvaluations, 2);
         }},
        {"a null view model leaves the list alone and follows nothing, until it comes",
         [](Fixture& f) {
             Items shown;
             // Gives the list a model the bindings know nothing of, so that leaving it alone can
             // be told apart from setting it to null.
             f.list.setModel(&shown.vector);
             f.bindings->Loading();
             EXPECT_EQ(f.list.model(), &shown.vector);
             EXPECT_EQ(f.bindings->FollowedVector(), nullptr);
             Items model;
             f.root.SetViewModel(&model);  // a NOTIFY of the path's first property
             EXPECT_EQ(f.list.model(), &model.vector);
             EXPECT_EQ(f.bindings->FollowedVector(), &model.vector);
         }},
        {"a replaced vector moves the subscription; the same one keeps it",
         [](Fixture& f) {
             Items a;
             Items b;
             f.root.SetViewModel(&a);
             f.bindings->Loading();
             // Taken after Loading, when the vector of a is already followed, so it is the count
             // for exactly one followed vector.
             const int subscriptions = f.bindings->Subscriptions();
             f.bindings->Update();
             EXPECT_EQ(f.bindings->Subscriptions(), subscriptions);
             // Written past the setter, so no signal fires and Update itself has to notice the new
             // vector.
             f.root.viewModel_ = &b;
             f.bindings->Update();
             EXPECT_EQ(f.bindings->FollowedVector(), &b.vector);
             EXPECT_EQ(f.list.model(), &b.vector);
             // An unchanged count after the switch means the subscription to a's vector was
             // dropped when b's was added; keeping both would raise it by one.
             EXPECT_EQ(f.bindings->Subscriptions(), subscriptions);
             // Items added to a followed vector change no element through the bindings.
             const int before = f.titleEvaluations;
             b.vector.Append(QStringLiteral("x"));
             EXPECT_EQ(f.titleEvaluations, before);
         }},
        {"an empty name re-evaluates the one-way bindings; other names and senders do nothing; one-time "
         "never",
         [](Fixture& f) {
             f.bindings->Loading();
             // No signal goes out, so the element still shows the old text until a notification is
             // passed in by hand below.
             f.root.title_ = QStringLiteral("second");
             // Another object of the same class: the sender is matched by identity, not by type.
             Root stranger;
             f.bindings->PropertyChanged(&stranger, {});
             f.bindings->PropertyChanged(&f.root, "nothingBound");
             EXPECT_EQ(f.title.text(), QStringLiteral("first"));
             f.bindings->PropertyChanged(&f.root, {});
             EXPECT_EQ(f.title.text(), QStringLiteral("second"));
             // One evaluation from Loading and one from the empty name; the two ignored calls
             // added none.
             EXPECT_EQ(f.titleEvaluations, 2);
             f.root.SetTitle(QStringLiteral("third"));
             EXPECT_EQ(f.title.text(), QStringLiteral("third"));
             EXPECT_EQ(f.once.text(), QStringLiteral("first"));
             EXPECT_EQ(f.onceEvaluations, 1);
         }},
        {"x:Load false, true, false",
         [](Fixture& f) {
             f.bindings->Loading();
             EXPECT_FALSE(f.icon.isLoaded());
             f.root.SetShowIcon(true);
             EXPECT_TRUE(f.icon.isLoaded());
             f.root.SetShowIcon(false);
             EXPECT_FALSE(f.icon.isLoaded());
         }},
        {"two-way: nothing written before the first update, once per change after, no echo",
         [](Fixture& f) {
             // The slider moves to 20 as if by the user, but before Loading the write-back is not
             // active and the root keeps its 10.
             f.sizeSlider.userSetValue(20.0);
             EXPECT_EQ(f.root.sizeWrites, 0);
             f.bindings->Loading();  // applies 10 to the slider
             EXPECT_EQ(f.sizeSlider.value(), 10.0);
             EXPECT_EQ(f.root.sizeWrites, 0);
             // One write of 30. SetSize then emits sizeChanged, and setting the slider to the 30
             // it already has must not cause a second write.
             f.sizeSlider.userSetValue(30.0);
             EXPECT_EQ(f.root.sizeWrites, 1);
             EXPECT_EQ(f.root.size(), 30.0);
             // Set directly so that sizeWrites stays at 1; any rise after Update could only be an
             // echo from the slider.
             f.root.size_ = 40.0;
             f.bindings->Update();  // the binding's own value is not written back
             EXPECT_EQ(f.sizeSlider.value(), 40.0);
             EXPECT_EQ(f.root.sizeWrites, 1);
         }},
        {"the root is held weakly: bindings of a root that is gone evaluate nothing",
         [](Fixture& f) {
             // On the heap so that it can be destroyed while the bindings made on it still live.
             auto other = std::make_unique<Root>();
             PageBindings weak(other.get());
             int evaluations = 0;
             // Counts the call and returns true in one expression, since the incremented value is
             // always above 0.
             weak.OneWay("title", [&](QObject&) { return ++evaluations > 0; });
             other.reset();
             weak.Loading();
             EXPECT_EQ(evaluations, 0);
             // Loading completes its change of state even though there was no root to evaluate
             // against.
             EXPECT_TRUE(weak.IsInitialized());
             (void)f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so counters start at 0 and the bindings start uninitialized
        // whatever the previous case did.
        Fixture f;
        c.run(f);
    }
}

}  // namespace
}  // namespace tamborelle::markup

#include "PageBindingsTest.moc"
